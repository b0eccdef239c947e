// Artist article unification over a list of artists, and through the add job's file list.
#include "batch/artistarticles.h"

#include "core/names/textnorm.h"
#include "platform/asciichars.h"
#include "platform/numeric.h"

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The artists after unification; a renamed entry shows the name handed over (before the case
// rules), an untouched one keeps its text.
QStringList unify(const QStringList &artists, int style, QList<int> *renamed = nullptr)
{
    // Starts as a copy so entries the unification never renames keep their exact text, blanks and
    // case included; the setter below overwrites only the indexes it is called with.
    QStringList out = artists;
    // The unification reads each artist through the getter and reports each new name through the
    // setter, with style 0 putting the article in front and style 1 behind.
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
    // Expected names are compared in lower case, so the table fixes which name each artist ends up
    // with, not its capitals.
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
            // The setter must be called exactly for the entries whose text changes: a call that
            // hands back the same text, or a change without a call, fails here.
            EXPECT_EQ(renamed.contains(int(i)), got[i] != c.artists[i]) << i;
        }
    }
    // The first of 'The Cure', 'Cure', 'cure' is left alone.
    QList<int> renamed;
    unify({"The Cure", "Cure", "cure"}, 0, &renamed);
    // Sorted because the setter may be called in any order; only the set of renamed indexes is
    // checked.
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
    // The bounds are inclusive, so the last index is size - 1.
    batch::SortArticleKeys(keys, 0, qint32(keys.size()) - 1);
    for (qsizetype i = 1; i < keys.size(); ++i)
        EXPECT_LE(keys[i - 1].Key, keys[i].Key);
    qint32 first, last;
    // Sorted, the keys are a, b, b, c, m, m, m, z, so the run of "m" spans positions 4 to 6.
    batch::FindArticleKeyRange(keys, qint32(keys.size()), "m", first, last);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 6);
    // A key that is absent, even one that would sort inside the list, gives -1 for both ends.
    batch::FindArticleKeyRange(keys, qint32(keys.size()), "d", first, last);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
    batch::FindArticleKeyRange(keys, qint32(keys.size()), " ", first, last);
    EXPECT_EQ(first, -1);
    // A count of 0 searches nothing, so even a key that is present is not found.
    batch::FindArticleKeyRange(keys, 0, "m", first, last);
    EXPECT_EQ(first, -1);
}

// The unification as first written, each name form found with FindArticleKeyRange: what the
// faster search of the name forms must give on every list.
QStringList unifyAsFirstWritten(const QStringList &artists, int style)
{
    const qint32 n = qint32(artists.size());
    QVector<batch::ArticleKey> keys(n);
    for (qint32 i = 0; i < n; ++i) {
        // Orig is the lower-cased, trimmed text that the final result is compared with to decide
        // whether an entry changed.
        keys[i].Orig = numeric::trimBlanks(ascii::lowerUnits(artists[i]));
        keys[i].Key = SplitArticle(keys[i].Orig, keys[i].Article);
        keys[i].HasArticle = !keys[i].Article.isEmpty();
        keys[i].Index = i;
    }
    batch::SortArticleKeys(keys, 0, n - 1);
    for (qint32 r = 0; r < n; ++r) {
        // Only entries without an article start a group, and each group of equal keys is handled
        // once through Done.
        if (keys[r].HasArticle || keys[r].Done)
            continue;
        qint32 first, last;
        batch::FindArticleKeyRange(keys, n, keys[r].Key, first, last);
        if (first < 0)
            continue;
        // The donor is the entry with an article that comes first in the artist list, not first in
        // sorted order. For "Band", "Band, Der", "The Band" all three keys are "band", and index 1
        // beats index 2, so "Band" gets "Der".
        const batch::ArticleKey *donor = nullptr;
        for (qint32 g = first; g <= last; ++g) {
            keys[g].Done = true;
            if (keys[g].HasArticle && (!donor || keys[g].Index < donor->Index))
                donor = &keys[g];
        }
        for (qint32 g = first; donor && g <= last; ++g) {
            // Entries that already have an article keep their own, so "The Band" stays "The Band".
            if (!keys[g].HasArticle) {
                keys[g].HasArticle = true;
                keys[g].Article = donor->Article;
            }
        }
    }
    for (qint32 r = 0; r < n; ++r) {
        const QString key = keys[r].Key;
        // Keys without a blank cannot be a two-part name, so "smith,john" is never swapped.
        if (!key.contains(u' '))
            continue;
        const qsizetype comma = key.indexOf(u',');
        QString candidate;
        if (comma >= 0 && style == 0) {
            // Style 0 turns "smith, john" into "john smith".
            candidate = numeric::trimBlanks(key.mid(comma + 1)) + u' '
                + numeric::trimBlanks(key.left(comma));
        } else if (comma < 0 && style == 1) {
            // Style 1 moves the last word to the front: "mary jane doe" becomes "doe, mary jane".
            // Empty parts left by runs of blanks compare equal to QString() and are removed.
            QStringList parts = key.split(u' ');
            const QString lastPart = parts.takeLast();
            parts.removeAll(QString());
            candidate = lastPart + QStringLiteral(", ") + parts.join(u' ');
        } else {
            continue;
        }
        qint32 first, last;
        batch::FindArticleKeyRange(keys, n, candidate, first, last);
        // The swapped form is taken only when some entry in the list already has that key, so a
        // lone "john smith" is never rewritten.
        if (first >= 0)
            keys[r].Key = candidate;
    }
    QStringList out = artists;
    for (const batch::ArticleKey &k : std::as_const(keys)) {
        QString name = k.Key;
        if (k.HasArticle) {
            // The article gets its first letter in upper case and goes in front or behind by
            // style. A lone "cure" with donor "the" becomes "The cure", which no longer matches
            // Orig "cure" and so is written out.
            const QString article = k.Article.left(1).toUpper() + k.Article.mid(1);
            name = style == 0 ? article + u' ' + name : name + QStringLiteral(", ") + article;
        }
        if (ascii::lowerUnits(numeric::trimBlanks(name)) != k.Orig)
            out[k.Index] = name;
    }
    return out;
}

TEST(ArtistArticles, NameFormsAsFirstWrittenOnRandomLists)
{
    // Few names, in many forms and repeats, so that runs of equal keys are long and the forms
    // of one name meet.
    const QStringList forms = {"John Smith", "Smith, John", "smith,john", "The John Smith",
                               "John Smith, The", "Cure", "The Cure", "Cure, Die", "cure, the",
                               "Mary Jane Doe", "Doe, Mary Jane", "  ", "", "a b", "b, a",
                               "B A", "a,  b", "Der Plan", "plan, der", "\u00c4rzte, Die"};
    // A fixed seed makes every round reproducible.
    QRandomGenerator rng(2718);
    for (int round = 0; round < 300; ++round) {
        QStringList artists;
        // Between 1 and 60 artists per round.
        const int n = 1 + int(rng.bounded(60));
        for (int i = 0; i < n; ++i)
            artists << forms[qsizetype(rng.bounded(qint32(forms.size())))];
        // Both styles are checked on the same list, and the first mismatch stops the test with the
        // whole list printed.
        for (const int style : {0, 1})
            ASSERT_EQ(unify(artists, style), unifyAsFirstWritten(artists, style))
                << round << " style " << style << ": " << artists.join(u'|').toStdString();
    }
}

} // namespace
