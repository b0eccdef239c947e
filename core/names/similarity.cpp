#include "core/names/similarity.h"

#include "core/names/namepieces.h"
#include "core/names/textnorm.h"
#include "core/settings.h"
#include "platform/numeric.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

namespace {

struct Range
{
    qsizetype aFirst, aLast, bFirst, bLast;
};

} // namespace

int CountCommonChars(QStringView a, QStringView b, qsizetype aFirst, qsizetype aLast,
                     qsizetype bFirst, qsizetype bLast)
{
    aLast = std::min(aLast, a.size() - 1);
    bLast = std::min(bLast, b.size() - 1);
    if (aFirst < 0 || bFirst < 0 || aLast < aFirst || bLast < bFirst)
        return 0;

    // run(i, j): length of the equal run starting at a[i], b[j] within the whole ranges.
    // One table serves every level of the recursion: a sub-range only caps the runs.
    const qsizetype rows = aLast - aFirst + 1;
    const qsizetype cols = bLast - bFirst + 1;
    QVarLengthArray<int, 1024> run((rows + 1) * (cols + 1));
    auto at = [cols](qsizetype r, qsizetype c) { return r * (cols + 1) + c; };
    for (qsizetype c = 0; c <= cols; ++c)
        run[at(rows, c)] = 0;
    for (qsizetype r = rows - 1; r >= 0; --r) {
        run[at(r, cols)] = 0;
        for (qsizetype c = cols - 1; c >= 0; --c)
            run[at(r, c)] = a[aFirst + r] == b[bFirst + c] ? run[at(r + 1, c + 1)] + 1 : 0;
    }

    int total = 0;
    QVarLengthArray<Range, 32> pending {{aFirst, aLast, bFirst, bLast}};
    while (!pending.empty()) {
        const Range g = pending.back();
        pending.pop_back();
        if (g.aLast < g.aFirst || g.bLast < g.bFirst)
            continue;
        qsizetype bestLen = 0, bestI = 0, bestJ = 0;
        for (qsizetype i = g.aFirst; i <= g.aLast; ++i) {
            const qsizetype roomA = g.aLast - i + 1;
            if (roomA <= bestLen)
                break; // no later start in a can be strictly longer
            for (qsizetype j = g.bFirst; j <= g.bLast; ++j) {
                const qsizetype len = std::min<qsizetype>(
                    {run[at(i - aFirst, j - bFirst)], roomA, g.bLast - j + 1});
                // Strictly longer only: ties keep the smallest i, then the smallest j.
                if (len > bestLen) {
                    bestLen = len;
                    bestI = i;
                    bestJ = j;
                }
            }
        }
        if (bestLen == 0)
            continue;
        total += static_cast<int>(bestLen);
        pending.push_back({bestI + bestLen, g.aLast, bestJ + bestLen, g.bLast});
        pending.push_back({g.aFirst, bestI - 1, g.bFirst, bestJ - 1});
    }
    return total;
}

namespace {

QString comparedPart(const QString &name)
{
    return name.size() > SimilarityPrefix ? name.first(SimilarityPrefix) : name;
}

QStringView comparedPart(QStringView name)
{
    return name.first(std::min(name.size(), SimilarityPrefix));
}

} // namespace

namespace {

// Simplifying keeps only the Latin letters, digits, ä ö ü and blanks.  Names written in other
// scripts simplify alike (to nothing, or to their digits) whatever they say: "Кино" and
// "Алиса" both give "".  Where two simplified names agree although one of them held a
// character beyond those, they are compared once more in a wider form that keeps the letters
// and digits of every script, case folded (the final sigma is a sigma) and without accents
// ("Café" stays "Cafe"), with single blanks; punctuation still goes.
//
// Names with letters of another script than Latin (Cyrillic, Greek, CJK) are always compared
// in the wider form, and those letters must be alike by themselves too: "Кино Live" and
// "Алиса Live 2", or "東京 Tour 2009" and "大阪 Tour 2009", share only their Latin words.
bool isLetterBeyondLatin(char32_t c)
{
    if (c < 0x80 || !QChar::isLetter(c))
        return false;
    const QChar::Script script = QChar::script(c);
    return script != QChar::Script_Latin && script != QChar::Script_Common
        && script != QChar::Script_Inherited;
}

bool hasLettersBeyondLatin(QStringView s)
{
    for (qsizetype k = 0; k < s.size(); ++k) {
        char32_t c = s[k].unicode();
        if (c < 0x80)
            continue;
        if (QChar::isHighSurrogate(c) && k + 1 < s.size() && s[k + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s[k], s[k + 1]);
            ++k;
        }
        if (isLetterBeyondLatin(c))
            return true;
    }
    return false;
}

bool dropsLetters(QStringView s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u >= 0x80 && u != 0xE4 && u != 0xF6 && u != 0xFC && u != 0xC4 && u != 0xD6
            && u != 0xDC;
    });
}

