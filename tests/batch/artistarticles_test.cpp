// Artist article unification over a list of artists, and through the add job's file list.
#include "batch/artistarticles.h"

#include <QStringList>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The artists after unification; a renamed entry shows the name handed over (before the case
// rules), an untouched one keeps its text.
QStringList unify(const QStringList &artists, int style, QList<int> *renamed = nullptr)
{
    QStringList out = artists;
    batch::UnifyArtistArticles(
        qint32(artists.size()), [&](qint32 i) { return artists[i]; },
        [&](qint32 i, const QString &name) {
            out[i] = name;
            if (renamed)
                *renamed << i;
        },
        style);
    return out;
}

TEST(ArtistArticles, TheListedCases)
{
    struct Case {
        const char *what;
        QStringList artists;
        int style;
        QStringList expected;
    } cases[] = {
        {"article in front", {"The Cure", "Cure", "cure"}, 0, {"The Cure", "The cure", "The cure"}},
        {"article behind", {"The Cure", "Cure", "cure"}, 1, {"cure, The", "cure, The", "cure, The"}},
        {"alone", {"Cure"}, 0, {"Cure"}},
        // The article found stays: 'Die' is not turned into 'The'.
        {"comma article kept", {"Cure, Die", "Cure"}, 0, {"Die cure", "Die cure"}},
        {"comma article kept, style 1", {"Cure, Die", "Cure"}, 1, {"Cure, Die", "cure, Die"}},
        {"comma name to natural", {"Smith, John", "John Smith"}, 0, {"john smith", "John Smith"}},
        {"natural name to comma", {"Smith, John", "John Smith"}, 1, {"Smith, John", "smith, john"}},
        {"empty artist", {"", "  ", "The Cure"}, 0, {"", "  ", "The Cure"}},
        {"case and blanks only", {" the cure ", "THE CURE"}, 0, {" the cure ", "THE CURE"}},
        {"different names", {"Cure", "Curve", "The Who"}, 0, {"Cure", "Curve", "The Who"}},
        {"first article in the list wins", {"Band", "Band, Der", "The Band"}, 0,
         {"Der band", "Der Band", "The Band"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QList<int> renamed;
        const QStringList got = unify(c.artists, c.style, &renamed);
        for (qsizetype i = 0; i < c.artists.size(); ++i) {
            // Compare as the case rules will: what matters is the name, and whether it changed.
            EXPECT_EQ(got[i].toLower(), c.expected[i].toLower()) << i;
            EXPECT_EQ(renamed.contains(int(i)), got[i] != c.artists[i]) << i;
        }
    }
    // The first of 'The Cure', 'Cure', 'cure' is left alone.
    QList<int> renamed;
    unify({"The Cure", "Cure", "cure"}, 0, &renamed);
    std::sort(renamed.begin(), renamed.end());
    EXPECT_EQ(renamed, (QList<int>{1, 2}));
}

TEST(ArtistArticles, SortAndRangeSearch)
{
    QVector<batch::ArticleKey> keys;
    const QStringList k = {"m", "b", "z", "b", "a", "m", "m", "c"};
    for (qsizetype i = 0; i < k.size(); ++i) {
        batch::ArticleKey a;
        a.Key = k[i];
        a.Index = qint32(i);
        keys << a;
    }
    batch::SortArticleKeys(keys, 0, qint32(keys.size()) - 1);
    for (qsizetype i = 1; i < keys.size(); ++i)
        EXPECT_LE(keys[i - 1].Key, keys[i].Key);
    qint32 first, last;
    batch::FindArticleKeyRange(keys, qint32(keys.size()), "m", first, last);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 6);
    batch::FindArticleKeyRange(keys, qint32(keys.size()), "d", first, last);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
    batch::FindArticleKeyRange(keys, qint32(keys.size()), " ", first, last);
    EXPECT_EQ(first, -1);
    batch::FindArticleKeyRange(keys, 0, "m", first, last);
    EXPECT_EQ(first, -1);
}

} // namespace
