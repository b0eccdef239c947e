// Pieces several fennick-bench subcommands share: the folder walk, the tab-separated output,
// a job host without a window and file operations without the flush to disk.
#pragma once

#include "batch/jobseams.h"
#include "batch/progressjob.h"
#include "platform/fileops.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class clsMP3File;

namespace benchkit {

// Every regular .mp3 file below dir (any case), sorted, so runs compare line by line.
QStringList mp3FilesBelow(const QString &dir);

// A folder named on the command line, as any command-line tool takes it: a relative one from
// the current folder, "." and ".." levels resolved as the program resolves them in paths given
// from outside (links kept where the tidied path names the same folder).  The jobs then see
// the absolute folder the user meant: its names give the values, and a base folder must be
// absolute.
QString absoluteArgument(const QString &path);

// Tabs and line ends inside a value would break the line-per-file output.
QByteArray field(QString s);

// What the grid would show of each file: path, the five values and the doubt words.
void printProposalHeader();
void printProposal(const clsMP3File &f);

// count / seconds, 0 when no time was measured.
double perSecond(qsizetype count, double seconds);

class BenchHost : public batch::JobHost
{
public:
    batch::ProgressJob Job;
    batch::ProgressJob &job() override { return Job; }
    void unload() override {}
    void setFoundVisible(bool) override {}
    void setMainBarVisible(bool) override {}
    void setCancelEnabled(bool) override {}
};

// The main grid's part for the jobs, kept in memory: rows by file number, sorted by artist,
// album and track when the add job sorts.
class BenchGrid : public batch::JobMainWindow
{
public:
    QList<qint32> rows;
    qint32 RowCount() const override { return qint32(rows.size()); }
    bool RowSelected(qint32) const override { return false; }
    qint32 RowID(qint32 r) const override { return rows[r]; }
    bool addFileRow(qint32 id, const QString &) override;
    void refreshRow(qint32) override {}
    void sortRows() override;
    void AutoSizeCols() override {}
    void Repaint() override {}
    void setBusy(bool) override {}
    void previewAdded(qint32, qint32) override {}
};

// The real file operations without the flush to disk, to show what fsync costs apart.
class NoSyncFileOps : public fileops::FileOps
{
public:
    bool fsync(int) override { return true; }
};

} // namespace benchkit