// The wider form of text, written into buffer (room for text.size() units); with
// beyondLatinOnly, only its letters of other scripts than Latin, without blanks.
QStringView widerFormInto(QStringView text, QChar *buffer, bool beyondLatinOnly = false)
{
    qsizetype n = 0;
    const auto put = [&](char32_t c) {
        if (c == U' ') {
            if (n > 0 && buffer[n - 1] != u' ')
                buffer[n++] = u' ';
            return;
        }
        if (QChar::requiresSurrogates(c)) {
            buffer[n++] = QChar(QChar::highSurrogate(c));
            buffer[n++] = QChar(QChar::lowSurrogate(c));
        } else {
            buffer[n++] = QChar(char16_t(c));
        }
    };
    for (qsizetype k = 0; k < text.size(); ++k) {
        char32_t c = text[k].unicode();
        if (QChar::isHighSurrogate(c) && k + 1 < text.size() && text[k + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[k], text[k + 1]);
            ++k;
        }
        if (beyondLatinOnly && !isLetterBeyondLatin(c))
            continue;
        if (c < 0x80) {
            if (c == U' ' || (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z'))
                put(c);
            else if (c >= U'A' && c <= U'Z')
                put(c + 32);
            continue;
        }
        // The letter an accented one is made of: its canonical decomposition starts with it.
        if (QChar::decompositionTag(c) == QChar::Canonical) {
            const QString parts = QChar::decomposition(c);
            if (!parts.isEmpty())
                c = parts.at(0).isHighSurrogate() && parts.size() > 1
                    ? QChar::surrogateToUcs4(parts.at(0), parts.at(1))
                    : char32_t(parts.at(0).unicode());
        }
        const char32_t folded = QChar::toCaseFolded(c);
        // Nothing folds to a character of more units than its own, so the buffer holds it.
        if (QChar::isLetterOrNumber(folded)
            && QChar::requiresSurrogates(folded) == QChar::requiresSurrogates(c))
            put(folded);
    }
    while (n > 0 && buffer[n - 1] == u' ')
        --n;
    return QStringView(buffer, n);
}

} // namespace

namespace {

int scoreOf(QStringView sa, QStringView sb)
{
    if (sa == sb)
        return 100;
    if (sa.isEmpty() || sb.isEmpty())
        return 0;
    const int common = CountCommonChars(sa, sb, 0, sa.size() - 1, 0, sb.size() - 1);
    const double ratio = 2.0 * common / static_cast<double>(sa.size() + sb.size()) * 100.0;
    return static_cast<int>(numeric::roundHalfEven(ratio));
}

} // namespace

int GetSimilarity(const QString &a, const QString &b)
{
    const QStringView pa = comparedPart(QStringView(a));
    const QStringView pb = comparedPart(QStringView(b));
    const QString sa = SimplifyText(comparedPart(a), true);
    const QString sb = SimplifyText(comparedPart(b), true);
    const bool beyondLatin = hasLettersBeyondLatin(pa) || hasLettersBeyondLatin(pb);
    if (!beyondLatin && (sa != sb || (!dropsLetters(pa) && !dropsLetters(pb))))
        return scoreOf(sa, sb);
    QString bufferA(pa.size(), Qt::Uninitialized);
    QString bufferB(pb.size(), Qt::Uninitialized);
    const int wider = scoreOf(widerFormInto(pa, bufferA.data()), widerFormInto(pb, bufferB.data()));
    if (!beyondLatin)
        return wider;
    return std::min(wider, scoreOf(widerFormInto(pa, bufferA.data(), true),
                                   widerFormInto(pb, bufferB.data(), true)));
}

namespace {

// The steps of IsSimilarName write the names they change into these.
using NameBuffer = QVarLengthArray<QChar, 128>;

// roundHalfEven(2 * common / total * 100) >= threshold, the score GetSimilarity gives.  Off
// a tie the exact fraction 200 * common / total lies at least 1 / (2 * total) from the
// rounding edge, far beyond the error of the double, so integers decide it alike.
bool scoreReaches(qsizetype common, qsizetype total, int threshold)
{
    const qsizetype twice = 400 * common;
    const qsizetype edge = (2 * qsizetype(threshold) - 1) * total;
    if (twice != edge)
        return twice > edge;
    const double ratio = 2.0 * common / static_cast<double>(total) * 100.0;
    return static_cast<int>(numeric::roundHalfEven(ratio)) >= threshold;
}

// GetSimilarity(a, b) >= threshold for two different, non-empty simplified names.  The
// common characters never outnumber the shorter name, nor those the two share counted with
// repeats, so where even that count falls short the costly matching is skipped.
bool simplifiedReach(QStringView sa, QStringView sb, int threshold)
{
    const qsizetype total = sa.size() + sb.size();
    if (!scoreReaches(std::min(sa.size(), sb.size()), total, threshold))
        return false;
    // Simplified names hold only characters below U+0100; a wider form with others skips this
    // count.
    int counts[256] = {};
    bool small = true;
    for (QChar c : sa) {
        if (c.unicode() > 0xFF) {
            small = false;
            break;
        }
        ++counts[c.unicode()];
    }
    if (small) {
        int shared = 0;
        for (QChar c : sb) {
            if (c.unicode() > 0xFF) {
                small = false;
                break;
            }
            if (counts[c.unicode()] > 0) {
                --counts[c.unicode()];
                ++shared;
            }
        }
        if (small && !scoreReaches(shared, total, threshold))
            return false;
    }
    return scoreReaches(CountCommonChars(sa, sb, 0, sa.size() - 1, 0, sb.size() - 1), total,
                        threshold);
}

// GetSimilarity(a, b) >= threshold.
// latin: both names are known to hold no letter of another script than Latin.
bool similarityReaches(QStringView a, QStringView b, int threshold, bool latin = false)
{
    NameBuffer bufferA(a.size());
    NameBuffer bufferB(b.size());
    const auto reach = [threshold](QStringView x, QStringView y) {
        // A name that keeps nothing ("?", "...", "") is alike to no other: two of them would
        // otherwise score 100, and a title "?" would name every file without a title.
        if (x.isEmpty() || y.isEmpty())
            return false;
        if (x == y)
            return 100 >= threshold;
        return simplifiedReach(x, y, threshold);
    };
    const bool beyondLatin = !latin && (hasLettersBeyondLatin(a) || hasLettersBeyondLatin(b));
    if (!beyondLatin) {
        const QStringView sa = SimplifyTextInto(a, true, bufferA.data());
        const QStringView sb = SimplifyTextInto(b, true, bufferB.data());
        if (sa != sb || (!dropsLetters(a) && !dropsLetters(b)))
            return reach(sa, sb);
    }
    if (!reach(widerFormInto(a, bufferA.data()), widerFormInto(b, bufferB.data())))
        return false;
    return !beyondLatin
        || reach(widerFormInto(a, bufferA.data(), true), widerFormInto(b, bufferB.data(), true));
}

// What IsSimilarName looks for in a name, found in one pass.  A plain name holds only ASCII
// letters and digits and ä ö ü: it has no article, bracket part, comma or '&' to take off,
// and simplifying it keeps every character.
struct NameMarks
{
    bool plain = true;
    bool latin = true; // no character beyond ASCII and ä ö ü
    bool ampersand = false;
    bool bracket = false;
    bool comma = false;
};

NameMarks marksOf(QStringView s)
{
    NameMarks m;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')
            || u == 0xE4 || u == 0xF6 || u == 0xFC)
            continue;
        m.plain = false;
        if (u >= 0x80)
            m.latin = false;
        if (u == u'&')
            m.ampersand = true;
        else if (u == u'(')
            m.bracket = true;
        else if (u == u',')
            m.comma = true;
    }
    return m;
}

