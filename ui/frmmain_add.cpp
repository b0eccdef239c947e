// Bringing files into the list: chosen files, a playlist's entries, a folder or a folder tree,
// and what is dropped on the grid.  The paths go to the progress window's search and add jobs.
#include "ui/frmmain.h"

#include "batch/ui/frmprogress.h"
#include "core/fileservices.h"
#include "core/jobcontext.h"
#include "core/langtable.h"
#include "grid/apilist.h"
#include "platform/dialogs.h"
#include "platform/pathnames.h"
#include "ui/playlist.h"

#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

constexpr qint32 kAskAbove = 2500;

// folders: those the user chose, whose files paths are (none for files chosen one by one).
void runAdd(const QStringList &paths, qint32 count, const QStringList &folders = {})
{
    frmProgress &progress = frmProgress::instance();
    progress.ProgressAdd(paths, count, folders);
    progress.Show();
}

// The first paths of a list under a message: count, a blank, the text, then one path a line.
void tellLeftOut(const QStringList &paths, int index, QWidget *owner)
{
    if (paths.isEmpty())
        return;
    constexpr qsizetype kShown = 10;
    QString text = QString::number(paths.size()) + u' ' + GetLangText(9, 8, index);
    for (qsizetype i = 0; i < std::min(kShown, paths.size()); ++i)
        text += QLatin1Char('\n') + pathnames::shownPath(paths[i]);
    if (paths.size() > kShown)
        text += QStringLiteral("\n...");
    dialogs::dialogs().message(text, dialogs::Exclamation, dialogs::OkOnly, QString(), owner);
}

// The search job over paths; false when the user cancelled it.  The folders it could not read
// are told, so that nothing goes missing without a word.  folders: the folders among paths.
bool runSearch(const QStringList &paths, bool subDirs, qint32 &count, QStringList &found,
               QWidget *owner, QStringList *folders = nullptr)
{
    frmProgress &progress = frmProgress::instance();
    QStringList unreadable;
    if (!paths.isEmpty()) {
        progress.ProgressSearch(paths, subDirs);
        progress.Show();
        progress.GetResult(count, found);
        if (AbortFlag)
            return false;
        unreadable = progress.job().JobUnreadable;
        if (folders)
            *folders = progress.job().JobFolders;
    }
    tellLeftOut(unreadable, 30, owner);
    return true;
}

} // namespace

void frmMain::mnuAddFile_Click()
{
    const QStringList files = dialogs::dialogs().chooseFiles(
        GetLangText(9, 7, 0), {GetLangText(9, 8, 7) + QStringLiteral(" (*.mp3)")}, true, this);
    if (files.isEmpty())
        return;
    unloadWizard();
    runAdd(files, qint32(files.size()));
    ShowListAfterAdd();
    m_mp3List->Repaint();
    RefreshSelectionState();
}

void frmMain::mnuAddPL_Click()
{
    const QStringList chosen = dialogs::dialogs().chooseFiles(
        GetLangText(9, 7, 1), {GetLangText(9, 8, 8) + QStringLiteral(" (*.m3u *.m3u8)")}, false,
        this);
    if (chosen.isEmpty())
        return;
    unloadWizard();
    playlist::Contents contents;
    if (!playlist::ReadPlaylist(chosen.first(), contents)) {
        dialogs::dialogs().message(GetLangText(9, 8, 11), dialogs::Critical, dialogs::OkOnly,
                                   QString(), this);
        return;
    }
    if (contents.entries == 0) {
        dialogs::dialogs().message(GetLangText(9, 8, 9), dialogs::Information, dialogs::OkOnly,
                                   QString(), this);
        return;
    }
    const qint32 k = qint32(contents.found.size());
    runAdd(contents.found, k);
    ShowListAfterAdd();
    m_mp3List->Repaint();
    RefreshSelectionState();
    if (k < contents.entries) {
        dialogs::dialogs().message(QString::number(contents.entries - k) + QLatin1Char(' ')
                                       + GetLangText(9, 8, 10),
                                   dialogs::Information, dialogs::OkOnly, QString(), this);
    }
}

void frmMain::mnuAddDir_Click()
{
    AddFolder(false);
}

void frmMain::mnuAddSubDir_Click()
{
    AddFolder(true);
}

void frmMain::AddFolder(bool withSubfolders)
{
    QString prompt = GetLangText(9, 8, 23);
    if (withSubfolders)
        prompt += QLatin1Char(' ') + GetLangText(9, 8, 24);
    const QString folder = dialogs::dialogs().chooseFolder(prompt, false, this);
    if (folder.isEmpty())
        return;
    unloadWizard();
    qint32 count = 0;
    QStringList paths;
    if (!runSearch({folder}, withSubfolders, count, paths, this))
        return;
    if (count == 0) {
        dialogs::dialogs().message(GetLangText(9, 8, 25), dialogs::Information, dialogs::OkOnly,
                                   QString(), this);
        return;
    }
    if (count > kAskAbove
        && dialogs::dialogs().message(GetLangText(9, 8, 28), dialogs::Question, dialogs::YesNo,
                                      QString(), this)
               != dialogs::Yes)
        return;
    runAdd(paths, count, {folder});
    ShowListAfterAdd();
    m_mp3List->Repaint();
    RefreshSelectionState();
}

void frmMain::mp3List_GotDragDrop(const QMimeData *Data)
{
    // Only a list of local files and folders is taken.
    if (!Data || !Data->hasUrls())
        return;
    QStringList paths;
    for (const QUrl &url : Data->urls()) {
        if (!url.isLocalFile())
            continue;
        // The path's bytes arrive percent-encoded; those that are not UTF-8 would read as
        // U+FFFD in QUrl's text, which names another file or none.
        const QByteArray raw = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        paths.append(pathWithoutDotLevels(pathnames::decodePath(raw)));
    }
    if (paths.isEmpty())
        return;
    // The search and add jobs run modal loops: they start once the drop has returned to the
    // one who dropped.
    QPointer<frmMain> self(this);
    QTimer::singleShot(0, this, [self, paths] {
        if (self)
            self->addDroppedPaths(paths);
    });
}

void frmMain::addDroppedPaths(const QStringList &dropped)
{
    qint32 count = 0;
    QStringList paths;
    QStringList folders;
    if (!runSearch(dropped, true, count, paths, this, &folders))
        return;
    if (count != 0) {
        runAdd(paths, count, folders);
        ShowListAfterAdd();
        m_mp3List->Repaint();
    }
    RefreshSelectionState();
}
