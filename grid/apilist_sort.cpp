// Sorting the rows on up to three columns: a Hoare-style quicksort on whole rows, kept exactly
// as the hosts know it (the order of equal keys shows), but recursing only into the smaller
// side so the depth stays logarithmic even on sorted, reversed or uniform input.
#include "grid/apilist.h"

#include <string_view>

namespace {

// Lower-cases per UTF-16 code unit, as every comparison of the program does.
void appendLower(QString &out, const QString &s)
{
    const qsizetype start = out.size();
    out.resize(start + s.size());
    QChar *d = out.data() + start;
    const QChar *src = s.constData();
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = src[i].unicode();
        if (u < 0x80)
            d[i] = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
        else
            d[i] = src[i].toLower();
    }
}

// Binary comparison of code units; a prefix sorts first.
inline int compareKeys(const QString &a, const QString &b)
{
    const std::u16string_view va(reinterpret_cast<const char16_t *>(a.constData()), size_t(a.size()));
    const std::u16string_view vb(reinterpret_cast<const char16_t *>(b.constData()), size_t(b.size()));
    return va.compare(vb);
}

} // namespace

void APIList::Sort(bool bAscending, qint32 colIdx, qint32 colIdx2, qint32 colIdx3)
{
    const qint32 n = ColumnCount();
    if (colIdx < 0 || colIdx >= n || colIdx2 < -1 || colIdx2 >= n || colIdx3 < -1 || colIdx3 >= n)
        return;
    for (qint32 r = 0; r < m_rowCount; ++r) {
        APIRow &row = m_rows[size_t(r)];
        QString &key = row.sortCmp;
        key.clear();
        // Keys of the exact size: every row keeps its key, and a list holds tens of thousands.
        qsizetype length = 0;
        for (qint32 c : {colIdx, colIdx2, colIdx3}) {
            if (c >= 0 && c < row.Cells.size())
                length += row.Cells[c].Caption.size();
        }
        key.reserve(length);
        for (qint32 c : {colIdx, colIdx2, colIdx3}) {
            if (c >= 0 && c < row.Cells.size())
                appendLower(key, row.Cells[c].Caption);
        }
    }
    quickSortRows(0, m_rowCount - 1, bAscending);
    m_sortColumn = colIdx;
    m_sortAscending = bAscending;
    m_cursor = -1;
    for (qint32 r = 0; r < m_rowCount; ++r) {
        if (m_rows[size_t(r)].Selected) {
            m_cursor = r;
            break;
        }
    }
}

void APIList::quickSortRows(qint32 low, qint32 high, bool ascending)
{
    while (low < high) {
        // The middle index rounded with halves to even.
        const qint32 sum = low + high;
        qint32 mid = sum / 2;
        if (sum % 2 != 0 && mid % 2 != 0)
            ++mid;
        const QString pivot = m_rows[size_t(mid)].sortCmp; // stays fixed while the row moves
        qint32 i = low;
        qint32 j = high;
        while (i <= j) {
            if (ascending) {
                while (compareKeys(m_rows[size_t(i)].sortCmp, pivot) < 0 && i < high)
                    ++i;
                while (compareKeys(m_rows[size_t(j)].sortCmp, pivot) > 0 && j > low)
                    --j;
            } else {
                while (compareKeys(m_rows[size_t(i)].sortCmp, pivot) > 0 && i < high)
                    ++i;
                while (compareKeys(m_rows[size_t(j)].sortCmp, pivot) < 0 && j > low)
                    --j;
            }
            if (i <= j) {
                std::swap(m_rows[size_t(i)], m_rows[size_t(j)]);
                ++i;
                --j;
            }
        }
        // low..j and i..high are disjoint, so which one goes first does not change the result.
        if (j - low < high - i) {
            if (low < j)
                quickSortRows(low, j, ascending);
            low = i;
        } else {
            if (i < high)
                quickSortRows(i, high, ascending);
            high = j;
        }
    }
}