// Every '&' of the name spelled out as " and ".
QStringView spellOutAnd(QStringView s, NameBuffer &buffer)
{
    const QStringView word(u" and ");
    buffer.clear();
    for (QChar c : s) {
        if (c == u'&')
            buffer.append(word.data(), word.size());
        else
            buffer.append(c);
    }
    return QStringView(buffer.data(), buffer.size());
}

// Swaps "Last, First" into "FirstLast", as the retry of IsSimilarName wants it.
QStringView swapAtComma(QStringView s, qsizetype comma, NameBuffer &buffer)
{
    const QStringView first = s.mid(comma + 1);
    buffer.resize(s.size() - 1);
    std::copy(first.begin(), first.end(), buffer.data());
    std::copy(s.begin(), s.begin() + comma, buffer.data() + first.size());
    return QStringView(buffer.data(), buffer.size());
}

} // namespace

namespace {

// The numbers of a name, in order, as values: runs of digits ("01" is 1) and Roman numerals
// from II to XX standing as words ("IV" is 4; "I" is a word).  A four-digit year and what
// stands in brackets say which edition or when, not which album: "Time (2011 Remaster)" is
// "Time".  Where skip is given, the name without its numbers is written to it.
using NumberList = QVarLengthArray<qint64, 4>;

int romanValue(QStringView word)
{
    static const char *const numerals[] = {"ii",   "iii",  "iv",  "v",   "vi",    "vii",  "viii",
                                           "ix",   "x",    "xi",  "xii", "xiii",  "xiv",  "xv",
                                           "xvi",  "xvii", "xviii", "xix", "xx"};
    if (word.size() > 5)
        return 0;
    for (int k = 0; k < int(std::size(numerals)); ++k) {
        const QLatin1StringView numeral(numerals[k]);
        if (word.compare(numeral, Qt::CaseInsensitive) == 0)
            return k + 2;
    }
    return 0;
}

bool isYearRun(QStringView name, qsizetype from, qsizetype to)
{
    if (to - from != 4)
        return false;
    int value = 0;
    for (qsizetype k = from; k < to; ++k)
        value = value * 10 + name[k].digitValue();
    return value >= 1900 && value <= 2099;
}

// Where the run of digits that starts at from ends.  With joined, digits split by one "/" or
// "-" are one run: a file manager drops the "/" of "3/5" and a name may write "1-800" for
// "1 800", so "3/5", "3-5" and "35" are one number; a year keeps its separator ("1967-1970").
qsizetype digitRunEnd(QStringView name, qsizetype from, bool joined)
{
    qsizetype end = from;
    while (end < name.size() && name[end].isDigit())
        ++end;
    while (joined && end + 1 < name.size() && (name[end] == u'/' || name[end] == u'-')
           && name[end + 1].isDigit()) {
        qsizetype next = end + 1;
        while (next < name.size() && name[next].isDigit())
            ++next;
        if (isYearRun(name, from, end) || isYearRun(name, end + 1, next))
            break;
        end = next;
    }
    return end;
}

// In a name (not a key, whose blanks are gone) digits that are part of a word ("U2", "MP3",
// "2Pac") are its letters, not a number.  joined reads "3/5" as 35 (digitRunEnd).
NumberList numbersOf(QStringView name, QString *skip = nullptr, bool wordsOnly = false, bool joined = false)
{
    NumberList numbers;
    int depth = 0;
    qsizetype k = 0;
    while (k < name.size()) {
        const QChar c = name[k];
        if (c == u'(' || c == u'[' || c == u'{') {
            ++depth;
        } else if (c == u')' || c == u']' || c == u'}') {
            depth = std::max(0, depth - 1);
        } else if (c.isDigit()) {
            const qsizetype end = digitRunEnd(name, k, joined);
            // Past 18 digits the value only has to tell runs apart: unsigned arithmetic wraps
            // where a signed value would overflow.
            quint64 digits = 0;
            for (qsizetype d = k; d < end; ++d) {
                if (name[d].isDigit())
                    digits = digits * 10 + quint64(name[d].digitValue());
            }
            const qint64 value = qint64(digits & ((quint64(1) << 62) - 1));
            const bool year = isYearRun(name, k, end);
            const bool inWord = wordsOnly
                && ((k > 0 && name[k - 1].isLetter()) || (end < name.size() && name[end].isLetter()));
            if (depth == 0 && !year && !inWord) {
                numbers.append(value);
                if (skip)
                    skip->append(u' ');
            } else if (skip) {
                skip->append(name.mid(k, end - k));
            }
            k = end;
            continue;
        } else if (c.isLetter()) {
            qsizetype end = k;
            while (end < name.size() && name[end].isLetter())
                ++end;
            const int roman = depth == 0 ? romanValue(name.mid(k, end - k)) : 0;
            if (roman > 0)
                numbers.append(roman);
            if (skip)
                skip->append(roman > 0 ? QStringView(u" ") : name.mid(k, end - k));
            k = end;
            continue;
        }
        if (skip)
            skip->append(c);
        ++k;
    }
    return numbers;
}

// A quick look for anything numbersOf could count.
bool mayHoldNumber(QStringView name)
{
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (c.isDigit() || u == u'i' || u == u'I' || u == u'v' || u == u'V' || u == u'x' || u == u'X')
            return true;
    }
    return false;
}

