#include "core/names/textnorm.h"

#include "core/names/databasehooks.h"
#include "platform/asciichars.h"
#include "platform/numeric.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>

namespace {

bool isOpenBracket(QChar c)
{
    return c == u'(' || c == u'{' || c == u'[';
}

bool isCloseBracket(QChar c)
{
    return c == u')' || c == u'}' || c == u']';
}

// The simplified form of each ASCII character: digits and lower-case letters as they are,
// capitals lowered, the blank as it is, and 0 for every character simplifying drops.
constexpr std::array<char16_t, 128> kSimpleAscii = [] {
    std::array<char16_t, 128> table {};
    for (char16_t u = 0; u < 128; ++u) {
        if ((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || u == u' ')
            table[u] = u;
        else if (u >= u'A' && u <= u'Z')
            table[u] = char16_t(u + 32);
    }
    return table;
}();

bool isNameCharLowerBeyondAscii(QChar c)
{
    return IsNameChar(c.toLower(), false);
}

bool isNameCharLower(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return kSimpleAscii[u] > u' ';
    return isNameCharLowerBeyondAscii(c);
}

// s.mid(p, 3).toLower() == word for a word of three lower-case ASCII letters, without building
// strings where the three characters are ASCII.
bool threeLettersAre(QStringView s, qsizetype p, const char16_t *word)
{
    const QChar *c = s.data() + p;
    if (c[0].unicode() < 0x80 && c[1].unicode() < 0x80 && c[2].unicode() < 0x80) {
        for (int k = 0; k < 3; ++k) {
            char16_t u = c[k].unicode();
            if (u >= u'A' && u <= u'Z')
                u = char16_t(u + 32);
            if (u != word[k])
                return false;
        }
        return true;
    }
    return ascii::lowerUnits(s.mid(p, 3).toString()) == QStringView(word, 3);
}

QString removeAll(QString s, QStringView chars)
{
    s.removeIf([chars](QChar c) { return chars.contains(c); });
    return s;
}

// Applies one case code: 0 upper, 1 lower, anything else unchanged.
inline QChar applyCase(QChar c, int rule)
{
    const char16_t u = c.unicode();
    if (u < 0x80) {
        // The ASCII letters are their own upper and lower cases.
        if (rule == 0 && u >= u'a' && u <= u'z')
            return QChar(char16_t(u - 32));
        if (rule == 1 && u >= u'A' && u <= u'Z')
            return QChar(char16_t(u + 32));
        return c;
    }
    if (rule == 0)
        return c.toUpper();
    if (rule == 1)
        return c.toLower();
    return c;
}

// An ASCII character has two cases exactly when it is a letter.  Beyond ASCII a letter whose
// one-unit case mapping is empty ("İ") is still a letter of its word.
bool isWordLetter(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x80 ? (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')
                    : c.isLetter() || c.toUpper() != c.toLower();
}

// A letter of a roman numeral: upper-cased it is I, V or X.  A letter outside ASCII may
// still upper-case to one (the dotless i does).
bool isRomanLetter(QChar c)
{
    const char16_t u = applyCase(c, 0).unicode();
    return u == u'I' || u == u'V' || u == u'X';
}

// A set of characters that is quick to ask: ASCII as bits, the few others in a list.
class CharSet
{
public:
    void add(QChar c)
    {
        const char16_t u = c.unicode();
        if (u < 0x80)
            m_ascii[u >> 6] |= quint64(1) << (u & 63);
        else
            m_others.append(u);
    }
    bool contains(QChar c) const
    {
        const char16_t u = c.unicode();
        return u < 0x80 ? (m_ascii[u >> 6] >> (u & 63)) & 1 : m_others.contains(u);
    }

private:
    quint64 m_ascii[2] = {0, 0};
    QVarLengthArray<char16_t, 8> m_others;
};

// The characters without which ReplaceChars leaves a text as it is: the first character of
// each Find, the underscore and the middle dot, the characters a name may not hold.
CharSet replacedChars(int flags, const QList<ReplacePair> &replaceList)
{
    CharSet set;
    if (flags & 2) {
        for (const ReplacePair &pair : replaceList) {
            if (!pair.Find.isEmpty())
                set.add(pair.Find.front());
        }
    }
    if (flags & 1) {
        set.add(QChar(0x00B7));
        set.add(u'_');
    }
    if (flags & 4) {
        set.add(u'\\');
        set.add(u'/');
    }
    if (flags & (4 | 8)) {
        for (QChar c : QStringView(u":*?\"<>|"))
            set.add(c);
    }
    return set;
}

// Every run of blanks made one blank.
QString singleBlanks(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype k = 1;
    while (k < n && !(text.at(k) == u' ' && text.at(k - 1) == u' '))
        ++k;
    if (k >= n)
        return text;
    QString out(n, Qt::Uninitialized);
    QChar *d = out.data();
    qsizetype m = 0;
    for (qsizetype j = 0; j < n; ++j) {
        if (!(text.at(j) == u' ' && m > 0 && d[m - 1] == u' '))
            d[m++] = text.at(j);
    }
    out.truncate(m);
    return out;
}

} // namespace

bool IsNameChar(QChar c, bool allowSpace)
{
    // Only ASCII digits and letters and ä ö ü qualify, and their Windows-1252 codes equal
    // their Unicode values, so no table lookup is needed.
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || u == 0xE4 || u == 0xF6
        || u == 0xFC || (allowSpace && u == u' ');
}

QString ReplaceChars(const QString &text, int flags, const QList<ReplacePair> &replaceList)
{
    // Most texts hold nothing to replace.  One look at each character tells, before any
    // search (replace() sets up a search table on every call) or copy.
    const CharSet replaced = replacedChars(flags, replaceList);
    if (std::none_of(text.cbegin(), text.cend(), [&](QChar c) { return replaced.contains(c); }))
        return text;
    QString s = text;
    if (flags & 2) {
        for (const ReplacePair &pair : replaceList) {
            // An empty Find would match everywhere and never finish.
            if (!pair.Find.isEmpty() && s.contains(pair.Find))
                s.replace(pair.Find, pair.Replace);
        }
    }
    if (flags & 1) {
        s.replace(QChar(0x00B7), u'-');
        if (s.contains(u'_')) {
            s.replace(QStringLiteral("___"), QStringLiteral(" - "));
            s.replace(QStringLiteral("__"), QStringLiteral(" - "));
            s.replace(u'_', u' ');
        }
    }
    if (flags & (4 | 8)) {
        // A folder or folder pattern (8 without 4): '/' and '\' are its level separators and
        // stay.  There is no drive prefix to spare, so every ':' goes.
        CharSet unwanted;
        for (QChar c : QStringView(flags & 4 ? u"\\/:*?\"<>|" : u":*?\"<>|"))
            unwanted.add(c);
        s.removeIf([&](QChar c) { return unwanted.contains(c); });
    }
    return s;
}

QString NormalizeText(const QString &text, bool useList, const NameFormatRecord &format,
                      const CaseRuleRecord &caseRule, bool useDatabase,
                      const QList<ReplacePair> &replaceList)
{
    QString s = ReplaceChars(text, useList ? 3 : 1, replaceList);

    // Blanks only ever go in beside brackets, so the count of '(' and ')' stays.
    qsizetype open = 0;
    qsizetype close = 0;
    bool brackets = false;
    for (QChar c : std::as_const(s)) {
        open += c == u'(';
        close += c == u')';
        brackets = brackets || isOpenBracket(c) || isCloseBracket(c);
    }

    if (format.TrimSpaces && brackets) {
        // At most one blank on each side of every character: written in place.
        const qsizetype n = s.size();
        QString spaced(3 * n, Qt::Uninitialized);
        QChar *d = spaced.data();
        qsizetype m = 0;
        for (qsizetype k = 0; k < n; ++k) {
            const QChar c = s[k];
            if (isOpenBracket(c) && k > 0 && s[k - 1] != u' ' && !isOpenBracket(s[k - 1]))
                d[m++] = u' ';
            d[m++] = c;
            if (isCloseBracket(c) && k < n - 1 && s[k + 1] != u' ' && !isCloseBracket(s[k + 1]))
                d[m++] = u' ';
        }
        spaced.truncate(m);
        s = spaced;
    }

    const qsizetype unbalanced = open - close;
    switch (format.BracketMode) {
    case 0:
        if (unbalanced > 0)
            s += QString(unbalanced, u')');
        else if (unbalanced < 0)
            s = QString(-unbalanced, u'(') + s;
        break;
    case 1:
        if (unbalanced < 0) {
            qsizetype toRemove = -unbalanced;
            for (qsizetype k = 0; k < s.size() && toRemove > 0;) {
                if (s[k] == u')') {
                    s.remove(k, 1);
                    --toRemove;
                } else {
                    ++k;
                }
            }
        } else if (unbalanced > 0) {
            qsizetype toRemove = unbalanced;
            for (qsizetype k = s.size() - 1; k >= 0 && toRemove > 0; --k) {
                if (s[k] == u'(') {
                    s.remove(k, 1);
                    --toRemove;
                }
            }
        }
        break;
    case 2:
        s = removeAll(s, u"()");
        break;
    default:
        break;
    }

    if (format.TrimSpaces)
        s = singleBlanks(numeric::trimBlanks(s));

    if (useDatabase)
        s = FormatArtistName(s, format.ArtistStyle);

    // The case rule, and roman numerals between blanks upper-cased where they stand (without
    // a word list), in one pass.  The text is copied only once a character actually changes.
    QChar *changed = nullptr;
    const auto put = [&](qsizetype k, QChar to) {
        if (!changed)
            changed = s.data();
        changed[k] = to;
    };
    bool wordStart = true;
    bool blanksOnly = true;
    qsizetype wordFrom = 0; // the blank-separated word being read
    bool roman = true;      // each of its characters, as cased, is a roman numeral letter
    const qsizetype n = s.size();
    for (qsizetype k = 0; k <= n; ++k) {
        if (k == n || s.at(k) == u' ') {
            // Its characters have had the case rule already; a numeral is upper-cased over it.
            if (roman && k > wordFrom) {
                for (qsizetype j = wordFrom; j < k; ++j) {
                    const QChar upper = s.at(j).toUpper();
                    if (upper != s.at(j))
                        put(j, upper);
                }
            }
            wordFrom = k + 1;
            roman = true;
            if (k == n)
                break;
        }
        QChar c = s.at(k);
        // A pair of units is one character, beyond the first 65,536: a letter of CJK
        // extension B, or one with cases (Deseret), is a letter of its word and takes the
        // rule as a whole; an emoji is no letter.  Neither is a roman numeral.
        if (c.isHighSurrogate() && k + 1 < n && s.at(k + 1).isLowSurrogate()) {
            const char32_t u = QChar::surrogateToUcs4(c, s.at(k + 1));
            if (QChar::isLetter(u) || QChar::toUpper(u) != QChar::toLower(u)) {
                const int rule = wordStart ? caseRule.FirstLetter : caseRule.OtherLetters;
                const char32_t to = rule == 0 ? QChar::toUpper(u) : rule == 1 ? QChar::toLower(u) : u;
                if (to != u && QChar::requiresSurrogates(to)) {
                    put(k, QChar(QChar::highSurrogate(to)));
                    put(k + 1, QChar(QChar::lowSurrogate(to)));
                }
                wordStart = false;
            } else {
                wordStart = caseRule.EveryWord;
            }
            blanksOnly = false;
            roman = false;
            ++k;
            continue;
        }
        if (isWordLetter(c)) {
            QChar to = applyCase(c, wordStart ? caseRule.FirstLetter : caseRule.OtherLetters);
            // Greek writes a lower-case sigma that ends a word as the final sigma.
            if (to == QChar(0x03C3) && c == QChar(0x03A3) && k > 0 && isWordLetter(s.at(k - 1))
                && (k + 1 == n || !isWordLetter(s.at(k + 1))))
                to = QChar(0x03C2);
            if (to != c) {
                put(k, to);
                c = to;
            }
            wordStart = false;
        } else {
            // "o'neil" and "2nd" must not start a new word after the apostrophe or digit.
            wordStart = caseRule.EveryWord && c != u'\'' && c != QChar(0x00B4) && c != u'`'
                && c != QChar(0x00DF) && !ascii::isDigit(c);
        }
        if (c != u' ') {
            blanksOnly = false;
            roman = roman && isRomanLetter(c);
        }
    }
    if (!blanksOnly)
        s = numeric::trimBlanks(s);
    return s;
}

QStringView SimplifyTextInto(QStringView text, bool keepSpaces, QChar *buffer)
{
    QChar *d = buffer;
    qsizetype n = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            // ASCII, the common case, is judged by the table as IsNameChar does.
            const char16_t l = kSimpleAscii[u];
            if (l > u' ')
                d[n++] = QChar(l);
            else if (l == u' ' && keepSpaces && !(n > 0 && d[n - 1] == u' '))
                d[n++] = QChar(l);
            continue;
        }
        const QChar lower = c.toLower();
        if (!IsNameChar(lower, keepSpaces))
            continue;
        if (lower == u' ' && n > 0 && d[n - 1] == u' ')
            continue;
        d[n++] = lower;
    }
    qsizetype b = 0;
    if (keepSpaces) {
        while (b < n && d[b] == u' ')
            ++b;
        while (n > b && d[n - 1] == u' ')
            --n;
    }
    return QStringView(d + b, n - b);
}

