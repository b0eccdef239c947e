// The program's own file list (FileList, TagIndex, UpdateFileIndexes) as the main window sees
// it, and the main window as the jobs see it.
#pragma once

#include "batch/jobseams.h"
#include "ui/mainfiles.h"

class frmMain;

class ProgramFiles : public MainFiles
{
public:
    int count() const override;
    bool isDeleted(int n) const override;
    QString srcFile(int n) const override;
    int dataSource(int n) const override;
    void setDataSource(int n, int dataSource) override;
    bool isVAAlbum(int n) const override;
    QString tagItem(int n, int tagID, int item) const override;
    int whyUnknown(int n, int item) const override;
    bool hasValid(int n, int tag) const override;
    QString newFileName(int n) const override;
    void tagOffline(int n) override;
    QList<int> tagIndex() const override;
    void updateFileIndexes() override;
    void autoRetag(int dataSource) override;
};

// The one instance the program hands to its main window.
ProgramFiles &programFiles();

// The main grid and the row refresh of frmMain behind the jobs' seam.
class MainJobWindow : public batch::JobMainWindow
{
public:
    explicit MainJobWindow(frmMain &window) : m_window(window) {}

    qint32 RowCount() const override;
    bool RowSelected(qint32 row) const override;
    qint32 RowID(qint32 row) const override;
    bool addFileRow(qint32 id, const QString &srcFile) override;
    void refreshRow(qint32 row) override;
    void sortRows() override;
    void AutoSizeCols() override;
    void Repaint() override;
    void setBusy(bool busy) override;
    // The structure preview of the files just added, over the main window.
    void previewAdded(qint32 first, qint32 last) override;

private:
    frmMain &m_window;
};