bool numbersDiffer(QStringView a, QStringView b, bool wordsOnly = false)
{
    // Most names compared are equal (every file of an album against its album's name).
    if (a == b || (!mayHoldNumber(a) && !mayHoldNumber(b)))
        return false;
    return numbersOf(a, nullptr, wordsOnly, true) != numbersOf(b, nullptr, wordsOnly, true);
}

// True when own holds fewer numbers than found, all of them found's in their order: numbers
// lost, none changed ("D.C.B.A." of "D.C.B.A.-25", never "Part 2" of "Part 1").  A cut at a
// hyphen loses what stood before it: "800 Nowhere" of "1-800 Nowhere" lost the 1, so the
// runs are counted as written.
bool numbersLost(QStringView own, QStringView found)
{
    const NumberList mine = numbersOf(own, nullptr, true);
    const NumberList theirs = numbersOf(found, nullptr, true);
    if (mine.size() >= theirs.size())
        return false;
    qsizetype k = 0;
    for (const qint64 n : theirs) {
        if (k < mine.size() && mine[k] == n)
            ++k;
    }
    return k == mine.size();
}

} // namespace

bool NamesDifferInNumber(const QString &a, const QString &b)
{
    return numbersDiffer(a, b, true);
}

int similarityThreshold(qsizetype longerLength, bool strict)
{
    if (strict)
        return 90;
    if (longerLength >= 50)
        return 55;
    const auto curve = [](qsizetype length) {
        const double l = static_cast<double>(length);
        return static_cast<int>(numeric::roundHalfEven(0.01075 * l * l - 1.27737 * l + 92.0));
    };
    // Worked out once for the lengths below 50: every name comparison asks for one.
    static const std::array<int, 50> table = [&curve] {
        std::array<int, 50> t {};
        for (qsizetype l = 0; l < 50; ++l)
            t[l] = curve(l);
        return t;
    }();
    return longerLength >= 0 ? table[longerLength] : curve(longerLength);
}

