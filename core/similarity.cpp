#include "core/similarity.h"

#include "core/namepieces.h"
#include "core/settings.h"
#include "core/textnorm.h"
#include "platform/numeric.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

struct Range
{
    qsizetype aFirst, aLast, bFirst, bLast;
};

// Swaps "Last, First" into "FirstLast", as the retry of IsSimilarName wants it.
QString swapAtComma(const QString &s)
{
    const qsizetype comma = s.indexOf(u',');
    return s.mid(comma + 1) + s.left(comma);
}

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
    std::vector<int> run(static_cast<size_t>((rows + 1) * (cols + 1)), 0);
    auto at = [cols](qsizetype r, qsizetype c) { return static_cast<size_t>(r * (cols + 1) + c); };
    for (qsizetype r = rows - 1; r >= 0; --r) {
        for (qsizetype c = cols - 1; c >= 0; --c) {
            if (a[aFirst + r] == b[bFirst + c])
                run[at(r, c)] = run[at(r + 1, c + 1)] + 1;
        }
    }

    int total = 0;
    std::vector<Range> pending {{aFirst, aLast, bFirst, bLast}};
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

int GetSimilarity(const QString &a, const QString &b)
{
    const QString sa = SimplifyText(a, true);
    const QString sb = SimplifyText(b, true);
    if (sa == sb)
        return 100;
    if (sa.isEmpty() || sb.isEmpty())
        return 0;
    const int common = CountCommonChars(sa, sb, 0, sa.size() - 1, 0, sb.size() - 1);
    const double ratio = 2.0 * common / static_cast<double>(sa.size() + sb.size()) * 100.0;
    return static_cast<int>(numeric::roundHalfEven(ratio));
}

namespace {

// GetSimilarity(a, b) >= threshold.  The common characters never outnumber those the two
// simplified names share counted with repeats, so where even that count falls short the
// costly matching is skipped.
bool similarityReaches(const QString &a, const QString &b, int threshold)
{
    // Simplified on the stack: every piece of a name is compared with every tag value.
    QVarLengthArray<QChar, 128> bufferA(a.size());
    QVarLengthArray<QChar, 128> bufferB(b.size());
    const QStringView sa = SimplifyTextInto(a, true, bufferA.data());
    const QStringView sb = SimplifyTextInto(b, true, bufferB.data());
    if (sa == sb)
        return 100 >= threshold;
    if (sa.isEmpty() || sb.isEmpty())
        return 0 >= threshold;
    const auto score = [&](int common) {
        const double ratio = 2.0 * common / static_cast<double>(sa.size() + sb.size()) * 100.0;
        return static_cast<int>(numeric::roundHalfEven(ratio));
    };
    // Simplified names hold only characters below U+0100.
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
        if (small && score(shared) < threshold)
            return false;
    }
    return score(CountCommonChars(sa, sb, 0, sa.size() - 1, 0, sb.size() - 1)) >= threshold;
}

} // namespace

int similarityThreshold(qsizetype longerLength, bool strict)
{
    if (strict)
        return 90;
    if (longerLength >= 50)
        return 55;
    const double l = static_cast<double>(longerLength);
    return static_cast<int>(numeric::roundHalfEven(0.01075 * l * l - 1.27737 * l + 92.0));
}

bool IsSimilarName(const QString &a0, const QString &b0, bool strict)
{
    // Equal names come out of every step below equal, scoring 100 against a threshold of at
    // most 92.
    if (a0 == b0)
        return true;
    QString a = a0;
    QString b = b0;
    if (a.contains(u'&'))
        a.replace(u'&', QStringLiteral(" and "));
    if (b.contains(u'&'))
        b.replace(u'&', QStringLiteral(" and "));
    QString article;
    a = SplitArticle(a, article);
    b = SplitArticle(b, article);

    const qsizetype d = std::abs(a.size() - b.size());
    const QString a2 = RemoveBracketPart(a);
    const QString b2 = RemoveBracketPart(b);
    if (std::abs(a2.size() - b2.size()) < d) {
        a = a2;
        b = b2;
    }

    const int threshold = similarityThreshold(std::max(a.size(), b.size()), strict);
    if (similarityReaches(a, b, threshold))
        return true;
    if (a.contains(u','))
        a = swapAtComma(a);
    else if (b.contains(u','))
        b = swapAtComma(b);
    else
        return false;
    return similarityReaches(a, b, threshold);
}

int FindAlbumTrack(const AlbumRecord &album, const QString &title, int trackNo)
{
    // A record whose count and titles disagree is read as far as both go.
    const int count = static_cast<int>(std::min<qsizetype>(album.TrackCount, album.Titles.size()));
    for (int i = 0; i < count; ++i) {
        if (IsSimilarName(title, album.Titles[i], false))
            return i + 1;
    }
    if (ClassifyText(title, ContextStrict) != TextClassText && trackNo >= 1 && trackNo <= count)
        return trackNo;
    return 0;
}

TagRecord GetAlbumTrackTag(AlbumRecord &album, const QString &title, int trackNo, int kind)
{
    TagRecord tag;
    if (!album.Valid)
        return tag;
    const int n = FindAlbumTrack(album, title, trackNo);
    if (n == 0)
        return tag;
    if ((kind == LookupKind::MusicBrainz || kind == LookupKind::BuiltIn)
        && album.ReleaseFlags == ReleaseFlag::Single && MarkSingles)
        album.Album = QStringLiteral("(single)");
    tag.Artist = album.Artist;
    tag.Album = album.Album;
    tag.Title = album.Titles[n - 1];
    tag.Track = FormatTrackNumber(QString::number(n), TrackNumberForm);
    tag.Year = album.Year;
    tag.Genre = album.Genre;
    return tag;
}
