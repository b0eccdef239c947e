// Row sorting: the quicksort's exact order of equal keys, traced by hand, and its worst cases.
#include "grid/apilist.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <string_view>

namespace {

// One row per caption list; the row ID is its position before sorting.
void load(APIList &g, const std::vector<std::vector<QString>> &rows)
{
    // The column count comes from the first row; an empty list still gets one column.
    const int cols = rows.empty() ? 1 : int(rows[0].size());
    for (int c = 0; c < cols; ++c)
        g.AddColumn(QString::number(c), 50, false);
    for (size_t r = 0; r < rows.size(); ++r) {
        // Using the original position as the ID makes ids() after a sort read as the permutation
        // applied.
        const qint32 idx = g.AddRow(qint32(r));
        for (int c = 0; c < cols; ++c) {
            APICell cell = g.GetCell(c, idx);
            cell.Caption = rows[r][size_t(c)];
            g.SetCell(c, idx, cell);
        }
    }
}

std::vector<qint32> ids(const APIList &g)
{
    std::vector<qint32> out;
    for (qint32 r = 0; r < g.RowCount(); ++r)
        out.push_back(g.RowID(r));
    return out;
}

// The algorithm as written, recursing into both sides, on (key, id) pairs.
void referenceSort(std::vector<std::pair<QString, int>> &v, int low, int high, bool asc)
{
    // A range of one element or none is already in order.
    if (low >= high)
        return;
    // The midpoint is rounded up only when low + high is odd and its floor half is odd. low 0,
    // high 3: sum 3, mid 1, both odd, so mid becomes 2. low 0, high 5: mid 2 is even and stays.
    const int sum = low + high;
    int mid = sum / 2;
    if (sum % 2 && mid % 2)
        ++mid;
    const QString pivot = v[size_t(mid)].first;
    // Compares raw UTF-16 code units with no locale or case folding; callers lower-case the keys
    // first.
    auto cmp = [](const QString &a, const QString &b) {
        return std::u16string_view(reinterpret_cast<const char16_t *>(a.utf16()), size_t(a.size()))
            .compare(std::u16string_view(reinterpret_cast<const char16_t *>(b.utf16()), size_t(b.size())));
    };
    int i = low, j = high;
    while (i <= j) {
        // The i < high and j > low guards stop each scan at the ends of the range, since the pivot
        // may have been swapped away.
        while ((asc ? cmp(v[size_t(i)].first, pivot) < 0 : cmp(v[size_t(i)].first, pivot) > 0) && i < high)
            ++i;
        while ((asc ? cmp(v[size_t(j)].first, pivot) > 0 : cmp(v[size_t(j)].first, pivot) < 0) && j > low)
            --j;
        // Keys equal to the pivot are swapped too, and this is what reorders runs of equal keys.
        if (i <= j) {
            std::swap(v[size_t(i)], v[size_t(j)]);
            ++i;
            --j;
        }
    }
    if (low < j)
        referenceSort(v, low, j, asc);
    if (i < high)
        referenceSort(v, i, high, asc);
}

} // namespace

TEST(GridSort, FixturesTracedByHand)
{
    struct Case {
        const char *name;
        std::vector<QString> keys;
        bool ascending;
        std::vector<qint32> expected;
    };
    // Three equal keys: low 0, high 2, pivot at 1. Neither scan moves, so 0 and 2 swap, then 1
    // swaps with itself, giving 2, 1, 0. For the code-unit case, the keys lowercased are z, é, e.
    // Ordered by code unit this is e (0x65), z (0x7A), é (0xE9), giving IDs 2, 0, 1.
    const Case cases[] = {
        {"three equal keys", {"x", "x", "x"}, true, {2, 1, 0}},
        {"letter case is ignored", {"Beta", "alpha", "Gamma"}, true, {1, 0, 2}},
        {"descending", {"Beta", "alpha", "Gamma"}, false, {2, 0, 1}},
        {"equal keys ascending", {"b", "a", "b", "a"}, true, {1, 3, 2, 0}},
        {"equal keys descending", {"a", "b", "a", "b"}, false, {1, 3, 2, 0}},
        {"prefix first", {"abc", "ab", "a"}, true, {2, 1, 0}},
        {"code units, not locale", {"z", "\u00e9", "E"}, true, {2, 0, 1}},
        {"one row", {"q"}, true, {0}},
    };
    for (const Case &c : cases) {
        APIList g;
        std::vector<std::vector<QString>> rows;
        for (const QString &k : c.keys)
            rows.push_back({k});
        load(g, rows);
        g.Sort(c.ascending, 0);
        EXPECT_EQ(ids(g), c.expected) << c.name;
        // SortAscending reports the direction last used on that column.
        EXPECT_EQ(g.SortAscending(0), c.ascending) << c.name;
    }
}

