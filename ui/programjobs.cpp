/*
 * Connects the program's file list, built-in database and main window to the batch jobs. Parts
 * owns the objects the jobs work on, and the constructor registers the list jobs and the tag job
 * against them. The jobs reach the window only through QPointer-guarded callbacks, so a call that
 * comes after the window is gone does nothing. The destructor clears the registrations and
 * callbacks that the constructor set.
 */
#include "ui/programjobs.h"

#include "batch/fileindexes.h"
#include "batch/filelisttagfiles.h"
#include "batch/lookupjobs.h"
#include "batch/previewfiles.h"
#include "batch/programfiles.h"
#include "batch/progressjob.h"
#include "batch/tagjob.h"
#include "batch/ui/frmpreview.h"
#include "batch/ui/frmprogress.h"
#include "batch/ui/mainwindowjobs.h"
#include "batch/ui/tagjobwindows.h"
#include "core/files/filelist.h"
#include "lookup/autolookupresults.h"
#include "lookup/internaldb.h"
#include "ui/frmmain.h"

#include <QPointer>
#include <QVector>

namespace {

// Does nothing once the window has been destroyed; clearing the cursor lets the window show its
// inherited cursor again.
void setBusyCursor(QPointer<frmMain> w, bool busy)
{
    if (!w)
        return;
    if (busy)
        w->setCursor(Qt::WaitCursor);
    else
        w->unsetCursor();
}

MainGridJobs::MainWindow mainMembers(frmMain &window)
{
    QPointer<frmMain> w(&window);
    MainGridJobs::MainWindow main;
    // Each callback holds a QPointer rather than the window itself, so the grid job can outlive
    // the window without touching freed memory.
    main.UpdateRow = [w](APIRow &row) {
        if (w)
            w->UpdateRow(row);
    };
    main.AutoSizeCols = [w] {
        if (w)
            w->AutoSizeCols();
    };
    main.setBusy = [w](bool busy) { setBusyCursor(w, busy); };
    main.previewAdded = [w](qint32 first, qint32 last) {
        // The preview reads FileList live by index; an index outside [0, FileCount) gives nullptr,
        // so with FileCount 3, index 3 yields nullptr.
        const MP3FilePreview files([] { return FileCount; }, [](qint32 i) -> const clsMP3File * {
            return i >= 0 && i < FileCount ? FileList[size_t(i)].get() : nullptr;
        });
        frmPreview preview(files);
        // Closing the preview undoes the wait cursor that the job's setBusy may have set.
        preview.restoreMainPointer = [w] { setBusyCursor(w, false); };
        preview.LoadFromRange(first, last, 0);
    };
    return main;
}

} // namespace

struct ProgramJobs::Parts {
    explicit Parts(frmMain &w)
        : jobWindow(w.mp3List(), mainMembers(w)), tagFiles([] { UpdateFileIndexes(); }),
          tagWindows(w.mp3List(), [p = QPointer<frmMain>(&w)] {
              if (p)
                  p->DisplayCurrentList();
          })
    {
        // The list gets the same index refresh as tagFiles, so file indexes are rebuilt after
        // either one changes the list.
        list.setIndexUpdater([] { UpdateFileIndexes(); });
    }

    batch::ProgramFileList list;
    MainGridJobs jobWindow;
    batch::FileListTagFiles tagFiles;
    TagJobWindows tagWindows;
    AutoLookupResults lookupResults;
    QPointer<frmMain> window;
};

ProgramJobs::ProgramJobs(frmMain &window) : m(std::make_unique<Parts>(window))
{
    batch::installListJobs(m->list, batch::programDatabase(), m->jobWindow,
                           m->lookupResults.Records, m->lookupResults.Count);
    window.setLookupResults(&m->lookupResults);
    m->window = &window;
    batch::installTagJob(m->tagFiles, m->tagWindows);
    batch::setDatabaseCloser([] { CloseInternalDBData(); });
    QPointer<frmMain> w(&window);
    frmProgress::instance().mainWindowBusy = [w](bool busy) { setBusyCursor(w, busy); };
}

ProgramJobs::~ProgramJobs()
{
    // Every mode's job is reset to empty except the search mode, which this object never
    // registered.
    for (int mode = 0; mode < batch::ModeCount; ++mode) {
        if (mode != batch::ModeSearch)
            batch::registerJob(mode, {});
    }
    frmProgress::instance().mainWindowBusy = {};
    batch::setDatabaseCloser({});
    // Only a window that still exists is told to drop the pointer to lookupResults, which is freed
    // along with Parts.
    if (m->window)
        m->window->setLookupResults(nullptr);
}
