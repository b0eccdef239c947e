// The tag-and-rename job: gives every chosen file its new folder and name (a change of name in
// place, else a move, or a copy when the settings ask for copies or the move fails), writes or
// removes its tags there, and takes every file that went through out of the list.  This is the
// one step that changes the user's files, so every step either goes through or leaves the file
// as it was, and every failure becomes one row of the failed-files list.
//
// The job sees the file list and the windows through the two small interfaces below, so it runs
// the same in the progress window, in fennick-bench and in a test.
#pragma once

#include "core/jobcontext.h"

#include <QList>
#include <QString>

namespace batch {

// What the job needs of the file list (FileList entries and their counters).
class TagJobFiles
{
public:
    virtual ~TagJobFiles();
    virtual int fileCount() const = 0;
    virtual bool isDeleted(int index) const = 0;
    virtual QString srcFile(int index) const = 0;
    virtual void setSrcFile(int index, const QString &path) = 0;
    // GetNFolderName (ending in '/') and GetNFileName (without extension).
    virtual QString newFolderName(int index) const = 0;
    virtual QString newFileName(int index) const = 0;
    // GetTagItem with the formatted result value (TagSource 4).
    virtual QString tagItem(int index, int item) const = 0;
    // bDeleted = True, and DeletedCount goes up by one.
    virtual void markDeleted(int index) = 0;
    // Every entry released, NextFileID 0, the list back to its single empty entry.
    virtual void releaseAll() = 0;
    // UpdateFileIndexes.
    virtual void updateIndexes() = 0;
};

// What the job needs of the windows: the main grid, the main window, the failed-files window
// and the closing message.  The default does nothing and has no selection.
class TagJobView
{
public:
    virtual ~TagJobView();
    // The RowID of every selected row of mp3List, in row order.
    virtual QList<int> selectedRowIds() { return {}; }
    // mp3List.Clear, then Repaint.
    virtual void clearGrid() {}
    virtual void displayCurrentList() {}
    // AddEntry of the failed-files window.
    virtual void addFailure(const QString &file, const QString &reason)
    {
        Q_UNUSED(file)
        Q_UNUSED(reason)
    }
    // After the progress window has gone: the failed-files window, or message 13/1/19; after a
    // Cancel that left files untouched, how many of the listed ones went through instead.
    virtual void showFailures() {}
    virtual void showDone() {}
    virtual void showCancelled(int done, int listed)
    {
        Q_UNUSED(done)
        Q_UNUSED(listed)
    }
};

struct TagJobFailure
{
    QString file;   // the name without folder
    QString reason;
    // The reason's place in the text table ("13/1/18"), shown where no text table is loaded,
    // so that a failure never reads as an empty reason.
    QString code;
    // The file's place in the list.
    int index = -1;
    // A row of a file that went through, whose reason tells what it went through with (a tag
    // written in version 2.4 where 2.3 was asked): no failure.
    bool done = false;
};

struct TagJobOutcome
{
    int listed = 0;      // files in the work list (m)
    int processed = 0;   // files handled before the end or a cancel (n)
    int deleted = 0;     // files that went through
    bool listReset = false;
    // The rows of the failed-files list: each failed file's, and the few of files that went
    // through with something to tell (TagJobFailure::done).
    QList<TagJobFailure> failures;
    bool anyFailed() const { return !failures.isEmpty(); }
};

class JobHost;

// The loop over the work list.  all: every live file, else the selected rows.  Reads the
// settings of the tag job; works through fileops::fileOps().  Cancel (ctx.aborted()) ends the
// loop after the current file.
TagJobOutcome TagFilesLoop(core::JobContext &ctx, bool all, TagJobFiles &files,
                           TagJobView &view);
// The list's end steps: reset when no live file is left, indexes, the current list shown again.
void FinishTagJob(TagJobOutcome &outcome, TagJobFiles &files, TagJobView &view);
// Both, without a window (fennick-bench, tests).
TagJobOutcome TagFiles(core::JobContext &ctx, bool all, TagJobFiles &files, TagJobView &view);

// The job as the progress window runs it (ProgressTag, mode 3): the single bar, the loop, the
// finished flag, the end steps, the window's unload, then the failed-files window or the
// closing message.
void RunTagJob(JobHost &host, TagJobFiles &files, TagJobView &view);
// Makes RunTagJob the body of mode 3; files and view must live as long as the program.
void installTagJob(TagJobFiles &files, TagJobView &view);

// One file's target as the job builds it: the folder (the parts of it that exist on disk kept
// as they are, the generated rest made safe) and the name with ".mp3", falling back to the
// current name when nothing usable is left.  folder is "" when the target is not absolute.
struct TagTarget
{
    QString folder;
    QString name;
};
TagTarget MakeTagTarget(const QString &newFolder, const QString &newFileName,
                        const QString &srcFile);
// MakeTagTarget's name alone: it asks nothing of the disk, so a list can show it for every row.
QString TagTargetName(const QString &newFileName, const QString &srcFile);
// MakeTagTarget's folder, or newFolder as it stands when that is not absolute (the job then
// fails the file and names that folder).
QString TagTargetFolder(const QString &newFolder);

// The status line of file i (0-based) of m.
QString TagJobStatus(int i, int m);

} // namespace batch
