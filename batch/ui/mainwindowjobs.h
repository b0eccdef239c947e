// The main window's grid as the add, lookup and re-tag jobs see it.
#pragma once

#include "batch/jobseams.h"
#include "grid/apitypes.h"

#include <QPointer>

#include <functional>

class APIList;

class MainGridJobs : public batch::JobMainWindow
{
public:
    // The main window's members the jobs call; an empty one does nothing.
    struct MainWindow
    {
        std::function<void(APIRow &row)> UpdateRow;
        std::function<void()> AutoSizeCols;
        std::function<void(bool busy)> setBusy;
        // The structure preview of the new files (frmPreview::LoadFromRange, mode 0).
        std::function<void(qint32 first, qint32 last)> previewAdded;
    };

    MainGridJobs(APIList *mp3List, MainWindow main);

    qint32 RowCount() const override;
    bool RowSelected(qint32 row) const override;
    qint32 RowID(qint32 row) const override;
    bool addFileRow(qint32 id, const QString &srcFile) override;
    void refreshRow(qint32 row) override;
    void sortRows() override;
    void AutoSizeCols() override;
    void Repaint() override;
    void setBusy(bool busy) override;
    void previewAdded(qint32 first, qint32 last) override;

private:
    QPointer<APIList> m_grid;
    MainWindow m_main;
};
