#include "core/columnlayout.h"

#include "core/textitems.h"
#include "platform/fileops.h"
#include "platform/numeric.h"
#include "platform/paths.h"

namespace {

constexpr int kFirstColumn = 2;
constexpr int kLastColumn = 10;
constexpr int kTreeMarker = -1;
// Narrower columns are taken for damage, not a choice.
constexpr int kMinimumColumnWidth = 21;
// Wider ones too: no screen is that wide, and the grid adds up the widths of all its columns
// in 32-bit sums to scroll and draw them.
constexpr int kMaximumColumnWidth = 100000;
// The grid keeps at least this much of the screen beside the tree.
constexpr int kMinimumGridSpace = 6000;

// A damaged file that could not be set aside: no save of this run may replace it.
QString g_keepInPlace;

// Applies the pairs of the file; false when an item is not a number or a value is missing
// (what came before stays applied).
bool applyItems(ColumnLayoutHost &host, const QByteArray &bytes)
{
    textitems::Reader in(bytes);
    while (!in.atEnd()) {
        int id = 0;
        int value = 0;
        if (!in.readLong(id) || !in.readLong(value))
            return false;
        if (id >= kFirstColumn && id <= kLastColumn) {
            if (value >= kMinimumColumnWidth && value <= kMaximumColumnWidth)
                host.setColumnWidth(id, value);
        } else if (id == kTreeMarker) {
            if (value >= 1 && host.screenWidth() - value > kMinimumGridSpace) {
                // The grid keeps its right edge: what the tree gains, the grid loses.
                const int d = static_cast<int>(numeric::roundHalfEven(value - host.treeWidth()));
                host.setTreeWidth(host.treeWidth() + d);
                host.setGridLeft(host.gridLeft() + d);
                host.setGridWidth(host.gridWidth() - d);
            }
        }
    }
    return true;
}

} // namespace

ColumnsLoad LoadColumns(ColumnLayoutHost &host)
{
    return LoadColumnsFrom(host, paths::configFile(QStringLiteral("columns.dat")));
}

bool SaveColumns(const ColumnLayoutHost &host)
{
    if (!paths::ensureConfigFolder())
        return false;
    return SaveColumnsTo(host, paths::configFile(QStringLiteral("columns.dat")));
}

ColumnsLoad LoadColumnsFrom(ColumnLayoutHost &host, const QString &path)
{
    g_keepInPlace.clear();
    ColumnsLoad result;
    // lstat: a link or anything else under the name is a file the user had there.
    if (!fileops::fileOps().exists(path))
        return result;
    QByteArray bytes;
    // A width cut short ("30" of "3000") is not taken for the whole.
    bool whole = textitems::readLines(path, bytes, &result.notRegular);
    whole = applyItems(host, bytes) && whole;
    result.damaged = !whole;
    // The widths after the damage are the user's: the file is kept for them rather than
    // replaced at exit.
    if (result.damaged) {
        result.setAsideAs = textitems::setAside(path);
        if (result.setAsideAs.isEmpty())
            g_keepInPlace = path;
    }
    return result;
}

bool SaveColumnsTo(const ColumnLayoutHost &host, const QString &path)
{
    if (!g_keepInPlace.isEmpty() && path == g_keepInPlace)
        return false;
    textitems::Writer out;
    for (int column = kFirstColumn; column <= kLastColumn; ++column) {
        int width = 0;
        if (!host.columnWidth(column, width))
            return false;
        out.writeLong(column);
        out.writeLong(width);
    }
    out.writeLong(kTreeMarker);
    out.writeDouble(host.treeWidth());
    return textitems::saveFile(path, out.bytes());
}
