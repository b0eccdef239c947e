// What the two lookup windows share about their preview grids: the listed file a row stands
// for, and a new row carrying a file's number and name.
#pragma once

#include <QtGlobal>

class APIList;
class clsMP3File;

// The listed file with that FileList index, or nullptr when there is none.
clsMP3File *listedFile(qint32 index);

// Appends a row for the file (its FileList index as the row's ID, its file name in cell 0);
// the row's index, or -1 when the grid is full.
qint32 addFileRow(APIList &grid, const clsMP3File &file);