bool HasDroppedLetters(QStringView text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() >= 0x80 && c.isLetter() && !IsNameChar(c.toLower(), false);
    });
}

QString SimplifyText(const QString &text, bool keepSpaces)
{
    // Written in place: appending one character at a time cost more than the rest.
    QString out(text.size(), Qt::Uninitialized);
    const QStringView simple = SimplifyTextInto(text, keepSpaces, out.data());
    if (simple.data() != out.constData())
        return simple.toString();
    out.truncate(simple.size());
    return out;
}

QStringView SplitArticleView(QStringView text, QStringView &article)
{
    article = QStringView();
    QStringView s = text;

    // A leading article: only "the" is taken from the front ("Die Ärzte" keeps its "Die").
    for (qsizetype p = 0; p + 3 < s.size(); ++p) {
        if (!isNameCharLower(s[p]))
            continue;
        if (!isNameCharLower(s[p + 3]) && threeLettersAre(s, p, u"the")) {
            s = s.mid(p + 4);
            article = u"the";
        }
        break;
    }

    if (s.size() > 3) {
        for (qsizetype p = s.size() - 1; p >= 0; --p) {
            if (!isNameCharLower(s[p]))
                continue;
            // The three letters end at p; the character before them must exist and end a word.
            if (p >= 3 && !isNameCharLower(s[p - 3])) {
                static const char16_t *const articles[] = {u"the", u"der", u"die", u"das"};
                for (const char16_t *word : articles) {
                    if (threeLettersAre(s, p - 2, word)) {
                        s = s.left(p - 3);
                        article = QStringView(word, 3);
                        break;
                    }
                }
            }
            break;
        }
    }

    while (!s.isEmpty() && s.front() == u' ')
        s = s.mid(1);
    while (!s.isEmpty() && s.back() == u' ')
        s.chop(1);
    if (s.endsWith(u','))
        s.chop(1);
    return s;
}

