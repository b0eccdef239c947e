#include "core/names/namepieces.h"

#include "core/names/databasehooks.h"
#include "core/names/recentanswers.h"
#include "core/names/similarity.h"
#include "core/names/textnorm.h"
#include "platform/asciichars.h"
#include "platform/numeric.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

int contextBit(int context)
{
    switch (context) {
    case ContextArtist:
        return 1;
    case ContextAlbum:
        return 2;
    case ContextTitle:
        return 4;
    default:
        return 0;
    }
}

PathSubset numberSubset(const QString &text, int source, int role)
{
    PathSubset s;
    s.Text = text;
    s.Source = source;
    s.ArtistClass = s.AlbumClass = s.TitleClass = TextClassNumber;
    s.Role = role;
    return s;
}

bool hasRole(const QList<PathSubset> &list, int sourceMask, int role)
{
    return HasSubsetRole(list, sourceMask, role);
}

// Whether four digits are a year in a name of the given origin: a folder takes any, a file
// name only a plausible one (its numbers are more often a disc and track, as in "0204").
bool isFourDigitYear(QStringView digits, int source, int currentYear)
{
    if (source != 1)
        return true;
    if (digits.startsWith(u'0'))
        return false;
    int v = 0;
    for (QChar c : digits)
        v = v * 10 + (c.unicode() - u'0');
    return v >= 1900 && (v <= currentYear || v <= 2006);
}

} // namespace

QString SplitTrailingYear(const QString &text, int source, QString &year, int currentYear)
{
    year.clear();
    QStringView t = QStringView(text);
    while (!t.isEmpty() && t.back() == u' ')
        t.chop(1);
    if (t.size() < 6)
        return text;
    const QChar close = t.back();
    const QChar open = t[t.size() - 6];
    if (!((open == u'(' && close == u')') || (open == u'[' && close == u']')))
        return text;
    const QStringView digits = t.sliced(t.size() - 5, 4);
    if (!ascii::isDigits(digits)
        || !isFourDigitYear(digits, source, currentYear > 0 ? currentYear : currentLocalYear()))
        return text;
    const QString rest = numeric::trimBlanks(t.first(t.size() - 6));
    if (rest.isEmpty())
        return text;
    year = digits.toString();
    return rest;
}

// QDate::currentDate() converts the clock to local time on every call, and every file splits
// several names.  The local year only changes at a local new year, so the year is kept with
// the span of clock times it holds for and taken afresh once the clock leaves that span.
int currentLocalYear()
{
    thread_local int year = 0;
    thread_local qint64 from = 0;
    thread_local qint64 until = 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (year == 0 || now < from || now >= until) {
        year = QDate::currentDate().year();
        from = QDate(year, 1, 1).startOfDay().toMSecsSinceEpoch();
        until = QDate(year + 1, 1, 1).startOfDay().toMSecsSinceEpoch();
        // A clock that moved between the two readings makes the span unusable this time.
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        if (after < from || after >= until)
            until = from;
    }
    return year;
}

namespace {

// The known-artist questions a split asked and their answers, while one is being recorded.
struct ArtistQuestion
{
    QString Name;
    bool ExactOnly;
    bool Answer;
};
thread_local std::vector<ArtistQuestion> *artistQuestions = nullptr;

bool knownArtist(const QString &name, bool exactOnly)
{
    const bool answer = IsKnownArtist(name, exactOnly);
    if (artistQuestions)
        artistQuestions->push_back({name, exactOnly, answer});
    return answer;
}

// Plain code-unit search: the texts are a few dozen characters long, where the general
// search costs more in setting up than in comparing.
qsizetype findIn(QStringView hay, QStringView needle, qsizetype from = 0)
{
    const qsizetype n = needle.size();
    const qsizetype last = hay.size() - n;
    if (n == 0 || last < from)
        return -1;
    const QChar *h = hay.data();
    const QChar *w = needle.data();
    const QChar first = w[0];
    for (qsizetype i = from; i <= last; ++i) {
        if (h[i] != first)
            continue;
        qsizetype k = 1;
        while (k < n && h[i + k] == w[k])
            ++k;
        if (k == n)
            return i;
    }
    return -1;
}

// What ClassifyText works out of a text once, whatever the context.
struct TextVerdict
{
    int Fixed = -1;          // Empty or Number for every context; -1 when the rest decides
    bool Short = false;       // a single character
    int NoiseContexts = 0;    // context bits of the noise words found
    bool StrictNoise = false; // a noise word for every context was found
    int Rest = TextClassText; // what is left once the noise words and digits are gone
    // Rest where a number at the end after a word ("Disco 2000") counts as the words do, and
    // whether the text is digits joined by hyphens ("24-7", "0-60"): see wordsTitleClass.
    int RestAsTitle = TextClassText;
    bool JoinedNumbers = false;
};

// The digits of a number that ends the text after a blank and a letter before it ("Disco
// 2000": 4); 0 where there is none.
qsizetype trailingNumberDigits(QStringView text)
{
    qsizetype k = text.size();
    while (k > 0 && ascii::isDigit(text[k - 1]))
        --k;
    if (k == text.size() || k < 2 || text[k - 1] != u' ')
        return 0;
    const bool letter = std::any_of(text.begin(), text.begin() + k, [](QChar c) { return c.isLetter(); });
    return letter ? text.size() - k : 0;
}

// Groups of digits joined by single hyphens: "24-7", "3-2-1", "19-2000".
bool isJoinedNumbers(QStringView text)
{
    if (text.size() < 3 || !ascii::isDigit(text.front()) || !ascii::isDigit(text.back()))
        return false;
    bool hyphen = false;
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (text[k] == u'-') {
            if (!ascii::isDigit(text[k - 1]))
                return false;
            hyphen = true;
        } else if (!ascii::isDigit(text[k])) {
            return false;
        }
    }
    return hyphen;
}

// Removes every occurrence of word, left to right without overlaps, as QString::remove does.
qsizetype removeWord(char16_t *s, qsizetype n, QStringView word)
{
    const QStringView view(s, n);
    qsizetype hit = findIn(view, word);
    if (hit < 0)
        return n;
    qsizetype dst = hit;
    qsizetype src = hit + word.size();
    while (src < n) {
        hit = findIn(view, word, src);
        const qsizetype stop = hit < 0 ? n : hit;
        for (qsizetype k = src; k < stop; ++k)
            s[dst++] = s[k];
        if (hit < 0)
            break;
        src = hit + word.size();
    }
    return dst;
}

using numeric::blanksTrimmed;

// The bit of a character of a simplified ASCII text, a..z and 0..9.  Any other character
// never occurs in one, and takes the one bit that no text sets.
quint64 charBit(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return quint64(1) << (c - u'a');
    if (c >= u'0' && c <= u'9')
        return quint64(1) << (26 + c - u'0');
    return quint64(1) << 63;
}

// A list of noise words made ready for searching: with each word the characters a text must
// hold for the word to be in it.
struct NoiseSearch
{
    // Holding a copy keeps the list's data shared: a later change to the list detaches it and
    // so shows as another address.
    QList<NoiseWord> Words;
    std::vector<quint64> Needs;

    bool isFor(const QList<NoiseWord> &list) const
    {
        return Words.constData() == list.constData() && Words.size() == list.size();
    }

    void prepare(const QList<NoiseWord> &list)
    {
        Words = list;
        Needs.clear();
        for (const NoiseWord &w : list) {
            quint64 need = w.Word.isEmpty() ? charBit(0) : 0; // an empty word is never looked for
            for (QChar c : w.Word)
                need |= charBit(c.unicode());
            Needs.push_back(need);
        }
    }
};

// judgeText for a text of ASCII characters only, without building a string: most names and
// tag values take this way.
TextVerdict judgeAscii(QStringView text, const NoiseSearch &noise)
{
    TextVerdict v;
    const QStringView trimmed = blanksTrimmed(text);
    if (trimmed.isEmpty()) {
        v.Fixed = TextClassEmpty;
        return v;
    }
    // Lower case changes no digit, sign, dot or blank.
    if (numeric::isNumeric(trimmed)) {
        v.Fixed = TextClassNumber;
        return v;
    }
    if (trimmed.size() == 1) {
        v.Short = true;
        return v;
    }
    v.JoinedNumbers = isJoinedNumbers(trimmed);

    // The simplified text: lower-case letters and digits only.
    char16_t s[128];
    qsizetype n = 0;
    qsizetype letters = 0;
    quint64 has = 0; // the characters the text holds, one bit each
    for (QChar c : trimmed) {
        const char16_t u = ascii::lower(c.unicode());
        if (u >= u'0' && u <= u'9') {
            s[n++] = u;
            has |= charBit(u);
        } else if (u >= u'a' && u <= u'z') {
            s[n++] = u;
            has |= charBit(u);
            ++letters;
        }
    }
    // A word with a character the text lacks cannot be in it, nor in what is left of it once
    // other words are removed.
    const auto mayHold = [&](qsizetype w) { return (has & noise.Needs[w]) == noise.Needs[w]; };
    const QStringView simple(s, n);
    bool anyFound = false;
    for (qsizetype w = 0; w < noise.Words.size(); ++w) {
        if (!mayHold(w))
            continue;
        const NoiseWord &word = noise.Words[w];
        const qsizetype at = findIn(simple, word.Word);
        if (at < 0)
            continue;
        anyFound = true;
        if (word.Word == u"vol") {
            const qsizetype after = at + word.Word.size();
            if (after >= n || !ascii::isDigit(QChar(s[after])))
                continue;
        }
        v.NoiseContexts |= word.Contexts;
        if (word.Contexts == 7)
            v.StrictNoise = true;
    }

    // What is left once the noise words are removed, digits not counted.  Until a first word
    // is removed the text is the one just searched: where no word was found, none can be.
    qsizetype nonDigits = letters;
    if (anyFound) {
        qsizetype left = n;
        for (qsizetype w = 0; w < noise.Words.size(); ++w) {
            if (mayHold(w))
                left = removeWord(s, left, noise.Words[w].Word);
        }
        nonDigits = 0;
        for (qsizetype k = 0; k < left; ++k) {
            if (!ascii::isDigit(QChar(s[k])))
                ++nonDigits;
        }
    }
    v.Rest = nonDigits < n / 2 ? TextClassJunk : TextClassText;
    v.RestAsTitle = nonDigits + trailingNumberDigits(trimmed) < n / 2 ? TextClassJunk : TextClassText;
    return v;
}

