// Shows the failed-files window and the structure preview with long names on the display Qt is
// given and saves what the X server shows of them, for looking at and for batchwin_screens.sh:
// the failed-files window at its designed size and made larger, the preview at its designed
// size (a 1024x768 screen) with long names and a name that looks like markup.
//   batchwin_shots OUTDIR
#include "batch/previewfiles.h"
#include "batch/ui/frmfailed.h"
#include "batch/ui/frmpreview.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "platform/dialogs.h"
#include "tests/scripts/shotfont.h"
#include "tests/scripts/shotkit.h"

#include <QApplication>
#include <QTimer>

namespace {

using shotkit::settle;
using shotkit::shoot;

// A PreviewFiles whose answers come straight from a list that main fills, so the preview shows
// chosen long names without real files; every entry reports as not deleted.
struct LongFiles : PreviewFiles
{
    struct File {
        QString src, folder, name;
    };
    QList<File> files;
    // FileCount is the list's size, and the other members index that list by the same i.
    qint32 FileCount() const override { return qint32(files.size()); }
    bool bDeleted(qint32) const override { return false; }
    QString srcFile(qint32 i) const override { return files[i].src; }
    QString GetNFolderName(qint32 i) const override { return files[i].folder; }
    QString GetNFileName(qint32 i) const override { return files[i].name; }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    shotfont::applyPointSize();
    // Exit codes: 2 without OUTDIR, 3 when starting like the program fails, 1 when any shot fails,
    // 0 otherwise.
    if (argc < 2)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    if (!shotkit::startLikeTheProgram())
        return 3;
    // Every shot's result is gathered with ok = shoot(...) && ok, which calls shoot first, so one
    // failed shot does not skip the later ones.
    bool ok = true;

    const QString longName = QStringLiteral(
        "01 - The Incredibly Long Title Of A Song That Nobody Can Remember (Extended Live Version Recorded In 1979).mp3");
    const QString longReason = QStringLiteral(
        "The file could not be renamed: /home/user/Music/Sorted/An Artist With A Long Name/An Album Title That Goes On "
        "And On (Deluxe Edition)/ already holds a file of that name, and the duplicates folder could not be made.");
    {
        frmFailed &failed = frmFailed::instance();
        failed.AddEntry(longName, longReason);
        failed.AddEntry(QStringLiteral("<b>bold</b> <i>markup</i>.mp3"), QStringLiteral("Access denied"));
        // Six more rows, 02 to 07 (i + 2 zero-padded to width 2 in base 10), give the window eight
        // entries in all.
        for (int i = 0; i < 6; ++i)
            failed.AddEntry(QStringLiteral("%1 - Short Name.mp3").arg(i + 2, 2, 10, QLatin1Char('0')),
                            QStringLiteral("The tag could not be written."));
        // The zero-delay timer runs once ShowModal's loop has started, so the shots see the shown
        // window; cmdOK_Click then clicks OK in code so ShowModal can return.
        QTimer::singleShot(0, &failed, [&failed, &ok, out] {
            ok = shoot(failed, out + "/failed.png") && ok;
            failed.move(0, 0);
            // The window is moved to the corner and grown by 400 by 150, and settle(600) gives the
            // layout time to follow before the second shot.
            failed.resize(failed.width() + 400, failed.height() + 150);
            settle(600);
            ok = shoot(failed, out + "/failed-larger.png") && ok;
            failed.cmdOK_Click();
        });
        failed.ShowModal();
    }

    LongFiles files;
    const QString base = QStringLiteral("/home/user/Music/Sorted/");
    const QString artist = QStringLiteral("An Artist With A Really Quite Long Name And Friends");
    const QString album = QStringLiteral("An Album Title That Goes On And On (Deluxe Anniversary Edition)");
    for (int i = 0; i < 8; ++i) {
        // Each file gets a source ending in the long name, the same long artist and album folder,
        // and a numbered name; for i = 0 both %1 take the padded number, giving "01 - <artist> -
        // Song Number 01 With A Long Title".
        files.files.append({QStringLiteral("/home/user/Downloads/unsorted/track%1_%2.mp3").arg(i + 1).arg(longName),
                            base + artist + u'/' + album + u'/',
                            QStringLiteral("%1 - %2 - Song Number %1 With A Long Title").arg(i + 1, 2, 10, QLatin1Char('0')).arg(artist)});
    }
    // A ninth file whose folder and name look like markup, to see how the preview shows them.
    files.files.append({QStringLiteral("/home/user/Downloads/<b>x</b>.mp3"), base + QStringLiteral("<b>x</b>/"),
                        QStringLiteral("<i>y</i>")});
    frmPreview preview(files);
    // Laid out for a 1024x768 screen whatever the real screen is.
    preview.setScreenSize(QSize(1024, 768));
    // The handler posts the shot to the event loop and then closes the window, so the next preview
    // is built only after this one is done.
    preview.onShown = [&ok, out](frmPreview &w) {
        QTimer::singleShot(0, &w, [&w, &ok, out] {
            ok = shoot(w, out + "/preview.png") && ok;
            w.cmdClose_Click();
        });
    };
    preview.LoadFromAll(1);

    // After an add: the information frame with "Folder names:" and "File names:".
    frmPreview added(files);
    added.setScreenSize(QSize(1024, 768));
    added.onShown = [&ok, out](frmPreview &w) {
        QTimer::singleShot(0, &w, [&w, &ok, out] {
            ok = shoot(w, out + "/preview-added.png") && ok;
            w.cmdClose_Click();
        });
    };
    // Rows 0 to FileCount() - 1 cover all nine files, as after adding them.
    added.LoadFromRange(0, files.FileCount() - 1, 0);
    return ok ? 0 : 1;
}