namespace {

bool similarLetters(const QString &aName, const QString &bName, bool strict)
{
    // Equal names come out of every step below equal, scoring 100 against a threshold of at
    // most 92.
    if (aName == bName)
        return true;
    const QStringView a0 = comparedPart(QStringView(aName));
    const QStringView b0 = comparedPart(QStringView(bName));
    if (a0 == b0)
        return true;
    const NameMarks marksA = marksOf(a0);
    const NameMarks marksB = marksOf(b0);
    // Database keys and single words: no step below changes them, and as simplifying keeps
    // their length the shorter one bounds the score before anything is copied.
    if (marksA.plain && marksB.plain) {
        const int threshold = similarityThreshold(std::max(a0.size(), b0.size()), strict);
        return scoreReaches(std::min(a0.size(), b0.size()), a0.size() + b0.size(), threshold)
            && similarityReaches(a0, b0, threshold, true);
    }
    // The names are only read here: every changed form is written on the stack.  A step is
    // skipped where the name lacks the character it looks for, as it would change nothing.
    NameBuffer andA, andB;
    QStringView a = marksA.ampersand ? spellOutAnd(a0, andA) : QStringView(a0);
    QStringView b = marksB.ampersand ? spellOutAnd(b0, andB) : QStringView(b0);
    QStringView article;
    a = SplitArticleView(a, article);
    b = SplitArticleView(b, article);

    NameBuffer bracketA, bracketB;
    if (marksA.bracket || marksB.bracket) {
        const qsizetype d = std::abs(a.size() - b.size());
        bracketA.resize(a.size());
        bracketB.resize(b.size());
        const QStringView a2 = RemoveBracketPartInto(a, bracketA.data());
        const QStringView b2 = RemoveBracketPartInto(b, bracketB.data());
        if (std::abs(a2.size() - b2.size()) < d) {
            a = a2;
            b = b2;
        }
    }

    const int threshold = similarityThreshold(std::max(a.size(), b.size()), strict);
    const bool latin = marksA.latin && marksB.latin;
    if (similarityReaches(a, b, threshold, latin))
        return true;
    NameBuffer swapped;
    const qsizetype commaA = marksA.comma ? a.indexOf(u',') : -1;
    const qsizetype commaB = marksB.comma && commaA < 0 ? b.indexOf(u',') : -1;
    if (commaA >= 0)
        a = swapAtComma(a, commaA, swapped);
    else if (commaB >= 0)
        b = swapAtComma(b, commaB, swapped);
    else
        return false;
    return similarityReaches(a, b, threshold, latin);
}

} // namespace

bool IsSimilarName(const QString &aName, const QString &bName, bool strict)
{
    // "Greatest Hits" and "Greatest Hits II", "Part 1" and "Part 2" are other albums and
    // other tracks however alike their letters.  Few names are alike: their numbers are
    // looked at last.
    return similarLetters(aName, bName, strict)
           && !numbersDiffer(comparedPart(QStringView(aName)), comparedPart(QStringView(bName)), true);
}

bool IsSimilarKey(QStringView a, QStringView b)
{
    if (a == b)
        return true;
    // A key is its own simplified form, and an empty one scores 0.
    if (a.isEmpty() || b.isEmpty())
        return false;
    return simplifiedReach(comparedPart(a), comparedPart(b), similarityThreshold(0, true))
           && !numbersDiffer(comparedPart(a), comparedPart(b));
}