// Whether the simplified text may start with "cd": its first ASCII letter or digit is a "c",
// or a character outside ASCII comes first and only simplifying it can tell.
bool mayBeDiscPiece(QStringView text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return true;
        const char16_t l = ascii::lower(u);
        if ((l >= u'0' && l <= u'9') || (l >= u'a' && l <= u'z'))
            return l == u'c';
    }
    return false;
}

bool isShortAscii(const QString &text)
{
    return text.size() <= 128 && ascii::isAscii(text);
}

TextVerdict judgeFresh(const QString &text, const NoiseSearch &noise)
{
    if (isShortAscii(text))
        return judgeAscii(text, noise);
    const QList<NoiseWord> &noiseWords = noise.Words;
    TextVerdict v;
    QString s = numeric::trimBlanks(ascii::lowerUnits(text));
    if (s.isEmpty()) {
        v.Fixed = TextClassEmpty;
        return v;
    }
    if (numeric::isNumeric(s)) {
        v.Fixed = TextClassNumber;
        return v;
    }
    if (s.size() == 1) {
        v.Short = true;
        return v;
    }
    v.JoinedNumbers = isJoinedNumbers(s);
    const qsizetype trailing = trailingNumberDigits(s);

    // Simplifying keeps the Latin letters alone; the letters of other scripts and accented
    // ones still weigh against the digits and noise words ("Группа крови 1988" is a title).
    qsizetype dropped = 0;
    for (qsizetype k = 0; k < s.size(); ++k) {
        const char16_t u = s[k].unicode();
        if (u < 0x80 || u == 0xE4 || u == 0xF6 || u == 0xFC)
            continue;
        char32_t c = u;
        if (s[k].isHighSurrogate() && k + 1 < s.size() && s[k + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s[k], s[k + 1]);
            ++k;
        }
        dropped += QChar::isLetterOrNumber(c) ? 1 : 0;
    }
    s = SimplifyText(s, false);
    for (const NoiseWord &noise : noiseWords) {
        if (noise.Word.isEmpty())
            continue;
        const qsizetype at = findIn(s, noise.Word);
        if (at < 0)
            continue;
        if (noise.Word == u"vol") {
            const qsizetype after = at + noise.Word.size();
            if (after >= s.size() || !ascii::isDigit(s[after]))
                continue;
        }
        v.NoiseContexts |= noise.Contexts;
        if (noise.Contexts == 7)
            v.StrictNoise = true;
    }

    const qsizetype n = s.size();
    for (const NoiseWord &noise : noiseWords) {
        // remove() does nothing where the word is absent; the cheap search saves its cost.
        if (!noise.Word.isEmpty() && findIn(s, noise.Word) >= 0)
            s.remove(noise.Word);
    }
    s.removeIf([](QChar c) { return ascii::isDigit(c); });
    v.Rest = s.size() + dropped < (n + dropped) / 2 ? TextClassJunk : TextClassText;
    v.RestAsTitle = s.size() + trailing + dropped < (n + dropped) / 2 ? TextClassJunk : TextClassText;
    return v;
}

// The artist question does not take part: see artistClass.
TextVerdict judgeText(const QString &text, const QList<NoiseWord> &noiseWords)
{
    if (text.isEmpty()) {
        TextVerdict v;
        v.Fixed = TextClassEmpty;
        return v;
    }
    // A file has each tag value judged several times over while it is read, merged and
    // formatted.  A verdict depends on nothing but the text and the noise words, so the last
    // few are kept for as long as the same list of noise words is asked about.
    thread_local RecentAnswers<QString, TextVerdict> recent;
    thread_local NoiseSearch noise;
    if (!noise.isFor(noiseWords)) {
        noise.prepare(noiseWords);
        recent.clear();
    }
    if (const TextVerdict *v = recent.find(text))
        return *v;
    return recent.remember(text, judgeFresh(text, noise));
}

// The class of a judged text, for the artist context as if its artist were unknown.
int classFor(const TextVerdict &v, int context)
{
    if (v.Fixed >= 0)
        return v.Fixed;
    if (v.Short)
        return TextClassJunk;
    const int bit = contextBit(context);
    if (bit ? (v.NoiseContexts & bit) != 0 : v.StrictNoise)
        return TextClassJunk;
    return v.Rest;
}

// The class of a judged text as a title whose number at its end is one of its words
// ("Disco 2000"), and whose digits joined by hyphens ("24-7") are a number.
int wordsTitleClass(const TextVerdict &v)
{
    if (v.Fixed >= 0)
        return v.Fixed;
    if (v.JoinedNumbers)
        return TextClassNumber;
    if (v.Short || (v.NoiseContexts & contextBit(ContextTitle)) != 0)
        return TextClassJunk;
    return v.RestAsTitle;
}

// A known artist is text as an artist whatever its words.  The database is the costliest
// part of a judgement, so it is asked only where its answer can change the class.
int artistClass(const QString &text, const TextVerdict &v)
{
    const int c = classFor(v, ContextArtist);
    if (v.Fixed >= 0 || c == TextClassText)
        return c;
    return knownArtist(numeric::trimBlanks(ascii::lowerUnits(text)), false) ? TextClassText : c;
}

// A piece of at most two letters or digits ("AC" of "AC-DC", "Би" of "Би-2").  The key drops
// Cyrillic, Greek or CJK letters, so such a piece ("Кино") is counted as written.
bool shortPiece(QStringView piece, QStringView key)
{
    if (key.size() > 2)
        return false;
    if (!HasDroppedLetters(piece))
        return true;
    return std::count_if(piece.cbegin(), piece.cend(), [](QChar c) { return c.isLetterOrNumber(); }) <= 2;
}

} // namespace

int ClassifyTagTitle(const QString &text)
{
    return wordsTitleClass(judgeText(text, NoiseWords));
}

int ClassifyText(const QString &text, int context, const QList<NoiseWord> &noiseWords)
{
    const TextVerdict v = judgeText(text, noiseWords);
    return context == ContextArtist ? artistClass(text, v) : classFor(v, context);
}

QString SplitLeadingNumber(const QString &text, QString &number)
{
    // Every name is split so, several times over: the separators are told without a search,
    // and the number, one run of digits (the first separator after a digit ends it), is cut
    // once.
    const auto isSeparator = [](QChar c) {
        const char16_t u = c.unicode();
        return u == u'.' || u == u'(' || u == u')' || u == u'[' || u == u']' || u == u'{' || u == u'}'
               || u == u' ';
    };
    number.clear();
    qsizetype numberStart = -1;
    qsizetype numberEnd = -1;
    bool separatorAfterDigit = false;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        const bool digit = ascii::isDigit(c);
        const bool separator = !digit && isSeparator(c);
        if (separatorAfterDigit || (!digit && !separator)) {
            if (numberStart < 0)
                return text;
            number = text.mid(numberStart, numberEnd - numberStart);
            return text.mid(k);
        }
        if (digit) {
            if (numberStart < 0)
                numberStart = k;
            numberEnd = k + 1;
        } else if (numberStart >= 0 && k > 0 && ascii::isDigit(text[k - 1])) {
            separatorAfterDigit = true;
        }
    }
    if (numberStart >= 0)
        number = text.mid(numberStart, numberEnd - numberStart);
    return QString();
}

