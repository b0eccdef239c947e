// What the two lookup windows share about their preview grids: the listed file a row stands
// for, a new row carrying a file's number and name, and columns that show their headers.
#pragma once

#include <QtGlobal>

class QString;

class APIList;
class clsMP3File;

// The listed file with that FileList index, or nullptr when there is none.
clsMP3File *listedFile(qint32 index);

// Appends a row for the file (its FileList index as the row's ID, its file name in cell 0);
// the row's index, or -1 when the grid is full.
qint32 addFileRow(APIList &grid, const clsMP3File &file);

// Adds a column of the designed width, or wider when its header would not show whole.
void addPreviewColumn(APIList &grid, const QString &caption, qint32 width, bool fixed);
