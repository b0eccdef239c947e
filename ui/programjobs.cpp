#include "ui/programjobs.h"

#include "batch/fileindexes.h"
#include "batch/filelisttagfiles.h"
#include "batch/lookupjobs.h"
#include "batch/programfiles.h"
#include "batch/progressjob.h"
#include "batch/tagjob.h"
#include "batch/ui/frmprogress.h"
#include "batch/ui/tagjobwindows.h"
#include "ui/frmmain.h"
#include "ui/programfiles.h"

#include <QPointer>
#include <QVector>

struct ProgramJobs::Parts {
    explicit Parts(frmMain &w)
        : jobWindow(w), tagFiles([] { UpdateFileIndexes(); }),
          tagWindows(w.mp3List(), [p = QPointer<frmMain>(&w)] {
              if (p)
                  p->DisplayCurrentList();
          })
    {
        list.setIndexUpdater([] { UpdateFileIndexes(); });
    }

    batch::ProgramFileList list;
    MainJobWindow jobWindow;
    batch::FileListTagFiles tagFiles;
    TagJobWindows tagWindows;
    QVector<TagRecord> lookupResults;
    qint32 lookupCount = 0;
};

ProgramJobs::ProgramJobs(frmMain &window) : m(std::make_unique<Parts>(window))
{
    batch::installListJobs(m->list, batch::programDatabase(), m->jobWindow, m->lookupResults,
                           m->lookupCount);
    batch::installTagJob(m->tagFiles, m->tagWindows);
    QPointer<frmMain> w(&window);
    frmProgress::instance().mainWindowBusy = [w](bool busy) {
        if (!w)
            return;
        if (busy)
            w->setCursor(Qt::WaitCursor);
        else
            w->unsetCursor();
    };
}

ProgramJobs::~ProgramJobs()
{
    for (int mode = 0; mode < batch::ModeCount; ++mode) {
        if (mode != batch::ModeSearch)
            batch::registerJob(mode, {});
    }
    frmProgress::instance().mainWindowBusy = {};
}
