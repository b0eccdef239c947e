/*
 * Helpers the lookup windows share for their preview grids: a bounds-checked lookup of a listed
 * file, a row added with a file's ID and name, and a column widened to fit its header.
 */
#include "lookup/ui/lookuprows.h"

#include "core/files/filelist.h"
#include "core/fileservices.h"
#include "grid/apidraw.h"
#include "grid/apilist.h"

#include <algorithm>

clsMP3File *listedFile(qint32 index)
{
    // FileCount and FileList's size both bound the index, so an index past either yields nullptr.
    if (index < 0 || index >= FileCount || size_t(index) >= FileList.size())
        return nullptr;
    return FileList[size_t(index)].get();
}

qint32 addFileRow(APIList &grid, const clsMP3File &file)
{
    const qint32 r = grid.AddRow(file.ID);
    if (r < 0)
        return r;
    APIRow row = grid.GetRow(r);
    if (!row.Cells.isEmpty()) {
        row.Cells[0].Caption = GetFileNameOfPath(file.srcFile);
        grid.SetRow(r, row);
    }
    return r;
}

void addPreviewColumn(APIList &grid, const QString &caption, qint32 width, bool fixed)
{
    // The header is drawn in the grid's font, 6 pixels in from each side.
    APIDC dc;
    dc.selectObject(grid.gridFont());
    // For example, a header 80 pixels wide needs 92, so a designed width of 60 becomes 92 while
    // 120 stays.
    const qint32 needed = APITextExtent(&dc, caption).width() + 12;
    grid.AddColumn(caption, std::max(width, needed), fixed);
}
