// Shows the main window on the display Qt is given and saves what the X server shows of it:
// empty, then with generated files listed (doubtful values, a various-artists album, a
// selection), then with a toolbar tooltip.  For looking at, and for mainwin_screens.sh.
//   mainwin_shots OUTDIR FILECOUNT         a fixture list of FILECOUNT files
//   mainwin_shots OUTDIR FILECOUNT --jobs  about FILECOUNT small MP3 files written to a
//                                          temporary folder, searched and added by the jobs
#include "batch/addjob.h"
#include "batch/lookupjobs.h"
#include "batch/programfiles.h"
#include "batch/ui/frmprogress.h"
#include "batch/ui/mainwindowjobs.h"
#include "bench/mp3maker.h"
#include "core/files/filelist.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "grid/apilist.h"
#include "platform/dialogs.h"
#include "tests/scripts/shotfont.h"
#include "tests/scripts/shotkit.h"
#include "ui/frmmain.h"
#include "ui/mainfiles.h"
#include "ui/programfiles.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QDir>
#include <QToolBar>

#include <cstdio>

namespace {

using shotkit::settle;
using shotkit::shoot;

struct ShotFile {
    QString path;
    QString values[7];
    int why[4] = {};
    bool va = false;
    int source = 0;
};

// Generated albums of 12 tracks in artist/album folders, with a few rough spots.
class ShotFiles : public MainFiles
{
public:
    explicit ShotFiles(int n)
    {
        static const char *const artists[] = {"Ella Fitzgerald", "The Beatles", "Miles Davis",
                                              "Nina Simone", "Sonic Youth", "Various Artists"};
        static const char *const genres[] = {"Jazz", "Pop", "Rock", "Blues"};
        for (int i = 0; i < n; ++i) {
            const int album = i / 12;
            const int track = i % 12 + 1;
            ShotFile f;
            const QString artist = QString::fromLatin1(artists[album % 6]);
            const QString title = QStringLiteral("Album number %1").arg(album + 1);
            f.values[0] = album % 6 == 5 ? QStringLiteral("Guest %1").arg(track) : artist;
            f.values[1] = title;
            f.values[2] = QStringLiteral("A song with a rather long title, part %1").arg(track);
            f.values[3] = QStringLiteral("%1").arg(track, 2, 10, QLatin1Char('0'));
            f.values[4] = QString::number(1960 + album % 40);
            f.values[5] = album % 4 == 0 ? QStringLiteral("1") : QString();
            f.values[6] = QString::fromLatin1(genres[album % 4]);
            f.path = QStringLiteral("/home/user/Music/%1/%2/%3 - %4.mp3")
                         .arg(artist, title, f.values[3], f.values[2]);
            f.va = album % 6 == 5;
            if (i % 7 == 3)
                f.why[0] = 2;
            if (i % 11 == 5)
                f.why[3] = 4 | 16;
            f.source = i % 6;
            m_files.append(f);
            m_index.append(i);
        }
    }
    int count() const override { return int(m_files.size()); }
    bool isDeleted(int) const override { return false; }
    QString srcFile(int n) const override { return m_files[n].path; }
    int dataSource(int n) const override { return m_files[n].source; }
    void setDataSource(int n, int ds) override { m_files[n].source = ds; }
    bool isVAAlbum(int n) const override { return m_files[n].va; }
    QString tagItem(int n, int tagID, int item) const override
    {
        if (item < 0 || item > 6)
            return {};
        // The ID3v1 tag of every third file is missing.
        return tagID == 1 && n % 3 == 0 ? QString() : m_files[n].values[item];
    }
    int whyUnknown(int n, int item) const override { return item < 4 ? m_files[n].why[item] : 0; }
    bool hasValid(int n, int tag) const override { return tag == 0 || n % 3 != 0; }
    QString newFileName(int n) const override
    {
        return m_files[n].values[3] + QStringLiteral(" - ") + m_files[n].values[2];
    }
    void tagOffline(int) override {}
    void formatTag(int) override {}
    QList<int> tagIndex() const override { return m_index; }
    void updateFileIndexes() override {}
    void autoRetag(int) override {}

private:
    QList<ShotFile> m_files;
    QList<int> m_index;
};

// Albums of 12 tracks in Artist/Album/NN - Title.mp3; every fifth file has no tags at all and
// every seventh only an ID3v1 tag, so the name analysis has work to do.
bool writeCollection(const QString &root, int count)
{
    static const char *const artists[] = {"Ella Fitzgerald", "The Beatles", "Miles Davis",
                                          "Nina Simone", "Sonic Youth", "Paper Moons"};
    static const char *const words[] = {"Morning", "Rain", "Golden", "Heart", "River",
                                        "Night", "Fire", "Dream", "Ocean", "Winter"};
    for (int i = 0; i < count; ++i) {
        const int album = i / 12;
        const int track = i % 12 + 1;
        TagRecord tag;
        tag.Artist = QString::fromLatin1(artists[album % 6]);
        tag.Album = QStringLiteral("%1 %2").arg(words[album % 10], words[(album / 10 + 3) % 10]);
        tag.Title = QStringLiteral("%1 of the %2").arg(words[track % 10], words[(track + album) % 10]);
        tag.Track = QString::number(track);
        tag.Year = QString::number(1960 + album);
        tag.Genre = QStringLiteral("Jazz");
        const QString folder = root + "/" + tag.Artist + "/" + tag.Album;
        if (!QDir().mkpath(folder))
            return false;
        const QString path = folder + QStringLiteral("/%1 - %2.mp3")
                                          .arg(track, 2, 10, QLatin1Char('0'))
                                          .arg(tag.Title);
        const bool none = i % 5 == 4;
        const bool v1Only = i % 7 == 3;
        if (!benchmp3::writeMp3(path, none || v1Only ? nullptr : &tag, none ? nullptr : &tag))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    shotfont::applyPointSize();
    if (argc < 3)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const int count = QString::fromLocal8Bit(argv[2]).toInt();
    if (!shotkit::startLikeTheProgram())
        return 3;
    FirstStart = false;

    ShotFiles empty(0);
    frmMain window;
    window.setFiles(&empty);
    window.LoadMe();
    window.show();
    bool ok = shoot(window, out + "/empty.png");
    // However large the font, the window opens within the screen's free area, frame and all:
    // its bottom holds the end of the grid.
    const QRect room = window.screen()->availableGeometry();
    const QRect framed = window.frameGeometry();
    std::printf("window %dx%d at %d,%d on a free area of %dx%d\n", framed.width(), framed.height(),
                framed.x(), framed.y(), room.width(), room.height());
    if (!room.contains(framed)) {
        std::fprintf(stderr, "the window leaves the screen's free area\n");
        ok = false;
    }

    ShotFiles files(count);
    const bool jobs = argc > 3 && QByteArray(argv[3]) == "--jobs";
    QTemporaryDir music;
    // What the jobs need, living as long as the window.
    batch::ProgramFileList programList;
    QVector<TagRecord> results;
    qint32 resultCount = 0;
    MainGridJobs gridJobs(window.mp3List(),
                          {[&window](APIRow &row) { window.UpdateRow(row); },
                           [&window] { window.AutoSizeCols(); },
                           [&window](bool busy) {
                               if (busy)
                                   window.setCursor(Qt::WaitCursor);
                               else
                                   window.unsetCursor();
                           },
                           {}});
    if (jobs) {
        PreviewAfterAdd = false;
        AutoOnlineLookup = false;
        UseInternalDB = false;
        if (!music.isValid() || !writeCollection(music.path(), count))
            return 4;
        window.setFiles(&programFiles());
        batch::installListJobs(programList, batch::programDatabase(), gridJobs, results, resultCount);
        frmProgress &progress = frmProgress::instance();
        progress.ProgressSearch({music.path() + "/"}, true);
        progress.Show();
        qint32 found = 0;
        QStringList paths;
        progress.GetResult(found, paths);
        progress.ProgressAdd(paths, found);
        progress.Show();
        window.DisplayCurrentList();
        std::printf("%d files found, %d listed\n", int(found), int(FileCount));
    } else {
        window.setFiles(&files);
        window.DisplayWholeList();
    }
    APIList *grid = window.mp3List();
    for (int row : {1, 2, 3})
        grid->setRowSelected(row, true);
    window.RefreshSelectionState();
    grid->Repaint();
    // The toolbar's own tooltip over the various-artists button.
    auto *bar = window.findChild<QToolBar *>("tBar");
    // The pointer rests on it, so the timer keeps the label.
    QWidget *c6 = bar->widgetForAction(window.toolbarButton("c6"));
    QCursor::setPos(c6->mapToGlobal(QPoint(3, 3)));
    window.tBar_MouseMove(c6->x() + 3);
    ok = shoot(window, out + "/listed.png") && ok;

    // The smallest window.
    window.resize(400, 400);
    settle(100);
    QWidget *a4 = bar->widgetForAction(window.toolbarButton("a4"));
    QCursor::setPos(a4->mapToGlobal(QPoint(3, 3)));
    window.tBar_MouseMove(a4->x() + 3);
    ok = shoot(window, out + "/narrow.png") && ok;
    return ok ? 0 : 1;
}