namespace {

// The character of name that ends at `end` (exclusive) or starts at `start`, as a code point:
// the halves of a pair are read together.
char32_t codePointBefore(QStringView name, qsizetype end)
{
    if (end <= 0)
        return 0;
    const QChar low = name[end - 1];
    if (low.isLowSurrogate() && end >= 2 && name[end - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(name[end - 2], low);
    return low.unicode();
}

char32_t codePointAt(QStringView name, qsizetype start)
{
    if (start >= name.size())
        return 0;
    const QChar high = name[start];
    if (high.isHighSurrogate() && start + 1 < name.size() && name[start + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(high, name[start + 1]);
    return high.unicode();
}

bool isBracketOpen(QChar c)
{
    return c == u'(' || c == u'[' || c == u'{';
}

// A number at the start of the name set apart by something else than a hyphen ("02. Title",
// "02 Title", "(02) Title"), with more of the name after it.
bool hasLeadingNumber(QStringView name)
{
    qsizetype k = 0;
    while (k < name.size() && (name[k] == u' ' || isBracketOpen(name[k])))
        ++k;
    const qsizetype digits = k;
    while (k < name.size() && ascii::isDigit(name[k]))
        ++k;
    if (k == digits || k >= name.size() || name[k] == u'-' || QChar::isLetterOrNumber(codePointAt(name, k)))
        return false;
    return std::any_of(name.begin() + k, name.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

bool IsWordHyphen(QStringView name, qsizetype at)
{
    if (at <= 0 || at + 1 >= name.size() || name[at] != u'-')
        return false;
    return QChar::isLetterOrNumber(codePointBefore(name, at))
        && QChar::isLetterOrNumber(codePointAt(name, at + 1));
}

namespace {

bool isBracketClose(QChar c)
{
    return c == u')' || c == u']' || c == u'}';
}

// The positions of the dashes of name outside brackets, as SplitIntoSubsets finds them.
QVarLengthArray<qsizetype, 8> dashesOutsideBrackets(QStringView name)
{
    qsizetype lastClose = name.size() - 1;
    while (lastClose >= 0 && !isBracketClose(name[lastClose]))
        --lastClose;
    QVarLengthArray<qsizetype, 8> dashes;
    bool inBracket = false;
    for (qsizetype k = 0; k < name.size(); ++k) {
        if (isBracketOpen(name[k])) {
            if (k > 0 && lastClose > k)
                inBracket = true;
        } else if (isBracketClose(name[k])) {
            inBracket = false;
        } else if (name[k] == u'-' && !inBracket) {
            dashes.append(k);
        }
    }
    return dashes;
}

// A site's address as a download names itself at the end of a name.
bool isSiteName(QStringView text)
{
    const QString t = numeric::trimBlanks(text.toString()).toLower();
    if (t.startsWith(u"www.") || t.startsWith(u"http"))
        return true;
    static const char16_t *const endings[] = {u"com", u"org", u"net", u"ru", u"info", u"biz", u"de", u"uk",
                                              u"fm", u"tv", u"cc", u"ws", u"to", u"me", u"su", u"ua",
                                              u"eu", u"us", u"io", u"pl", u"nl", u"fr", u"es", u"it"};
    const qsizetype dot = t.lastIndexOf(u'.');
    if (dot <= 0 || !t[dot - 1].isLetterOrNumber())
        return false;
    const QStringView ending = QStringView(t).mid(dot + 1);
    return std::any_of(std::begin(endings), std::end(endings), [&](const char16_t *e) { return ending == e; });
}

bool isBitRateUnit(QStringView word)
{
    // The last word of every name is asked: a match in any case has the same length.
    return word.size() == 4
           && (word.compare(u"kbps", Qt::CaseInsensitive) == 0 || word.compare(u"kbit", Qt::CaseInsensitive) == 0);
}

// "192kbps", "320 kbps", "128kbit", "VBR", "CBR".
bool isBitRate(QStringView text)
{
    // Most words are no bit rate, and the digits (or the three letters) tell so before a copy:
    // lower case changes no digit and never shortens a text.
    const QStringView trimmed = blanksTrimmed(text);
    if (trimmed.size() > 3) {
        qsizetype digits = 0;
        while (digits < trimmed.size() && ascii::isDigit(trimmed[digits]))
            ++digits;
        if (digits < 2 || digits > 3)
            return false;
    }
    const QString t = numeric::trimBlanks(text.toString()).toLower();
    if (t == u"vbr" || t == u"cbr")
        return true;
    qsizetype k = 0;
    while (k < t.size() && ascii::isDigit(t[k]))
        ++k;
    if (k < 2 || k > 3)
        return false;
    return isBitRateUnit(numeric::trimBlanks(t.mid(k)));
}

} // namespace

QString withoutDownloadJunk(const QString &name)
{
    qsizetype end = name.size();
    bool cut = false;
    for (;;) {
        qsizetype e = end;
        while (e > 0 && (name[e - 1] == u' ' || (cut && name[e - 1] == u'-')))
            --e;
        if (e == 0)
            break;
        qsizetype from = -1;
        if (isBracketClose(name[e - 1])) {
            qsizetype open = e - 2;
            while (open >= 0 && !isBracketOpen(name[open]))
                --open;
            if (open >= 0) {
                const QStringView inner = QStringView(name).mid(open + 1, e - open - 2);
                if (isSiteName(inner) || isBitRate(inner))
                    from = open;
            }
        } else {
            // The last word, or "320 kbps" as two.
            qsizetype w = e;
            while (w > 0 && name[w - 1] != u' ' && name[w - 1] != u'-')
                --w;
            if (isBitRate(QStringView(name).mid(w, e - w))) {
                from = w;
            } else if (w > 0 && isBitRateUnit(QStringView(name).mid(w, e - w))) {
                qsizetype n = w - 1;
                while (n > 0 && name[n - 1] != u' ' && name[n - 1] != u'-')
                    --n;
                if (isBitRate(QStringView(name).mid(n, e - n)))
                    from = n;
            }
        }
        if (from < 0)
            break;
        end = from;
        cut = true;
    }
    if (!cut)
        return name;
    while (end > 0 && (name[end - 1] == u' ' || name[end - 1] == u'-'))
        --end;
    // Junk that is all the name has is the name.
    const QStringView rest = QStringView(name).first(end);
    if (!std::any_of(rest.begin(), rest.end(), [](QChar c) { return c.isLetterOrNumber(); }))
        return name;
    return rest.toString();
}

namespace {

bool isYear(QStringView word)
{
    return word.size() == 4 && ascii::isDigits(word) && (word.startsWith(u"19") || word.startsWith(u"20"));
}

// Whether word is one of words (lower-case letters) in any case.  Every word of every name is
// asked: the lengths, known beforehand, and an ASCII first character turn away almost all of
// them before the compare (a match in any case is a match of the same length; an ASCII
// character matches a letter only as that letter in either case, while a few others, the
// Kelvin sign or the long s, fold to one and are compared).
template <size_t N>
bool isOneOfWords(QStringView word, const QLatin1String (&words)[N])
{
    const char16_t first = word.isEmpty() ? 0 : word.front().unicode();
    return std::any_of(std::begin(words), std::end(words), [word, first](QLatin1String w) {
        return word.size() == w.size() && (first >= 0x80 || char16_t(first | 0x20) == w.front().unicode())
               && word.compare(w, Qt::CaseInsensitive) == 0;
    });
}

// A word that names a version of a recording ("Original Mix", "2011 Remastered Version").
bool isVersionWord(QStringView word)
{
    using namespace Qt::Literals::StringLiterals;
    static constexpr QLatin1String words[] = {
        "remaster"_L1, "remastered"_L1, "digital"_L1, "version"_L1,  "mix"_L1,          "edit"_L1,  "remix"_L1,
        "live"_L1,     "mono"_L1,       "stereo"_L1,  "demo"_L1,     "acoustic"_L1,     "instrumental"_L1,
        "bonus"_L1,    "track"_L1,      "radio"_L1,   "single"_L1,   "album"_L1,        "extended"_L1,
        "original"_L1, "club"_L1,       "dub"_L1,     "take"_L1,     "session"_L1,      "unplugged"_L1,
        "deluxe"_L1};
    return isOneOfWords(word, words);
}

// A version word that alone names a version: a song is hardly ever called "Remastered" or
// "Unplugged", while "Edit", "Radio", "Original" or "Session" are titles as often.
bool isLoneVersionWord(QStringView word)
{
    using namespace Qt::Literals::StringLiterals;
    static constexpr QLatin1String words[] = {"remastered"_L1, "remaster"_L1, "instrumental"_L1, "live"_L1,
                                              "demo"_L1,       "acoustic"_L1, "unplugged"_L1};
    return isOneOfWords(word, words);
}

// How a text reads as a version: Sure where it names nothing else ("Radio Edit", "Remastered
// 2011", "Live"), Either where it is a single version word that is as often a title ("Edit",
// "Radio", "Mono"), None otherwise.
enum class VersionReading { None, Either, Sure };

VersionReading versionReading(QStringView text);

} // namespace

bool isVersionText(QStringView text)
{
    return versionReading(text) == VersionReading::Sure;
}

namespace {

VersionReading versionReading(QStringView text)
{
    // Most last pieces are titles and go at once.
    if (text.size() > 60)
        return VersionReading::None;
    QVarLengthArray<QStringView, 8> words;
    for (qsizetype k = 0; k < text.size();) {
        while (k < text.size() && text[k] == u' ')
            ++k;
        const qsizetype start = k;
        while (k < text.size() && text[k] != u' ')
            ++k;
        if (k > start) {
            if (words.size() == 8)
                return VersionReading::None;
            words.append(text.mid(start, k - start));
            // Most texts are titles, and their first word tells: every word of a version is
            // a version word or a year (below).
            if (words.size() == 1 && !isYear(words[0]) && !isVersionWord(words[0]))
                return VersionReading::None;
        }
    }
    const auto is = [](QStringView word, const char *what) {
        return word.compare(QLatin1String(what), Qt::CaseInsensitive) == 0;
    };
    if (words.size() >= 3 && is(words[0], "live")
        && (is(words[1], "at") || is(words[1], "in") || is(words[1], "from"))) {
        // The place needs a word of letters: "Live in 1985" names no place.
        const qsizetype placeEnd = isYear(words.last()) ? words.size() - 1 : words.size();
        for (qsizetype w = 2; w < placeEnd; ++w) {
            if (std::any_of(words[w].begin(), words[w].end(), [](QChar c) { return c.isLetter(); }))
                return VersionReading::Sure;
        }
        return VersionReading::None;
    }
    // Every other version word needs a second one or a year beside it: "Radio Edit",
    // "Mono Version", "Remix 2003".
    int versionWords = 0;
    bool year = false;
    for (QStringView word : words) {
        if (isYear(word)) {
            year = true;
            continue;
        }
        if (!isVersionWord(word))
            return VersionReading::None;
        ++versionWords;
    }
    if (versionWords == 0)
        return VersionReading::None;
    if (versionWords >= 2 || year || isLoneVersionWord(words.first()))
        return VersionReading::Sure;
    return VersionReading::Either;
}

} // namespace

QString withVersionInBrackets(const QString &name, bool eitherReading)
{
    const auto reads = [eitherReading](QStringView text) {
        const VersionReading r = versionReading(text);
        return r == VersionReading::Sure || (eitherReading && r == VersionReading::Either);
    };
    // Most names end in a title: the text after the last dash tells at once.
    const qsizetype lastDash = name.lastIndexOf(u'-');
    if (lastDash < 0 || !reads(blanksTrimmed(QStringView(name).mid(lastDash + 1))))
        return name;
    const auto dashes = dashesOutsideBrackets(name);
    QVarLengthArray<qsizetype, 4> separators;
    for (qsizetype k : dashes) {
        if (!IsWordHyphen(name, k))
            separators.append(k);
    }
    if (separators.isEmpty())
        return name;
    const qsizetype cut = separators.last();
    const QStringView version = blanksTrimmed(QStringView(name).mid(cut + 1));
    if (!reads(version))
        return name;
    // Before it: "NN - Title", "Artist - Title", "NN Artist - Title", or "NN Title" /
    // "NN. Title" without a dash.
    const QStringView before = QStringView(name).first(cut);
    if (separators.size() == 1) {
        if (!hasLeadingNumber(before))
            return name;
    } else if (separators.size() == 2) {
        const qsizetype first = separators.first();
        const QStringView head = blanksTrimmed(before.first(first));
        if (head.isEmpty() || blanksTrimmed(before.mid(first + 1)).isEmpty())
            return name;
        // After an artist's piece a version of one word ("Artist - Album - Live") may as well
        // be a title: only "Extended Mix", "Live at the Granary" and the like are versions,
        // unless the folder's names say so.
        if (!ascii::isDigits(head) && !version.contains(u' ') && !eitherReading)
            return name;
    } else {
        return name;
    }
    // The title holds a letter; after an artist's piece it may be a number too ("Prince - 1999
    // - Remastered", "01 Harrow & Vane - 24-7 - Original Mix"), which is a title where it
    // stands.  After a bare track number ("01 - 1999 - Live") it may as well be the artist.
    const QStringView title = blanksTrimmed(before.mid(separators.size() == 2 ? separators.first() + 1 : 0));
    const bool afterArtist = separators.size() == 2 && !ascii::isDigits(blanksTrimmed(before.first(separators.first())));
    const auto titleChar = [afterArtist](QChar c) { return c.isLetter() || (afterArtist && ascii::isDigit(c)); };
    if (!std::any_of(title.begin(), title.end(), titleChar))
        return name;
    QString result = blanksTrimmed(before).toString();
    result += u" (";
    result += version;
    result += u')';
    return result;
}

bool isNumberedArtistTitle(const QString &fullName)
{
    const QString name = withoutDownloadJunk(fullName);
    QVarLengthArray<qsizetype, 4> separators;
    for (qsizetype k : dashesOutsideBrackets(name)) {
        if (!IsWordHyphen(name, k))
            separators.append(k);
    }
    // "01 - Artist - Title", or "01 Artist - Title" with the number set apart by a blank.
    if (separators.size() == 2) {
        if (!ascii::isDigits(blanksTrimmed(QStringView(name).first(separators.first()))))
            return false;
    } else if (separators.size() != 1 || !hasLeadingNumber(QStringView(name).first(separators.first()))) {
        return false;
    }
    const qsizetype middleStart = separators.size() == 2 ? separators.first() + 1 : 0;
    const QStringView middle = blanksTrimmed(QStringView(name).mid(middleStart, separators.last() - middleStart));
    const QStringView last = blanksTrimmed(QStringView(name).mid(separators.last() + 1));
    return !middle.isEmpty() && !last.isEmpty() && versionReading(last) == VersionReading::None;
}

bool namesAreNumberedArtistTitle(const QStringList &names)
{
    qsizetype shaped = 0;
    qsizetype unread = names.size();
    for (const QString &n : names) {
        // Once the names left cannot make more than half, the answer is no (most folders).
        if ((shaped + unread--) * 2 <= names.size())
            return false;
        shaped += isNumberedArtistTitle(n);
    }
    return shaped * 2 > names.size();
}

namespace {

// The text after the last separator of a name, "" where it has none.
QString lastSeparatedPiece(const QString &name)
{
    const auto dashes = dashesOutsideBrackets(name);
    for (qsizetype d = dashes.size() - 1; d >= 0; --d) {
        if (!IsWordHyphen(name, dashes[d]))
            return blanksTrimmed(QStringView(name).mid(dashes[d] + 1)).toString();
    }
    return QString();
}

} // namespace

QString numberedNameMiddle(const QString &name)
{
    QVarLengthArray<qsizetype, 4> separators;
    for (qsizetype k : dashesOutsideBrackets(name)) {
        if (!IsWordHyphen(name, k))
            separators.append(k);
    }
    QStringView middle;
    if (separators.size() == 2 && ascii::isDigits(blanksTrimmed(QStringView(name).first(separators.first())))) {
        middle = QStringView(name).mid(separators.first() + 1, separators.last() - separators.first() - 1);
    } else if (separators.size() == 1 && hasLeadingNumber(QStringView(name).first(separators.first()))) {
        QString number;
        return numeric::trimBlanks(SplitLeadingNumber(name.first(separators.first()), number));
    }
    return blanksTrimmed(middle).toString();
}

QStringList sharedNameMiddles(const QStringList &names)
{
    QHash<QString, int> counts;
    QStringList shared;
    for (const QString &n : names) {
        // "10 - Last Ferry - Live Version" reads its middle piece as a title.
        const QString name = withoutDownloadJunk(n);
        if (withVersionInBrackets(name) != name)
            continue;
        const QString middle = numberedNameMiddle(name);
        if (!middle.isEmpty() && ++counts[middle.toLower()] == 2)
            shared << middle;
    }
    return shared;
}

bool namesEndInVersions(const QStringList &names)
{
    // A version piece, or a version word that is as often a title where half the names or
    // more end in it ("01 - Strange Brew - Mono", "02 - Tales of Brave Ulysses - Mono").
    QHash<QString, int> eitherWords;
    qsizetype versioned = 0;
    for (const QString &n : names) {
        const QString name = withoutDownloadJunk(n);
        if (withVersionInBrackets(name) != name) {
            ++versioned;
            continue;
        }
        const QString last = lastSeparatedPiece(name);
        if (!last.isEmpty() && versionReading(last) == VersionReading::Either)
            ++eitherWords[last.toLower()];
    }
    for (auto it = eitherWords.cbegin(); it != eitherWords.cend(); ++it) {
        if (it.value() >= 3 && it.value() * 2 >= names.size())
            versioned += it.value();
    }
    return versioned * 2 > names.size();
}

bool namesAreUnnumbered(const QStringList &names)
{
    if (names.size() < 3)
        return false;
    const auto numbered = std::count_if(names.cbegin(), names.cend(), [](const QString &n) {
        const QStringView trimmed = blanksTrimmed(n);
        return !trimmed.isEmpty() && ascii::isDigit(trimmed.front());
    });
    return numbered <= 1;
}

bool namesOpenWithNumbersInSequence(const QStringList &names)
{
    QSet<int> numbers;
    qsizetype numbered = 0;
    for (const QString &n : names) {
        qsizetype k = 0;
        while (k < n.size() && (n[k] == u' ' || isBracketOpen(n[k])))
            ++k;
        int value = 0;
        qsizetype digits = 0;
        for (; k < n.size() && ascii::isDigit(n[k]) && digits < 5; ++k, ++digits)
            value = value * 10 + (n[k].unicode() - u'0');
        if (digits == 0 || digits > 4)
            continue;
        ++numbered;
        numbers.insert(value);
    }
    if (numbered < 2 || numbered * 2 <= names.size())
        return false;
    const auto neighboured = std::count_if(numbers.cbegin(), numbers.cend(), [&numbers](int v) {
        return numbers.contains(v - 1) || numbers.contains(v + 1);
    });
    return neighboured * 2 >= numbers.size();
}

ArtistHyphens artistHyphensOf(const QString &name)
{
    ArtistHyphens result;
    // Most names hold no hyphen inside a word.
    bool wordHyphen = false;
    for (qsizetype k = name.indexOf(u'-'); k >= 0 && !wordHyphen; k = name.indexOf(u'-', k + 1))
        wordHyphen = IsWordHyphen(name, k);
    if (!wordHyphen)
        return result;
    const auto dashes = dashesOutsideBrackets(name);
    qsizetype from = 0;
    bool separated = false;
    for (qsizetype k : dashes) {
        if (!IsWordHyphen(name, k)) {
            from = k + 1;
            separated = true;
        }
    }
    QString number;
    bool numbered = false;
    if (!separated) {
        // No separator: the piece starts after a leading number set apart ("05 Metallica-One").
        if (!hasLeadingNumber(name)) {
            // "Voulez-Vous": every hyphen between two letters is a candidate; a name with a
            // hyphen beside a digit ("1-01 Title", "B-52s") is read as a dash.
            const bool letters = !dashes.isEmpty() && std::all_of(dashes.cbegin(), dashes.cend(), [&name](qsizetype k) {
                return QChar::isLetter(codePointBefore(name, k)) && QChar::isLetter(codePointAt(name, k + 1));
            });
            if (!letters)
                return result;
            for (qsizetype k : dashes) {
                result.At << k;
                result.Before << numeric::trimBlanks(name.first(k));
            }
            result.Bare = true;
            return result;
        }
        SplitLeadingNumber(name, number);
        numbered = true;
    } else {
        // "NN - X-Y": the only separator follows the leading number.
        const auto separators = std::count_if(dashes.cbegin(), dashes.cend(),
                                              [&name](qsizetype k) { return !IsWordHyphen(name, k); });
        numbered = separators == 1 && ascii::isDigits(blanksTrimmed(QStringView(name).first(from - 1)));
    }
    for (qsizetype k : dashes) {
        if (k < from || !IsWordHyphen(name, k))
            continue;
        QString before = numeric::trimBlanks(name.mid(from, k - from));
        if (!separated) {
            before = numeric::trimBlanks(SplitLeadingNumber(before, number));
        }
        if (before.isEmpty())
            continue;
        result.At << k;
        result.Before << before;
    }
    result.Numbered = numbered && !result.At.isEmpty();
    return result;
}

namespace {

// Nine in ten of the names (at least four) have the shape, and three different texts stand
// before their first hyphen: names that all begin "ABBA-" are one artist's, no mix.
bool namesAreHyphenShaped(const QStringList &names, bool ArtistHyphens::*shape)
{
    if (names.size() < 4)
        return false;
    qsizetype shaped = 0;
    qsizetype unread = names.size();
    QSet<QString> before;
    for (const QString &n : names) {
        // Once the names left cannot make nine in ten, the answer is no (most folders).
        if ((shaped + unread--) * 10 < names.size() * 9)
            return false;
        const ArtistHyphens h = artistHyphensOf(withVersionInBrackets(n));
        if (!(h.*shape))
            continue;
        ++shaped;
        if (before.size() < 3)
            before.insert(h.Before.first().toLower());
    }
    return shaped * 10 >= names.size() * 9 && before.size() >= 3;
}

} // namespace

bool namesAreNumberedArtistHyphens(const QStringList &names)
{
    return namesAreHyphenShaped(names, &ArtistHyphens::Numbered);
}

bool namesAreBareArtistHyphens(const QStringList &names)
{
    return namesAreHyphenShaped(names, &ArtistHyphens::Bare);
}

QStringList sharedHyphenArtists(const QStringList &names)
{
    QHash<QString, int> counts;
    QHash<QString, QString> spelling;
    for (const QString &n : names) {
        QStringList seen;
        for (const QString &before : artistHyphensOf(withVersionInBrackets(n)).Before) {
            const QString key = before.toLower();
            if (seen.contains(key))
                continue;
            seen << key;
            ++counts[key];
            spelling.insert(key, before);
        }
    }
    QStringList shared;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() >= 4)
            shared << spelling.value(it.key());
    }
    shared.sort();
    return shared;
}

bool isDiscTrackName(QStringView name)
{
    if (name.size() < 4 || name[0] < u'1' || name[0] > u'9' || (name[1] != u'-' && name[1] != u'.')
        || !ascii::isDigit(name[2]) || !ascii::isDigit(name[3]))
        return false;
    return name.size() == 4 || name[4] == u' ' || name[4] == u'-';
}

bool namesAreDiscTrack(const QStringList &names)
{
    const auto shaped = std::count_if(names.cbegin(), names.cend(),
                                      [](const QString &n) { return isDiscTrackName(n); });
    return shaped * 2 > names.size();
}

namespace {

// One name being cut into pieces.  The steps, in the order split() runs them: the download
// junk at the end goes and a version piece joins the title, a disc and track written "1-01"
// are read, the hyphen that parts an artist from a title is chosen, the name is cut at its
// dashes, each piece takes the role its digits give it, and a doubtful cut marks its pieces.
class NameSplitter
{
public:
    NameSplitter(const QString &fullName, int source, int currentYear, const QList<NoiseWord> &noiseWords,
                 const NameSurroundings &surroundings)
        // A download's site and bit rate at the end take no role and move no other piece.
        // Among "NN - Artist - Title" names a last piece "Stereo" is the title, not a version.
        : m_name(source != 1                              ? fullName
                 : surroundings.NumberedArtistTitleNames ? withStoreVersionJoined(fullName)
                                                         : withVersionJoined(fullName, surroundings))
        , m_source(source)
        , m_year(currentYear > 0 ? currentYear : currentLocalYear())
        , m_noiseWords(noiseWords)
        , m_surroundings(surroundings)
        , m_dashes(dashesOutsideBrackets(m_name))
    {
        m_result.reserve(4); // "01 - Artist - Title" and a disc number
        m_versionDoubt = versionReadAsTheFolders(fullName);
    }

    QList<PathSubset> split()
    {
        readDiscTrack();
        if (m_source == 1 && !m_discTrack)
            m_hyphens = artistHyphensOf(m_name);
        // "13 - Voulez-Vous", "02. Tenth Avenue Freeze-Out", "Voulez-Vous": a hyphen inside a
        // word belongs to the word, unless it is chosen as an artist's end.
        m_wordsKeepHyphens = m_surroundings.LevelsGiveArtistAndAlbum
            || std::any_of(m_dashes.cbegin(), m_dashes.cend(),
                           [this](qsizetype k) { return !IsWordHyphen(m_name, k); })
            || hasLeadingNumber(m_name) || m_discTrack || m_hyphens.Bare;
        m_artistHyphen = chooseArtistHyphen();
        cutAtDashes();
        finishPiece(m_name.size());
        markDoubtfulCut();
        markShapeDoubt();
        if (m_result.isEmpty()) {
            PathSubset empty;
            empty.Source = m_source;
            m_result.append(empty);
        }
        return std::move(m_result);
    }

private:
    // The name with its last piece joined to the title where it names a version, unless the
    // database knows the middle piece of "X - Y - Radio Edit" as an artist and not the first:
    // there the artist stands in the middle and the last piece is the title.  Nor does "3 Doors
    // Down - Live" join: a leading number that no shape makes a track is one of the artist's
    // words before a further piece, and the version has no title to join.
    static QString withVersionJoined(const QString &fullName, const NameSurroundings &surroundings)
    {
        const QString name = withoutDownloadJunk(fullName);
        const QString joined = withVersionInBrackets(name, versionWordsAreTheFolders(fullName, surroundings));
        if (joined == name)
            return withFourthPieceVersionJoined(name);
        QVarLengthArray<qsizetype, 4> separators;
        for (qsizetype k : dashesOutsideBrackets(name)) {
            if (!IsWordHyphen(name, k))
                separators.append(k);
        }
        if (separators.size() == 1)
            return leadingNumberIsTrack(QStringView(name).first(separators.first()), surroundings) ? joined : name;
        if (separators.size() != 2)
            return joined;
        const QString first = blanksTrimmed(QStringView(name).first(separators.first())).toString();
        const QString middle =
            blanksTrimmed(QStringView(name).mid(separators.first() + 1, separators.last() - separators.first() - 1))
                .toString();
        if (ascii::isDigits(first) || !knownArtist(middle, true) || knownArtist(first, true))
            return joined;
        return name;
    }

    // "03 - Harrow & Vane - Sandbar - Album Version" (or "03 Harrow & Vane - Sandbar - Album
    // Version" once the folder's shared artist is set apart by dashes): the track, the
    // artist's piece and the title's stand before the last piece, so a version of two words or
    // more there ("Album Version", "Original Mix", "Remastered 2011", "Live at Wembley") can be
    // nothing but the title's, and the title is not to be read as the album.  A single word
    // ("Live", "Stereo") stays a piece of its own.
    static QString withFourthPieceVersionJoined(const QString &name)
    {
        // Most names have fewer dashes, or end in a title of no version words.
        if (name.count(u'-') < 3)
            return name;
        const qsizetype lastDash = name.lastIndexOf(u'-');
        const QStringView tail = blanksTrimmed(QStringView(name).mid(lastDash + 1));
        if (!tail.contains(u' ') || !isVersionText(tail))
            return name;
        // The pieces between separators; a blank one goes, as the cut drops it: a stretch the
        // folder's names share is set apart by dashes of its own ("03 -Harrow & Vane - -Sandbar").
        QVarLengthArray<QStringView, 4> pieces;
        qsizetype start = 0;
        const QStringView view(name);
        const auto dashes = dashesOutsideBrackets(name);
        for (qsizetype k = 0; k <= dashes.size(); ++k) {
            const qsizetype end = k < dashes.size() ? dashes[k] : name.size();
            if (k < dashes.size() && IsWordHyphen(name, end))
                continue;
            const QStringView piece = blanksTrimmed(view.mid(start, end - start));
            if (!piece.isEmpty()) {
                if (pieces.size() == 4)
                    return name;
                pieces.append(piece);
            }
            start = end + 1;
        }
        if (pieces.size() != 4 || pieces.last() != tail || !ascii::isDigits(pieces[0]))
            return name;
        const QStringView title = pieces[2];
        if (!std::any_of(title.begin(), title.end(), [](QChar c) { return c.isLetterOrNumber(); }))
            return name;
        QString result = blanksTrimmed(view.first(lastDash)).toString();
        result += u" (";
        result += tail;
        result += u')';
        return result;
    }

    // Among "NN - Artist - Title" names only a version of two words or more after all three
    // pieces joins the title; a last piece "Stereo" of "01 - Pavement - Stereo" is the title.
    static QString withStoreVersionJoined(const QString &fullName)
    {
        const QString name = withoutDownloadJunk(fullName);
        // Most of these names end in a title: the text after the last dash tells at once.
        const qsizetype lastDash = name.lastIndexOf(u'-');
        const QStringView tail = blanksTrimmed(QStringView(name).mid(lastDash + 1));
        if (lastDash < 0 || !tail.contains(u' ') || !isVersionText(tail))
            return name;
        const QString joined = withFourthPieceVersionJoined(name);
        if (joined != name)
            return joined;
        QVarLengthArray<qsizetype, 4> separators;
        for (qsizetype k : dashesOutsideBrackets(name)) {
            if (!IsWordHyphen(name, k))
                separators.append(k);
        }
        if (separators.size() != 2)
            return name;
        // "03 Harrow & Vane - Sandbar - Album Version": the number set apart by a blank.
        const QStringView head = blanksTrimmed(QStringView(name).first(separators.first()));
        if (ascii::isDigits(head) || !hasLeadingNumber(head))
            return name;
        return withVersionInBrackets(name);
    }

    // The text begins with a number that its shape makes a track: written with a leading zero,
    // set apart by a bracket or by a mark ("5. Years"), or among names whose numbers run in
    // sequence.
    static bool leadingNumberIsTrack(QStringView text, const NameSurroundings &surroundings)
    {
        qsizetype k = 0;
        while (k < text.size() && text[k] == u' ')
            ++k;
        if (k < text.size() && isBracketOpen(text[k]))
            return true;
        const qsizetype start = k;
        while (k < text.size() && ascii::isDigit(text[k]))
            ++k;
        if (k == start || text[start] == u'0' || surroundings.NumbersInSequence)
            return true;
        return k < text.size() && text[k] != u' ' && !text[k].isLetter();
    }

    // The folders name an artist that the name does not hold: "12 - The Tourist - Edit" below
    // "Radiohead/" gives no artist "The Tourist", and its last piece is a version.
    static bool foldersArtistNotInName(const QString &name, const NameSurroundings &surroundings)
    {
        const QString foldersArtist = numeric::trimBlanks(surroundings.FoldersArtist);
        return !foldersArtist.isEmpty() && !name.contains(foldersArtist, Qt::CaseInsensitive);
    }

    // A last piece that may be a version or a title ("Edit", "Mono") is the version where the
    // folders name another artist, where the folder's other names end in versions, or where
    // nothing gives the piece before it as an artist: in "13 - Last Ferry - Mono" among "NN -
    // Title" names it is a title, in "01 - Joy Division - Digital" below "Joy Division/", or
    // beside "02 - Joy Division - Warsaw", an artist.
    static bool versionWordsAreTheFolders(const QString &fullName, const NameSurroundings &surroundings)
    {
        const QString name = withoutDownloadJunk(fullName);
        if (surroundings.VersionNames || foldersArtistNotInName(name, surroundings))
            return true;
        const QString middle = numberedNameMiddle(name);
        if (middle.isEmpty())
            return false;
        const QString foldersArtist = numeric::trimBlanks(surroundings.FoldersArtist);
        if (!foldersArtist.isEmpty() && IsSameName(middle, foldersArtist))
            return false;
        if (std::any_of(surroundings.SharedMiddles.cbegin(), surroundings.SharedMiddles.cend(),
                        [&middle](const QString &m) { return m.compare(middle, Qt::CaseInsensitive) == 0; }))
            return false;
        return !knownArtist(middle, true);
    }

    // "15 - Song O - Edit" among names that end in version pieces: the last piece was read
    // as their version, which only the folder's names say, unless the folders name another
    // artist than any this name could give.
    bool versionReadAsTheFolders(const QString &fullName) const
    {
        if (m_source != 1 || m_surroundings.NumberedArtistTitleNames)
            return false;
        const QString name = withoutDownloadJunk(fullName);
        if (m_name == name || m_name == withVersionInBrackets(name) || m_name == withFourthPieceVersionJoined(name))
            return false;
        return !foldersArtistNotInName(name, m_surroundings);
    }

    // "1-01 Title" in a folder of such names: disc 1, track 01, as "101 Title" would be.
    void readDiscTrack()
    {
        m_discTrack = m_source == 1 && m_surroundings.DiscTrackNames && isDiscTrackName(m_name);
        if (!m_discTrack)
            return;
        m_result.append(numberSubset(m_name.left(1), m_source, RoleCD));
        m_result.append(numberSubset(m_name.mid(2, 2), m_source, RoleTrack));
        m_leadingDone = true;
        m_pieceStart = m_name.size() > 4 && m_name[4] == u'-' ? 5 : 4;
    }

    // A folder that names another artist says the hyphen is not the artist's end: below
    // "AC-DC/", "01 AC-DC Go Down" is no artist "AC"; below "Queen/", "05 - Metallica-One" is
    // a title.
    bool foldersNameAnother(const QString &before) const
    {
        const QString hyphenated = before + u'-';
        return std::any_of(m_surroundings.GivenNames.cbegin(), m_surroundings.GivenNames.cend(),
                           [&](const QString &given) {
                               const QString g = numeric::trimBlanks(given);
                               return g.startsWith(hyphenated, Qt::CaseInsensitive)
                                   || (!IsSimilarName(before, g, true) && knownArtist(g, true));
                           });
    }

    // "05 - Metallica-One", "Queen-Bohemian Rhapsody": the one hyphen inside a word that
    // parts an artist from the title, the last that something confirms.  Where nothing does,
    // the folders' artist keeps the hyphens in the title; without one, the shape of the
    // folder's names, or a name alone in its folder after an artist the database knows, cuts
    // doubtfully.  Never where the folders give artist and album: the hyphens are then the
    // title's.  -1 when there is none.
    qsizetype chooseArtistHyphen()
    {
        if (m_source != 1 || !m_wordsKeepHyphens || m_surroundings.LevelsGiveArtistAndAlbum || m_discTrack)
            return -1;
        const ArtistHyphens &hyphens = m_hyphens;
        if (!hyphens.Numbered && !hyphens.Bare)
            return -1;
        for (qsizetype h = hyphens.At.size() - 1; h >= 0; --h) {
            const QString &before = hyphens.Before[h];
            if (confirmsArtist(before, h) && !foldersNameAnother(before))
                return hyphens.At[h];
        }
        // A text four names of the folder share before their hyphen suggests the cut, and
        // confirms nothing: "Tapes/Porch Tapes/01 - Lantern Row-Porch Light".
        for (qsizetype h = hyphens.At.size() - 1; h >= 0; --h) {
            const QString &before = hyphens.Before[h];
            if (std::any_of(m_surroundings.HyphenArtists.cbegin(), m_surroundings.HyphenArtists.cend(),
                            [&before](const QString &t) { return t.compare(before, Qt::CaseInsensitive) == 0; })
                && !foldersNameAnother(before)) {
                m_shapeDoubt = true;
                return hyphens.At[h];
            }
        }
        // "Foals-Spanish Sahara" among "Artist - Title" names is cut as they are, doubtfully,
        // whatever folder holds them.
        if (hyphens.Bare && m_surroundings.ArtistTitleNames && !foldersNameAnother(hyphens.Before.last())) {
            m_shapeDoubt = true;
            return hyphens.At.last();
        }
        const QString foldersArtist = numeric::trimBlanks(m_surroundings.FoldersArtist);
        if (!foldersArtist.isEmpty()) {
            // "ABBA Voulez-Vous" below "ABBA/": the name may begin with the artist, and its
            // title is as doubtful as a cut would be.
            m_shapeDoubt = hyphens.Bare && m_name.startsWith(foldersArtist + u' ', Qt::CaseInsensitive);
            return -1;
        }
        const bool shaped = shapedFolder();
        // Uncut, the name is the title, as doubtful as a cut would be where it may as well
        // begin with an artist: "Artist-Title" written without blanks, or an artist the
        // database knows before the hyphen.
        m_shapeDoubt = true;
        bool knownBefore = false;
        for (qsizetype h = hyphens.At.size() - 1; h >= 0; --h) {
            const QString &before = hyphens.Before[h];
            if (knownArtist(before, false) && !foldersNameAnother(before)) {
                if (shaped || m_surroundings.AloneInFolder)
                    return hyphens.At[h];
                knownBefore = true;
            }
        }
        if (shaped && !foldersNameAnother(hyphens.Before.last()))
            return hyphens.At.last();
        m_shapeDoubt = hyphens.Bare || knownBefore;
        return -1;
    }

    // The folder's names are "NN - X-Y" (or "X-Y") nearly all, a mix; an "X-Y" name is also
    // one of a folder whose names mostly read artist and title.
    bool shapedFolder() const
    {
        return m_hyphens.Numbered ? m_surroundings.NumberedArtistHyphenNames
                                  : m_surroundings.BareArtistHyphenNames || m_surroundings.ArtistTitleNames;
    }

    // The text before the h-th candidate hyphen is the artist: the tag or the folders name it,
    // the database holds the rest as a title of it, or the name is one of a folder of various
    // artists whose names nearly all have this shape.
    bool confirmsArtist(const QString &before, qsizetype h) const
    {
        for (const QString *given : {&m_surroundings.TagArtist, &m_surroundings.FoldersArtist}) {
            if (!numeric::trimBlanks(*given).isEmpty() && IsSameName(before, *given))
                return true;
        }
        if (m_surroundings.VariousArtistsFolder && shapedFolder())
            return true;
        const QString title = numeric::trimBlanks(m_name.mid(m_hyphens.At[h] + 1));
        return !title.isEmpty() && knownArtist(before, false) && IsKnownTitle(before, title);
    }

    bool joinsWords(qsizetype k) const { return m_wordsKeepHyphens && IsWordHyphen(m_name, k); }

    // A hyphen after the leading number, or after a name the other levels give, still cuts.
    bool endsGivenPiece(QStringView piece) const
    {
        const QStringView trimmed = blanksTrimmed(piece);
        if (ascii::isDigits(trimmed))
            return !m_discTrack;
        if (m_surroundings.GivenNames.isEmpty())
            return false;
        QString number;
        const QString rest = numeric::trimBlanks(SplitLeadingNumber(trimmed.toString(), number));
        return std::any_of(m_surroundings.GivenNames.cbegin(), m_surroundings.GivenNames.cend(),
                           [&rest](const QString &given) { return IsSimilarName(rest, given, true); });
    }

    // A dash cuts after an empty or known-artist piece.  The database questions come last and
    // only where their answer counts.
    static bool pieceCuts(QStringView piece)
    {
        if (blanksTrimmed(piece).isEmpty())
            return true;
        const QString whole = piece.toString();
        QString number;
        const QString rest = SplitLeadingNumber(whole, number);
        return knownArtist(rest, false) || (rest != whole && knownArtist(whole, false));
    }

    // Whether the dash at k ends the piece that runs from the last cut up to it: after an
    // empty or known-artist piece; else after a piece of more than two letters, unless what
    // follows is short or the two sides name a known artist.
    bool dashCuts(qsizetype k, QStringView piece) const
    {
        QVarLengthArray<QChar, 128> buffer(piece.size());
        const QStringView key = SimplifyTextInto(piece, false, buffer.data());
        if (shortPiece(piece, key) && key != u"u2" && key != u"va" && key != u"cd" && !numeric::isNumeric(key))
            return pieceCuts(piece);
        // The next dash, inside brackets too; a hyphen inside a word is part of the next piece.
        qsizetype nextDash = m_name.indexOf(u'-', k + 1);
        while (nextDash >= 0 && joinsWords(nextDash))
            nextDash = m_name.indexOf(u'-', nextDash + 1);
        if (nextDash < 0)
            nextDash = m_name.size();
        const QStringView next = blanksTrimmed(QStringView(m_name).mid(k + 1, nextDash - k - 1));
        if (next.isEmpty())
            return true;
        if (!numeric::isNumeric(next) && next.size() <= 2 && !HasDroppedLetters(next))
            return pieceCuts(piece) || ascii::isDigits(blanksTrimmed(piece)); // "05 - X"
        // The piece, this dash and the next piece as the name holds them.
        return !knownArtist(m_name.mid(m_pieceStart, nextDash - m_pieceStart), true) || pieceCuts(piece);
    }

    void cutAtDashes()
    {
        for (const qsizetype k : m_dashes) {
            if (k < m_pieceStart)
                continue;
            const QStringView piece = QStringView(m_name).mid(m_pieceStart, k - m_pieceStart);
            if (k != m_artistHyphen) {
                if (numberJoinedAt(k, piece))
                    continue;
                // A folder's hyphen after an artist the database knows still cuts ("Queen-Live").
                if (joinsWords(k) && !endsGivenPiece(piece) && (m_source == 1 || !pieceCuts(piece)))
                    continue;
                // "02 - 1-800 Nowhere", "11 - 19-2000": after the name's number, a hyphen between
                // two digits joins a number of the title.
                if (m_source == 1 && (m_leadingDone || afterTrackPiece()) && k > 0 && k + 1 < m_name.size()
                    && ascii::isDigit(m_name[k - 1]) && ascii::isDigit(m_name[k + 1]))
                    continue;
                // "01 - 16-Bit Hearts", "07 - D.C.B.A.-25": after the name's track number, digits
                // joined to a word by a hyphen without blanks are one word of the title, unless
                // the text before the hyphen is an artist ("07 - U2-One").
                if (m_source == 1 && m_wordsKeepHyphens && (m_leadingDone || hasRole(m_result, 1, RoleTrack))
                    && digitsJoinedAt(k) && (ascii::isDigits(blanksTrimmed(piece)) || !endsGivenPiece(piece))
                    && !pieceCuts(piece))
                    continue;
                if (!dashCuts(k, piece))
                    continue;
                if (m_source != 1 && IsWordHyphen(m_name, k) && !endsGivenPiece(piece) && !pieceCuts(piece))
                    m_doubtfulCut = true;
            }
            finishPiece(k);
            m_pieceStart = k + 1;
        }
    }

    // The last piece placed is the name's track number, after a text piece: "Gorillaz -
    // Gorillaz - 11 - 19-2000", whose title follows.
    bool afterTrackPiece() const
    {
        return !m_result.isEmpty() && m_result.last().Role == RoleTrack && m_firstSeen;
    }

    // The hyphen inside a word at k joins a number to the words of its piece: in a file name
    // after a piece of words, a number without a leading zero ("Feist - 1-2-3-4", "Oren Tally -
    // 24-7", "Bellwether - 8-Bit Summer"); in a folder's name, two numbers ("1962-1966") or its
    // leading number without a leading zero ("2-Tone Summer", "1-800-Nowhere").  "01-Title" and
    // "Artist - 01-Title" still cut after the track.
    bool numberJoinedAt(qsizetype k, QStringView piece) const
    {
        if (!IsWordHyphen(m_name, k))
            return false;
        const QStringView trimmed = blanksTrimmed(piece);
        const bool number = !trimmed.isEmpty() && ascii::isDigits(trimmed) && trimmed.front() != u'0';
        if (m_source == 1)
            return m_firstSeen && number;
        if (ascii::isDigit(m_name[k - 1]) && ascii::isDigit(m_name[k + 1]))
            return true;
        return m_result.isEmpty() && number;
    }

    // The hyphen at k has no blank on either side and a digit on one: "16-Bit", "24-7".
    bool digitsJoinedAt(qsizetype k) const
    {
        if (k <= 0 || k + 1 >= m_name.size())
            return false;
        const QChar before = m_name[k - 1];
        const QChar after = m_name[k + 1];
        const auto joined = [](QChar c) { return c != u' ' && c != u'-'; };
        return joined(before) && joined(after) && (ascii::isDigit(before) || ascii::isDigit(after));
    }

    // A title-only name among names that bear no number ("5 Years" beside "Soul Love"): its
    // leading digit and a word after a blank are the title's.  Two digits or more may be a
    // number that lost its "/" to the file name ("35 of a Mile" of "3/5 of a Mile"), which the
    // lookups find again from the digits taken as a track.
    bool leadingDigitsAreTitle(const QString &piece) const
    {
        if (m_source != 1 || !m_surroundings.UnnumberedNames)
            return false;
        if (std::any_of(m_dashes.cbegin(), m_dashes.cend(), [this](qsizetype k) { return !IsWordHyphen(m_name, k); }))
            return false;
        qsizetype k = 0;
        while (k < piece.size() && ascii::isDigit(piece[k]))
            ++k;
        return k == 1 && piece[0] != u'0' && k + 1 < piece.size() && piece[k] == u' ' && piece[k + 1].isLetter();
    }

    // The piece name[pieceStart, to) without its blanks; a leading number of the name's first
    // text piece is set apart.
    void finishPiece(qsizetype to)
    {
        qsizetype from = m_pieceStart;
        while (from < to && m_name[from] == u' ')
            ++from;
        while (to > from && m_name[to - 1] == u' ')
            --to;
        m_lastPiece = to >= m_name.size();
        m_afterSpacedDash = m_pieceStart >= 2 && from > m_pieceStart && m_name[m_pieceStart - 1] == u'-'
            && m_name[m_pieceStart - 2] == u' ';
        QString p = m_name.mid(from, to - from);
        if (p.isEmpty())
            return;
        TextVerdict v = judgeText(p, m_noiseWords);
        const int strictClass = classFor(v, ContextStrict);
        const bool afterText = m_firstSeen;
        bool keptNumber = false;
        if (strictClass == TextClassText || strictClass == TextClassJunk) {
            if (!m_leadingDone
                && (!m_firstSeen || p.startsWith(u'[') || p.startsWith(u'(') || p.startsWith(u'{'))) {
                QString number;
                const QString rest = numeric::trimBlanks(SplitLeadingNumber(p, number));
                // A known artist ("10cc") keeps its number; where splitting would change
                // nothing the database need not be asked.
                if ((!number.isEmpty() || rest != p) && !knownArtist(p, true) && !leadingDigitsAreTitle(p)) {
                    if (leadingNumberSplits(p, number)) {
                        const bool bracketed = isBracketOpen(p.front());
                        keptNumber = splitIsDoubtful(p, number);
                        p = rest;
                        v = judgeText(p, m_noiseWords);
                        if (!number.isEmpty()) {
                            m_bracketedNumber = bracketed;
                            m_splitNumber = true;
                            PathSubset n = numberSubset(number, m_source, RoleNone);
                            n.NumberDoubt = keptNumber;
                            place(std::move(n));
                            m_bracketedNumber = m_splitNumber = false;
                            m_leadingDone = true;
                        }
                    } else {
                        keptNumber = m_source == 1;
                        m_leadingDone = true;
                    }
                }
            }
            m_firstSeen = true;
        } else if (strictClass == TextClassNumber && !m_firstSeen) {
            // "01 - 99 Luftballons": the name's number stands apart already; the number the
            // next piece begins with is part of its words.
            m_leadingDone = true;
        }
        PathSubset s;
        s.Text = p;
        s.Source = m_source;
        s.ArtistClass = artistClass(p, v);
        s.AlbumClass = classFor(v, ContextAlbum);
        s.TitleClass = classFor(v, ContextTitle);
        // "Pulp - Disco 2000": after the artist's piece, a number at the end of a piece is one
        // of the title's words, not digits that outweigh them.
        if (m_source == 1 && afterText && s.TitleClass == TextClassJunk && !v.JoinedNumbers
            && wordsTitleClass(v) == TextClassText)
            s.TitleClass = TextClassText;
        // "Feist - 1-2-3-4", "Gorillaz - 19-2000": digits joined by hyphens, the last piece after
        // the artist's, are the title.
        if (m_source == 1 && afterText && m_lastPiece && m_afterSpacedDash && v.JoinedNumbers)
            s.TitleClass = TextClassText;
        s.NumberDoubt = keptNumber;
        place(std::move(s));
    }

    // Whether a leading number leaves the piece it begins: set apart by a bracket, written
    // with a leading zero, or one of the folder's numbers in sequence ("1 Porch Light" beside
    // "2 Long Table").  Elsewhere, before a further piece of the name, it is one of the artist's
    // words ("50 Cent - In da Club", "3 Doors Down - Kryptonite", "10cc - Dreadlock Holiday"),
    // and in a folder's name one of its words ("3 Feet High and Rising", "10,000 Days", "2Pac").
    // A name of one piece keeps its track: "35 of a Mile" may be "3/5 of a Mile" that lost its
    // "/", which the lookups find again from the digits taken as a track.
    bool leadingNumberSplits(const QString &piece, const QString &number) const
    {
        if (number.isEmpty() || number.startsWith(u'0') || isBracketOpen(piece.front()))
            return true;
        if (m_source != 1)
            return false;
        // "5. Years", "5) Years": a mark after the number sets it apart.
        qsizetype k = 0;
        while (k < piece.size() && ascii::isDigit(piece[k]))
            ++k;
        if (k < piece.size() && piece[k] != u' ' && !piece[k].isLetter())
            return true;
        return m_surroundings.NumbersInSequence || m_lastPiece;
    }

    // A name of one piece whose leading number no shape makes a track ("99 Red Kites" among
    // names that do not run in sequence): the track and the title it leaves are one reading of
    // two.
    bool splitIsDoubtful(const QString &piece, const QString &number) const
    {
        if (m_source != 1 || !m_lastPiece || number.isEmpty() || number.startsWith(u'0') || isBracketOpen(piece.front())
            || m_surroundings.NumbersInSequence)
            return false;
        const qsizetype k = number.size();
        return k < piece.size() && (piece[k] == u' ' || piece[k].isLetter());
    }

    // Adds a piece, a disc number ("CD 2") or a number with the role it plays by its digits
    // and the pieces before it.
    void place(PathSubset s)
    {
        if (takeDiscPiece(s))
            return;
        if (s.ArtistClass == TextClassNumber && ascii::isDigits(s.Text))
            giveNumberRole(s);
        m_result.append(std::move(s));
    }

    // "CD 2", "cd2", "CD": a disc number; in an album folder's name also "Disc 2", "Disk 2".
    bool takeDiscPiece(PathSubset &s)
    {
        if (m_source == 2 && takeDiscWordPiece(s))
            return true;
        if (!mayBeDiscPiece(s.Text))
            return false;
        QVarLengthArray<QChar, 128> buffer(s.Text.size());
        const QStringView simple = SimplifyTextInto(s.Text, false, buffer.data());
        if (!simple.startsWith(u"cd"))
            return false;
        QString key = simple.toString();
        key.remove(QStringLiteral("cd"));
        if (!key.isEmpty() && !numeric::isNumeric(key))
            return false;
        s.IsCD = true;
        s.Text = ExtractTrackNumber(key);
        s.Role = RoleCD;
        s.ArtistClass = s.AlbumClass = s.TitleClass = TextClassNumber;
        m_result.append(std::move(s));
        return true;
    }

    // "Big Record - Disc 2": the album folder's disc after a dash.
    bool takeDiscWordPiece(PathSubset &s)
    {
        static const QRegularExpression word(QStringLiteral("^dis[ck]\\s*(\\d{1,2})$"),
                                             QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = word.match(numeric::trimBlanks(s.Text));
        if (!m.hasMatch() || m_result.isEmpty())
            return false;
        s.IsCD = true;
        s.Text = ExtractTrackNumber(m.captured(1));
        s.Role = RoleCD;
        s.ArtistClass = s.AlbumClass = s.TitleClass = TextClassNumber;
        m_result.append(std::move(s));
        return true;
    }

    // Only plain digit strings take a role: "2.5" or "-1" is neither track nor year.  A
    // folder's name gives its year and disc before it is cut (numbershapes.h), and its
    // numbers here take none.
    void giveNumberRole(PathSubset &s)
    {
        if (m_source != 1)
            return;
        const qsizetype n = s.Text.size();
        int v = 0; // the value of the first nine digits
        for (qsizetype k = 0; k < n && k < 9; ++k)
            v = v * 10 + (s.Text[k].unicode() - u'0');
        // "[1999] Title": a year in brackets.
        if (m_bracketedNumber && n == 4 && isFourDigitYear(s.Text, 1, m_year)) {
            s.Role = RoleYear;
            return;
        }
        const bool leading = !m_firstSeen && !hasRole(m_result, 1, RoleTrack);
        const bool padded = s.Text.startsWith(u'0');
        // "Prince - 1999", "U2 - 40": a whole number last after the artist's piece and a
        // separator of blanks and a dash is the title, unless written with a leading zero
        // ("[Intro] - 01").  "D.C.B.A.-25" keeps its number apart.
        if (!leading && m_firstSeen && m_lastPiece && m_afterSpacedDash && !m_splitNumber && !padded) {
            s.TitleClass = TextClassText;
            return;
        }
        // A leading number of three digits or more is a disc and track, or a track, where it has
        // a leading zero or runs in sequence with the folder's other names; elsewhere it is an
        // artist's name ("311 - Amber"), as doubtful as the reading it gives up.
        if (leading && n >= 3 && !padded && !m_splitNumber && !m_surroundings.NumbersInSequence) {
            s.NumberDoubt = true;
            // Before a further piece it stands where the artist does, unless the folders give one.
            if (!m_lastPiece && numeric::trimBlanks(m_surroundings.FoldersArtist).isEmpty())
                s.ArtistClass = TextClassText;
            return;
        }
        bool track = false;
        if (n == 1) {
            track = true;
        } else if (n == 2) {
            track = v >= 1;
        } else if (leading && (n == 3 || (n == 4 && s.Text.startsWith(u'0')))) {
            const qsizetype cdDigits = n - 2;
            m_result.append(numberSubset(s.Text.left(cdDigits), 1, RoleCD));
            s.Text = s.Text.right(2);
            track = true;
        }
        // A number that is a whole piece of a file name is never its year.
        if (track && !hasRole(m_result, 1, RoleTrack))
            s.Role = RoleTrack;
        // "02 - 311 - Amber": a number between the track and the title is the artist.
        if (s.Role == RoleNone && !leading && !m_lastPiece)
            s.ArtistClass = s.AlbumClass = TextClassText;
    }

    // A folder's cut at a hyphen inside a word that no known artist confirms: its text pieces
    // are doubtful as artist and album.
    void markDoubtfulCut()
    {
        if (!m_doubtfulCut)
            return;
        for (PathSubset &p : m_result)
            p.HyphenDoubt = p.ArtistClass == TextClassText;
    }

    // A file name cut at a hyphen that only the shape of names supports: its artist and its
    // title are doubtful, a number that stands where the artist does among them ("311" of
    // "04 - 311-Amber" in a mix).
    void markShapeDoubt()
    {
        if (!m_shapeDoubt && !m_versionDoubt)
            return;
        for (PathSubset &p : m_result)
            p.ShapeDoubt = p.Role == RoleNone && !p.IsCD
                && (p.TitleClass != TextClassNumber || p.ArtistClass == TextClassText);
    }

    const QString m_name;
    const int m_source;
    const int m_year;
    const QList<NoiseWord> &m_noiseWords;
    const NameSurroundings &m_surroundings;
    // Braces and square brackets count as round ones; the dashes outside brackets are the
    // cut candidates.
    const QVarLengthArray<qsizetype, 8> m_dashes;

    QList<PathSubset> m_result;
    ArtistHyphens m_hyphens;
    bool m_shapeDoubt = false;
    bool m_versionDoubt = false;
    bool m_discTrack = false;
    bool m_wordsKeepHyphens = false;
    qsizetype m_artistHyphen = -1;
    bool m_leadingDone = false;
    bool m_firstSeen = false;
    qsizetype m_pieceStart = 0;
    bool m_doubtfulCut = false;
    // The piece being finished is the name's last; the number being placed was set apart from
    // the words of its piece, and stood in brackets.
    bool m_lastPiece = false;
    bool m_afterSpacedDash = false;
    bool m_splitNumber = false;
    bool m_bracketedNumber = false;
};

} // namespace

QList<PathSubset> SplitIntoSubsets(const QString &fullName, int source, int currentYear,
                                   const QList<NoiseWord> &noiseWords,
                                   const NameSurroundings &surroundings)
{
    return NameSplitter(fullName, source, currentYear, noiseWords, surroundings).split();
}

bool HasSubsetRole(const QList<PathSubset> &list, int sourceMask, int role)
{
    for (const PathSubset &s : list) {
        if ((s.Source & sourceMask) != 0 && s.Role == role)
            return true;
    }
    return false;
}

int ClassifyText(const QString &text, int context)
{
    return ClassifyText(text, context, NoiseWords);
}

bool IsJunkText(const QString &text, int context)
{
    const int c = ClassifyText(text, context);
    return c == TextClassJunk || c == TextClassEmpty
        || (c == TextClassNumber && context == ContextArtist);
}

QList<PathSubset> SplitIntoSubsets(const QString &name, int source, int currentYear)
{
    return SplitIntoSubsets(name, source, currentYear, NoiseWords, {});
}

namespace {

struct FolderSplit
{
    QString Name;
    NameSurroundings Surroundings;
    int Source = 0;
    int Year = 0;
    QList<NoiseWord> Noise;
    std::vector<ArtistQuestion> Questions;
    QList<PathSubset> Pieces;
};

} // namespace

QList<PathSubset> SplitFolderName(const QString &name, int source, const NameSurroundings &surroundings)
{
    // Every file of a folder splits the same folder names, and the files come folder by
    // folder.  A split depends on nothing but the name, the year, the noise words and the
    // database's answers, so a remembered one serves while the database still answers its
    // questions the same way.
    thread_local std::array<FolderSplit, 4> recent;
    thread_local size_t nextSlot = 0;
    const int year = currentLocalYear();
    for (const FolderSplit &f : recent) {
        if (f.Source != source || f.Year != year || f.Name != name || f.Surroundings != surroundings
            || f.Noise.constData() != NoiseWords.constData() || f.Noise.size() != NoiseWords.size())
            continue;
        const bool same = std::all_of(f.Questions.begin(), f.Questions.end(), [](const ArtistQuestion &q) {
            return IsKnownArtist(q.Name, q.ExactOnly) == q.Answer;
        });
        if (same)
            return f.Pieces;
    }

    FolderSplit &f = recent[nextSlot];
    nextSlot = (nextSlot + 1) % recent.size();
    f.Questions.clear();
    artistQuestions = &f.Questions;
    f.Pieces = SplitIntoSubsets(name, source, year, NoiseWords, surroundings);
    artistQuestions = nullptr;
    f.Name = name;
    f.Surroundings = surroundings;
    f.Source = source;
    f.Year = year;
    // Holding a copy keeps the list's data shared: a later change to NoiseWords detaches it
    // and so shows as another address.
    f.Noise = NoiseWords;
    return f.Pieces;
}
