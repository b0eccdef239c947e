// columns.dat: the widths of the file grid's columns 2 to 10 and of the folder tree, kept
// between runs.  The main window's controls are reached through a small interface so that
// the rules hold whatever draws them.
#pragma once

#include <QString>

class ColumnLayoutHost
{
public:
    virtual ~ColumnLayoutHost() = default;
    // The grid column's Width in pixels, as the grid reports it; false for no such column.
    virtual bool columnWidth(int column, int &width) const = 0;
    virtual void setColumnWidth(int column, int width) = 0;
    // Geometry of the tree, the grid beside it and the screen, in twips.
    virtual double treeWidth() const = 0;
    virtual void setTreeWidth(double width) = 0;
    virtual int gridLeft() const = 0;
    virtual void setGridLeft(int left) = 0;
    virtual int gridWidth() const = 0;
    virtual void setGridWidth(int width) = 0;
    virtual int screenWidth() const = 0;
};

// What loading found.  A damaged file is set aside as columns.dat.bad (.bad.2, ...); where
// that fails, it stays and no save of this run replaces it.  Something under the name that is
// no regular file (a named pipe, a folder, a device) is not read and counts as damaged.
struct ColumnsLoad {
    bool damaged = false;
    bool notRegular = false;
    QString setAsideAs;  // "" when nothing was set aside
};

// Applies columns.dat of the configuration folder; a missing or damaged file changes
// nothing beyond what was applied before the fault.
ColumnsLoad LoadColumns(ColumnLayoutHost &host);
// Writes columns.dat; false when it could not be written (the old file then stays whole).
bool SaveColumns(const ColumnLayoutHost &host);

ColumnsLoad LoadColumnsFrom(ColumnLayoutHost &host, const QString &path);
bool SaveColumnsTo(const ColumnLayoutHost &host, const QString &path);