namespace {

// An article that the comma style writes after a name ("Beatles, The", "Tribe Called Quest, A").
bool isArticle(QStringView word)
{
    static const std::u16string_view articles[] = {u"the", u"der", u"die", u"das", u"a", u"an"};
    return std::any_of(std::begin(articles), std::end(articles), [word](std::u16string_view a) {
        if (qsizetype(a.size()) != word.size())
            return false;
        for (qsizetype k = 0; k < word.size(); ++k) {
            char16_t u = word[k].unicode();
            if (u >= u'A' && u <= u'Z')
                u = char16_t(u + 32);
            if (u != a[size_t(k)])
                return false;
        }
        return true;
    });
}

using numeric::blanksTrimmed;

// Keys are written into stack buffers: the add job asks for those of every track of an album
// for each of its files.
using KeyBuffer = QVarLengthArray<QChar, 256>;
constexpr QChar kAnd[] = {u'a', u'n', u'd'};

void appendFolded(KeyBuffer &key, char32_t c)
{
    if (c < 0x80) {
        if ((c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z'))
            key.append(QChar(char16_t(c)));
        else if (c >= U'A' && c <= U'Z')
            key.append(QChar(char16_t(c + 32)));
        else if (c == U'&')
            key.append(kAnd, 3);
        return;
    }
    // Accents come apart from their letters in the compatibility decomposition.
    if (QChar::isMark(c) || !QChar::isLetterOrNumber(c))
        return;
    const char32_t folded = QChar::toCaseFolded(c);
    if (QChar::requiresSurrogates(folded)) {
        key.append(QChar(QChar::highSurrogate(folded)));
        key.append(QChar(QChar::lowSurrogate(folded)));
    } else {
        key.append(QChar(char16_t(folded)));
    }
}

// Appends the key of name to key.
void appendNameKey(QStringView name, KeyBuffer &key)
{
    QStringView s = blanksTrimmed(name);
    // "Beatles, The" as the comma style writes an artist is "The Beatles".
    QString moved;
    const qsizetype comma = s.lastIndexOf(u',');
    if (comma > 0 && isArticle(blanksTrimmed(s.mid(comma + 1)))) {
        moved = blanksTrimmed(s.mid(comma + 1)).toString() + u' ' + s.first(comma).toString();
        s = moved;
    }
    if (s.size() > 4 && s.first(3).compare(u"the", Qt::CaseInsensitive) == 0 && !s[3].isLetterOrNumber())
        s = s.mid(4);

    const bool ascii = std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
    const QString decomposed = ascii ? QString() : s.toString().normalized(QString::NormalizationForm_KD);
    const QStringView text = ascii ? s : QStringView(decomposed);
    for (qsizetype k = 0; k < text.size(); ++k) {
        char32_t c = text[k].unicode();
        if (QChar::isHighSurrogate(c) && k + 1 < text.size() && text[k + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[k], text[k + 1]);
            ++k;
        }
        appendFolded(key, c);
    }
}

// Two keys of names: equal names are the same, and names without a letter or digit only where
// they read alike.
bool sameKeys(QStringView keyA, QStringView keyB, QStringView a, QStringView b)
{
    if (keyA.isEmpty() || keyB.isEmpty()) {
        const QStringView textA = blanksTrimmed(a);
        return keyA.isEmpty() && keyB.isEmpty() && !textA.isEmpty() && textA == blanksTrimmed(b);
    }
    return keyA == keyB;
}

QStringView viewOf(const KeyBuffer &key)
{
    return QStringView(key.constData(), key.size());
}

} // namespace

QString NameKey(const QString &name)
{
    KeyBuffer key;
    appendNameKey(name, key);
    return viewOf(key).toString();
}

bool IsSameName(const QString &a, const QString &b)
{
    KeyBuffer keyA, keyB;
    appendNameKey(a, keyA);
    appendNameKey(b, keyB);
    return sameKeys(viewOf(keyA), viewOf(keyB), a, b) && !numbersDiffer(a, b, true);
}

NameRelation RelationOfNames(const QString &found, const QString &own)
{
    if (IsSameName(found, own))
        return NameRelation::Same;
    if (IsSimilarName(found, own, false))
        return NameRelation::Related;
    // Equal but for a number: another release of the same family ("Greatest Hits II").
    if (numbersDiffer(found, own, true)) {
        QString foundBare, ownBare;
        numbersOf(found, &foundBare, true, true);
        numbersOf(own, &ownBare, true, true);
        // Names that are only their numbers ("2112") have no family.
        if (NameKey(foundBare).isEmpty() || NameKey(ownBare).isEmpty())
            return NameRelation::Other;
        if (IsSameName(foundBare, ownBare) || IsSimilarName(foundBare, ownBare, false))
            return NameRelation::Related;
    }
    return NameRelation::Other;
}

namespace {

using TrackList = QVarLengthArray<int, 8>;

// A title without its blanks, case folded.
QString withoutBlanksFolded(const QString &title)
{
    QString out;
    out.reserve(title.size());
    for (const QChar c : title) {
        if (!c.isSpace())
            out.append(c);
    }
    return out.toCaseFolded();
}

// Of several tracks that the title names, the only one whose title is the file's but for case
// and blanks ("In the Flesh" among "In the Flesh?" and "In the Flesh"), or 0.
int equalTitleTrack(const AlbumRecord &album, const QString &title, const TrackList &named)
{
    const QString plain = withoutBlanksFolded(title);
    int found = 0;
    for (const int n : named) {
        if (withoutBlanksFolded(album.Titles[n - 1]) != plain)
            continue;
        if (found != 0)
            return 0;
        found = n;
    }
    return found;
}

// The 1-based numbers of the album's tracks that the title names: those of the file's own
// title when there are any, else the first similar one and every later one of its name.
TrackList namedTracks(const AlbumRecord &album, const QString &title)
{
    // A record whose count and titles disagree is read as far as both go.
    const int count = static_cast<int>(std::min<qsizetype>(album.TrackCount, album.Titles.size()));
    // The keys of the titles one after another, track i's from starts[i] to starts[i + 1].
    KeyBuffer keys;
    QVarLengthArray<qsizetype, 64> starts;
    for (int i = 0; i < count; ++i) {
        starts.append(keys.size());
        appendNameKey(album.Titles[i], keys);
    }
    starts.append(keys.size());
    const auto keyOf = [&](int i) { return viewOf(keys).mid(starts[i], starts[i + 1] - starts[i]); };

    // "Intro (Reprise)" is similar to "Intro" and "Part 10" to "Part 1": the tracks that carry
    // the file's own title come before an earlier one that is merely similar.  All letters
    // count: titles in Cyrillic or Greek are not alike for sharing a "(Live)".
    TrackList named;
    KeyBuffer titleKey;
    appendNameKey(title, titleKey);
    for (int i = 0; i < count; ++i) {
        if (sameKeys(viewOf(titleKey), keyOf(i), title, album.Titles[i]))
            named.append(i + 1);
    }
    for (int i = 0; i < count && named.isEmpty(); ++i) {
        if (!IsSimilarName(title, album.Titles[i], false))
            continue;
        // The first similar track, and any later one of the same name.
        named.append(i + 1);
        for (int j = i + 1; j < count; ++j) {
            if (sameKeys(keyOf(i), keyOf(j), album.Titles[i], album.Titles[j])
                && IsSimilarName(title, album.Titles[j], false))
                named.append(j + 1);
        }
    }
    return named;
}

// Where the album's media lie in its track list: the first track of each (0-based) and the end.
QVarLengthArray<int, 8> mediumStarts(const AlbumRecord &album)
{
    const int count = static_cast<int>(std::min<qsizetype>(album.TrackCount, album.Titles.size()));
    QVarLengthArray<int, 8> starts;
    int at = 0;
    for (const int n : album.MediumTrackCounts) {
        starts.append(at);
        at = std::min(count, at + std::max(n, 0));
    }
    starts.append(at);
    return starts;
}

// True when more than one medium holds tracks: a track number alone then names a track of
// each of them.
bool hasSeveralMedia(const AlbumRecord &album)
{
    return std::count_if(album.MediumTrackCounts.begin(), album.MediumTrackCounts.end(),
                         [](int n) { return n > 0; })
           > 1;
}

// The track of a release of several media for a file whose disc is not known: only its title
// names it.  position is the track's number on its medium.
int findOnAnyMedium(const AlbumRecord &album, const QString &title, int trackNo, bool &numberSure,
                    int &position)
{
    numberSure = true;
    position = 0;
    const TrackList named = namedTracks(album, title);
    if (named.isEmpty())
        return 0;
    const QVarLengthArray<int, 8> starts = mediumStarts(album);
    const auto positionOf = [&](int n) {
        int m = 0;
        while (m + 2 < starts.size() && n > starts[m + 1])
            ++m;
        return n - starts[m];
    };
    if (named.size() == 1) {
        position = positionOf(named.first());
        return named.first();
    }
    // A title the release holds twice: the file's own number tells which, on whatever medium.
    for (const int n : named) {
        if (positionOf(n) == trackNo) {
            position = trackNo;
            return n;
        }
    }
    // Else the one title equal to the file's; its number is sure only where the file has none.
    numberSure = false;
    if (const int equal = equalTitleTrack(album, title, named)) {
        numberSure = trackNo < 1;
        position = positionOf(equal);
        return equal;
    }
    return named.first();
}

// The runs of digits of a name as written, those split by "/" or "-" joined ("3/5" gives "35").
QStringList digitRunsOf(QStringView name)
{
    QStringList runs;
    qsizetype k = 0;
    while (k < name.size()) {
        if (!name[k].isDigit()) {
            ++k;
            continue;
        }
        const qsizetype end = digitRunEnd(name, k, true);
        QString run;
        for (qsizetype d = k; d < end; ++d) {
            if (name[d].isDigit())
                run.append(name[d]);
        }
        runs << run;
        k = end;
    }
    return runs;
}

bool startsWithDigit(QStringView text)
{
    qsizetype k = 0;
    while (k < text.size() && text[k] == u' ')
        ++k;
    return k < text.size() && text[k].isDigit();
}

// found begins with the digits the name's track took, and the file's own digits follow them:
// "35 of a Mile in 10 Seconds" read as track 35 and "Of a Mile in 10 Seconds", or "3-5 of a
// Mile…" as track 3 and "5 of a Mile…", both name "3/5 of a Mile in 10 Seconds"; "19-2000"
// read as track 19 and "2000" names "19-2000".
bool beginsWithTheTrackDigits(QStringView found, QStringView title, int trackNo)
{
    if (!startsWithDigit(found))
        return false;
    const QStringList theirs = digitRunsOf(found);
    const QStringList mine = digitRunsOf(title);
    const QString taken = QString::number(trackNo);
    return !theirs.isEmpty() && theirs.first().startsWith(taken) && mine.size() <= theirs.size()
        && theirs.join(QString()) == taken + mine.join(QString());
}

bool hasLetter(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// The number of the one track whose title is the file's title with the file's track number
// put back into it ("3/5 of a Mile" for "5 of a Mile" as track 3, or for "Of a Mile" as track
// 35; "19-2000" for "2000" as track 19), or 0.  The letters of the two are alike; a title of
// digits alone is put back only into one without letters.
int titleThatLostTheTrackNumber(const AlbumRecord &album, const QString &title, int trackNo, int count)
{
    const int titleClass = ClassifyText(title, ContextStrict);
    if (titleClass != TextClassText && titleClass != TextClassNumber)
        return 0;
    const bool text = titleClass == TextClassText;
    const NumberList mine = numbersOf(title, nullptr, true);
    int found = 0;
    for (int n = 1; n <= count; ++n) {
        const QString &theirTitle = album.Titles[n - 1];
        bool fits = false;
        if (text) {
            const NumberList theirs = numbersOf(theirTitle, nullptr, true);
            for (qsizetype k = 0; k < theirs.size() && !fits && theirs.size() == mine.size() + 1; ++k) {
                if (theirs[k] != trackNo)
                    continue;
                NumberList rest = theirs;
                rest.remove(k);
                fits = rest == mine;
            }
        }
        fits = fits || beginsWithTheTrackDigits(theirTitle, title, trackNo);
        if (!fits)
            continue;
        if (text ? RelationOfNames(theirTitle, title) != NameRelation::Related : hasLetter(theirTitle))
            continue;
        if (found != 0)
            return 0;
        found = n;
    }
    return found;
}

// The file's own title, case and blanks aside, is a track title of the album: the titles then
// vouch for a release whose name is only related to the file's.
bool holdsOwnTitle(const AlbumRecord &album, const QString &title)
{
    const QString own = withoutBlanksFolded(title);
    if (own.isEmpty())
        return false;
    return std::any_of(album.Titles.cbegin(), album.Titles.cend(),
                       [&](const QString &t) { return withoutBlanksFolded(t) == own; });
}

} // namespace

int FindAlbumTrack(const AlbumRecord &album, const QString &title, int trackNo)
{
    bool numberSure = true;
    return FindAlbumTrack(album, title, trackNo, numberSure);
}

int FindAlbumTrack(const AlbumRecord &album, const QString &title, int trackNo, bool &numberSure)
{
    numberSure = true;
    const int count = static_cast<int>(std::min<qsizetype>(album.TrackCount, album.Titles.size()));
    const TrackList named = namedTracks(album, title);
    if (named.isEmpty()) {
        if (trackNo < 1)
            return 0;
        // "3-5 of a Mile in 10 Seconds" read as track 3 with the title "5 of a Mile in 10
        // Seconds": the one title that holds the file's number where the name lost it is the
        // track, at its own place.
        if (const int took = titleThatLostTheTrackNumber(album, title, trackNo, count))
            return took;
        if (trackNo > count)
            return 0;
        if (ClassifyText(title, ContextStrict) != TextClassText)
            return trackNo;
        // A name cut at a hyphen loses a number of its title ("07 - D.C.B.A.-25.mp3" gives
        // "D.C.B.A."): a title equal but for a number names only the track of the file's own
        // number.
        if (numbersLost(title, album.Titles[trackNo - 1])
            && RelationOfNames(album.Titles[trackNo - 1], title) == NameRelation::Related)
            return trackNo;
        return 0;
    }
    // A title the album holds twice: the file's own number tells which; it is never replaced
    // by the number of the other.
    if (named.size() == 1)
        return named.first();
    if (named.contains(trackNo))
        return trackNo;
    // Else the one title equal to the file's before those merely alike; where the file has a
    // number of its own that names neither, the file keeps it.
    numberSure = false;
    if (const int equal = equalTitleTrack(album, title, named)) {
        numberSure = trackNo < 1;
        return equal;
    }
    return named.first();
}

TagRecord GetAlbumTrackTag(AlbumRecord &album, const QString &title, int trackNo, int kind, int discNo)
{
    TagRecord tag;
    if (!album.Valid)
        return tag;
    bool numberSure = true;
    int n = 0;        // 1-based in the album's whole track list
    int position = 0; // the track's number on its medium
    const QVarLengthArray<int, 8> starts = mediumStarts(album);
    if (!hasSeveralMedia(album)) {
        // The file of disc 2 may have found a record of disc 1 alone: its number names nothing
        // there, unless the release says that its tracks are that disc's.
        const bool numberNames = discNo < 2
                                 || (discNo <= album.MediumTrackCounts.size()
                                     && album.MediumTrackCounts[discNo - 1] > 0);
        n = position = FindAlbumTrack(album, title, numberNames ? trackNo : 0, numberSure);
        // The built-in database lists every disc of a release in one run: a track's place
        // there is not its number on a second disc, so the file keeps its own.  Another
        // source's record may be that disc's own, or the whole set's: its place stands only
        // where the file has no number or the same one.
        if (!numberNames && (kind == LookupKind::BuiltIn || (trackNo >= 1 && position != trackNo)))
            numberSure = false;
    } else if (discNo >= 1 && discNo < starts.size()) {
        // The file's disc is known: its medium's tracks alone, numbered from 1.
        AlbumRecord medium;
        const int first = starts[discNo - 1];
        medium.Titles = album.Titles.mid(first, starts[discNo] - first);
        medium.TrackCount = int(medium.Titles.size());
        position = FindAlbumTrack(medium, title, trackNo, numberSure);
        n = position > 0 ? first + position : 0;
    } else {
        n = findOnAnyMedium(album, title, trackNo, numberSure, position);
    }
    if (n == 0)
        return tag;
    if ((kind == LookupKind::MusicBrainz || kind == LookupKind::BuiltIn)
        && album.ReleaseFlags == ReleaseFlag::Single && MarkSingles)
        album.Album = QStringLiteral("(single)");
    tag.Artist = album.Artist;
    tag.Album = album.Album;
    tag.Title = album.Titles[n - 1];
    if (numberSure)
        tag.Track = FormatTrackNumber(QString::number(position), TrackNumberForm);
    tag.Year = album.Year;
    tag.Genre = album.Genre;
    tag.NotSure = album.Related && !holdsOwnTitle(album, title);
    return tag;
}