TEST(GridSort, SameOrderAsTheRecursiveAlgorithm)
{
    // A fixed seed keeps each round's keys the same from run to run.
    QRandomGenerator rng(1234);
    for (int round = 0; round < 60; ++round) {
        const int n = 1 + int(rng.bounded(120));
        const bool asc = round % 2 == 0;
        std::vector<std::vector<QString>> rows;
        std::vector<std::pair<QString, int>> ref;
        for (int r = 0; r < n; ++r) {
            // Four first letters and three upper-case second letters give at most twelve keys, so
            // long runs of equal keys appear, where the order depends on the exact swaps.
            const QString k = QString(QChar(u'a' + int(rng.bounded(4)))) + QString(QChar(u'A' + int(rng.bounded(3))));
            rows.push_back({k});
            // The reference gets the key lower-cased because the grid ignores letter case.
            ref.emplace_back(k.toLower(), r);
        }
        APIList g;
        load(g, rows);
        g.Sort(asc, 0);
        referenceSort(ref, 0, n - 1, asc);
        std::vector<qint32> expected;
        for (const auto &p : ref)
            expected.push_back(p.second);
        ASSERT_EQ(ids(g), expected) << "round " << round;
    }
}

TEST(GridSort, KeysJoinColumnsWithoutSeparator)
{
    APIList g;
    load(g, {{"ab", "c", "z"}, {"a", "bc", "a"}, {"a", "b", "b"}});
    // Keys are columns 0 and 1 concatenated: "ab"+"c" and "a"+"bc" both give "abc", and "a"+"b"
    // gives "ab".
    g.Sort(true, 0, 1);
    EXPECT_EQ(g.GetRow(0).sortCmp, "ab");
    EXPECT_EQ(ids(g)[0], 2);
    EXPECT_EQ(g.GetRow(1).sortCmp, "abc");
    EXPECT_EQ(g.GetRow(2).sortCmp, "abc");
    g.Sort(true, 0, 1, 2);
    // With column 2 added the keys become "abcz", "abca" and "abb", which sort to IDs 2, 1, 0.
    EXPECT_EQ(ids(g), (std::vector<qint32>{2, 1, 0}));
    // sortColumn reports the first of the key columns.
    EXPECT_EQ(g.sortColumn(), 0);
}

TEST(GridSort, RefusedArgumentsAndTheCursor)
{
    APIList g;
    load(g, {{"d", "1"}, {"c", "2"}, {"b", "3"}, {"a", "4"}});
    // Column 1 holds "1".."4" in row order, so this sort leaves IDs 0..3 where they are.
    g.Sort(true, 1);
    EXPECT_TRUE(g.SortAscending(1));
    EXPECT_FALSE(g.SortAscending(0));
    const auto before = ids(g);
    g.Sort(false, 0, 2);    // colIdx2 == ColumnCount
    g.Sort(false, 2);
    g.Sort(false, -1);
    g.Sort(false, 0, 0, -2);
    // Refused sorts neither reorder rows nor change the recorded direction.
    EXPECT_EQ(ids(g), before);
    EXPECT_TRUE(g.SortAscending(1));

    g.setRowSelected(0, true); // id 0, "d"
    g.setRowSelected(2, true); // id 2, "b"
    g.Sort(true, 0);
    EXPECT_EQ(ids(g), (std::vector<qint32>{3, 2, 1, 0}));
    // After the sort, ID 2 is at index 1 and ID 0 at index 3; the cursor lands on index 1.
    EXPECT_EQ(g.cursorRow(), 1);
    // These are the two selected rows, so the next sort has no selection and the cursor goes to
    // -1.
    g.setRowSelected(1, false);
    g.setRowSelected(3, false);
    g.Sort(true, 0);
    EXPECT_EQ(g.cursorRow(), -1);

    // The sort column and direction survive Clear and DeleteSelection.
    g.Clear();
    EXPECT_TRUE(g.SortAscending(0));
    g.Sort(false, 1);
    EXPECT_FALSE(g.SortAscending(1));
    EXPECT_EQ(g.sortColumn(), 1);
}

TEST(GridSort, WorstCasesAtFiftyThousandRows)
{
    const int n = 50000;
    // "organ" rises to 25,000 and falls back. "sorted", "reversed" and "equal" give already
    // ordered, backwards and all-equal input.
    for (const char *shape : {"sorted", "reversed", "equal", "organ"}) {
        APIList g;
        g.AddColumn("A", 50, false);
        g.AllocateAllRows();
        for (int r = 0; r < n; ++r) {
            const qint32 idx = g.AddRow(r);
            int k = r;
            if (std::string(shape) == "reversed")
                k = n - r;
            else if (std::string(shape) == "equal")
                k = 0;
            else if (std::string(shape) == "organ")
                k = r < n / 2 ? r : n - r;
            APICell cell = g.GetCell(0, idx);
            // Six-digit zero padding makes string order match numeric order; n - r reaches 50,000,
            // which still fits.
            cell.Caption = QString::asprintf("%06d", k);
            g.SetCell(0, idx, cell);
        }
        g.Sort(true, 0);
        for (int r = 1; r < n; ++r)
            ASSERT_LE(g.GetRow(r - 1).sortCmp, g.GetRow(r).sortCmp) << shape << " at " << r;
        g.Sort(false, 0);
        for (int r = 1; r < n; ++r)
            ASSERT_GE(g.GetRow(r - 1).sortCmp, g.GetRow(r).sortCmp) << shape << " at " << r;
    }
}