QString SplitArticle(const QString &text, QString &article)
{
    QStringView word;
    const QStringView s = SplitArticleView(text, word);
    article = word.toString();
    // Every step only shortens the name: the same length is the whole name, shared.
    return s.size() == text.size() ? text : s.toString();
}

QStringView RemoveBracketPartInto(QStringView text, QChar *buffer)
{
    const qsizetype p = text.indexOf(u'(');
    if (p < 0)
        return text;
    qsizetype q = text.indexOf(u')', p + 1);
    if (q < 0)
        q = text.size() - 1;
    // At least three characters must stay.
    if (text.size() - (q - p) < 4)
        return text;
    const QStringView right = text.mid(q + 1);
    std::copy(text.begin(), text.begin() + p, buffer);
    std::copy(right.begin(), right.end(), buffer + p);
    return QStringView(buffer, p + right.size());
}

QString RemoveBracketPart(const QString &text)
{
    if (!text.contains(u'('))
        return text;
    QString out(text.size(), Qt::Uninitialized);
    const QStringView s = RemoveBracketPartInto(text, out.data());
    if (s.data() == text.constData())
        return text;
    out.truncate(s.size());
    return out;
}

QString ExtractTrackNumber(const QString &text)
{
    // The smallest number of one or two digits, leading zeros left out.  A run of three or
    // more digits ends the search: it would swallow every later digit, so no later number
    // could become a candidate.
    qsizetype bestStart = 0;
    qsizetype bestLength = 0;
    int bestValue = 0;
    qsizetype runStart = 0;
    qsizetype runLength = 0;
    int runValue = 0;
    for (qsizetype k = 0; k <= text.size(); ++k) {
        if (k < text.size() && ascii::isDigit(text.at(k))) {
            const int digit = text.at(k).unicode() - u'0';
            if (digit == 0 && runLength == 0)
                continue;
            if (runLength == 0)
                runStart = k;
            if (++runLength > 2)
                break;
            runValue = 10 * runValue + digit;
        } else if (runLength > 0) {
            if (bestLength == 0 || runValue < bestValue) {
                bestStart = runStart;
                bestLength = runLength;
                bestValue = runValue;
            }
            runLength = 0;
            runValue = 0;
        }
    }
    return bestLength > 0 ? text.mid(bestStart, bestLength) : QString();
}

QString FormatTrackNumber(const QString &text, int form)
{
    QString t = ExtractTrackNumber(text);
    switch (form) {
    case 0:
        // A tag that holds "03" already gives its own text rather than a new one.
        if (t.size() == 1 && text.size() == 2 && text.at(0) == u'0' && text.at(1) == t.at(0))
            return text;
        if (t.size() == 1)
            t.prepend(u'0');
        break;
    case 1:
    case -1:
        break;
    default:
        return QString();
    }
    if (t == u"0" || t == u"00")
        return QString();
    return t;
}

QString ReplaceChars(const QString &text, int flags)
{
    return ReplaceChars(text, flags, ReplaceList);
}

QString NormalizeText(const QString &text, bool useList, const NameFormatRecord &format,
                      const CaseRuleRecord &caseRule, bool useDatabase)
{
    return NormalizeText(text, useList, format, caseRule, useDatabase, ReplaceList);
}

QString FormatName(const QString &text, bool useDatabase)
{
    return NormalizeText(text, UseReplaceList, NameFormat, CaseRule, useDatabase, ReplaceList);
}
