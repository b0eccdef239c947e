// The end of the main road: the base folder checked, the preview, the tag-and-rename job, the
// refresh.
#include "ui/frmmain.h"

#include "batch/previewfiles.h"
#include "batch/ui/frmpreview.h"
#include "batch/ui/frmprogress.h"
#include "core/files/filelist.h"
#include "core/fileservices.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "platform/dialogs.h"
#include "ui/mainfiles.h"

void frmMain::mnuTagSel_Click()
{
    TagFiles(false);
}

void frmMain::mnuTagAll_Click()
{
    if (!PreviewBeforeTag
        && dialogs::dialogs().message(GetLangText(9, 8, 15), dialogs::Question, dialogs::YesNo,
                                      QStringLiteral("Verbeno"), this)
               != dialogs::Yes)
        return;
    TagFiles(true);
}

void frmMain::TagFiles(bool bAll)
{
    if (FolderNaming.Mode != 0 && !EnsureFolderExists(FolderNaming.BaseFolder)) {
        dialogs::dialogs().message(GetLangText(9, 8, 26), dialogs::Information, dialogs::OkOnly,
                                   QString(), this);
        // The options dialog opens on its folder page; nothing is tagged either way.
        m_optionsState.SetStartupPage(QStringLiteral("fol"));
        mnuOptions_Click();
        return;
    }
    if (PreviewBeforeTag) {
        setCursor(Qt::WaitCursor);
        const MP3FilePreview files(
            [] { return FileCount; },
            [](qint32 i) -> const clsMP3File * {
                return i >= 0 && i < FileCount ? FileList[size_t(i)].get() : nullptr;
            });
        frmPreview preview(files);
        const bool proceed = bAll ? preview.LoadFromAll(1) : preview.LoadFromSelected(*m_mp3List, 1);
        unsetCursor();
        if (!proceed)
            return;
    }
    frmProgress &progress = frmProgress::instance();
    progress.ProgressTag(bAll);
    progress.Show();
    RefreshSelectionState();
    if (m_files)
        m_files->updateFileIndexes();
}
