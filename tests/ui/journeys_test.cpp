// The main road offscreen, in the window as start-up builds it over the program's own file
// list and jobs: add a folder tree, edit two files, tag and rename everything after the
// preview, add a playlist with missing entries.  Dialog answers are scripted; modal windows
// are answered by a timer that waits for them.
#include "batch/fileindexes.h"
#include "batch/ui/frmfailed.h"
#include "batch/ui/frmpreview.h"
#include "batch/ui/frmprogress.h"
#include "core/files/filelist.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "grid/apilist.h"
#include "lookup/cddbclient.h"
#include "lookup/clsinternet.h"
#include "lookup/onlinehosts.h"
#include "lookup/ui/frmautolookup.h"
#include "lookup/ui/frmautolookupdb.h"
#include "lookup/ui/frmlookup.h"
#include "platform/pathnames.h"
#include "support/httptestserver.h"
#include "support/id3fixtures.h"
#include "support/scripteddialogs.h"
#include "support/tempdir.h"
#include "tests/ui/countingfiles.h"
#include "tests/ui/optionswatcher.h"
#include "ui/frmedit.h"
#include "ui/frmmain.h"
#include "ui/frmparse.h"
#include "ui/programfiles.h"
#include "ui/programjobs.h"
#include "windowsfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include "batch/ui/treewidgetcontrol.h"
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

#include <sys/stat.h>

namespace {

// Runs act on the first visible modal window of type W once its loop runs.
template <typename W>
class WhenShown
{
public:
    explicit WhenShown(std::function<void(W &)> act) : m_act(std::move(act))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *target = qobject_cast<W *>(w);
                if (target && target->isVisible()) {
                    m_timer.stop();
                    ++m_seen;
                    m_act(*target);
                    return;
                }
            }
        });
        m_timer.start();
    }
    int seen() const { return m_seen; }

private:
    std::function<void(W &)> m_act;
    QTimer m_timer;
    int m_seen = 0;
};

class Journey : public ProgramWindowTest
{
protected:
    // Counts the rows of the failed-files window once it shows, and closes it.
    static WhenShown<frmFailed> failedRowsWhenShown(int &rows)
    {
        return WhenShown<frmFailed>([&rows](frmFailed &f) {
            rows = f.lstFailed->RowCount();
            f.cmdOK_Click();
        });
    }
    // Three files in two album folders below in/.
    void makeTree()
    {
        mp3("in/Band/First/01 One.mp3", "Band", "One", 1);
        mp3("in/Band/First/02 Two.mp3", "Band", "Two", 2);
        mp3("in/Other/Second/01 Three.mp3", "Other", "Three", 1);
    }
    void addTree()
    {
        makeTree();
        ProgramWindowTest::addTree("in");
    }
    // The message boxes shown, without the choosers' titles and the add job's own note about
    // the built-in database.
    QStringList messages() const
    {
        QStringList texts;
        for (const auto &box : m_boxes.shown()) {
            if (box.kind == testsupport::ScriptedDialogs::Message && !box.text.contains(GetLangText(13, 2, 0)))
                texts << box.text;
        }
        return texts;
    }
};

TEST_F(Journey, AddAFolderTree)
{
    addTree();
    EXPECT_EQ(messages(), QStringList());
    EXPECT_EQ(FileCount, 3);
    EXPECT_EQ(grid().RowCount(), 3);
    // Folder nodes for each level of the new folders, with the listed files in their Tag.
    QTreeWidget *tree = m_window->treeNavi();
    int folderNodes = 0;
    int filesInTags = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QString tag = m_window->treeControl().tag(TreeWidgetControl::keyOf(*it));
        if (TreeWidgetControl::keyOf(*it).size() >= 2) {
            ++folderNodes;
            filesInTags += int(tag.count(QLatin1Char(';')));
        }
    }
    EXPECT_GT(folderNodes, 0);
    EXPECT_EQ(filesInTags, 3);
    EXPECT_TRUE(m_window->treeControl().contains("a"));
    // The whole list under root "a"; the toolbar follows.
    EXPECT_TRUE(m_window->toolbarButton("e2")->isEnabled());

    // The same folder again adds nothing new; an empty folder says so.
    QDir().mkpath(m_dir.file("empty"));
    m_boxes.clear();
    m_boxes.setNextFolder(m_dir.file("empty"));
    m_window->mnuAddDir_Click();
    EXPECT_EQ(messages(), QStringList{GetLangText(9, 8, 25)});
    EXPECT_EQ(FileCount, 3);
}

// Qt's folder chooser lists no name that is not UTF-8, so the user chooses a folder above one:
// the files below it are listed, and the stray byte changes none of their values.
TEST_F(Journey, AFolderAboveANameThatIsNotUtf8)
{
    const QStringList titles = {"Self-Esteem", "Half-Light", "Cold-Hearted", "Well-Worn Shoes", "Far-Off Lights",
                                "Left-Hand Road", "Twenty-One Candles", "Slow-Motion Summer", "Second-Hand Heart",
                                "Long-Lost"};
    const QString below = m_dir.file("lib/") + pathnames::decodePath("Sammlung \xc4");
    QStringList paths;
    for (int n = 1; n <= titles.size(); ++n)
        paths << below
                     + QStringLiteral("/Kettle Drum/Hyphen Days/%1 - %2.mp3").arg(n, 2, 10, QLatin1Char('0')).arg(titles[n - 1]);
    paths << below + QStringLiteral("/Lantern Row/Field Songs/01 - Porch Light.mp3");
    for (const QString &path : std::as_const(paths)) {
        const QByteArray raw = pathnames::encodePath(path);
        for (qsizetype at = raw.indexOf('/', 1); at > 0; at = raw.indexOf('/', at + 1))
            ::mkdir(raw.left(at).constData(), 0755);
        FILE *f = std::fopen(raw.constData(), "wb");
        ASSERT_NE(f, nullptr) << raw.constData();
        const QByteArray audio = id3fixtures::fakeAudio(4000);
        std::fwrite(audio.constData(), 1, size_t(audio.size()), f);
        std::fclose(f);
    }

    ProgramWindowTest::addTree("lib");
    ASSERT_EQ(FileCount, paths.size());
    for (qint32 i = 0; i < FileCount; ++i) {
        const clsMP3File &f = *FileList[size_t(i)];
        if (!f.srcFile.endsWith(QStringLiteral("01 - Self-Esteem.mp3")))
            continue;
        EXPECT_EQ(f.srcFile, paths.first());
        EXPECT_EQ(f.GetTagItem(TagSource::FormattedResult, TagItem::Artist), QStringLiteral("Kettle Drum"));
        EXPECT_EQ(f.GetTagItem(TagSource::FormattedResult, TagItem::Title), QStringLiteral("Self-Esteem"));
    }
}

// The folder the chooser gives is the added folder: an artist's folder added alone names the
// artist of the album inside it, and a hyphenated word the titles share is no artist.
TEST_F(Journey, TheChosenFolderNamesTheArtistOfTheAlbumInside)
{
    const char *titles[] = {"01 - Spider-Man Main Title", "02 - Spider-Man Rescue", "03 - Spider-Man Theme",
                            "04 - Spider-Man Finale", "05 - Costume Montage"};
    for (const char *t : titles) {
        const QString path = m_dir.file(QStringLiteral("in/Danny Elfman/Spider-Man/%1.mp3").arg(QString::fromUtf8(t)));
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(testsupport::writeFile(path, id3fixtures::fakeAudio(4000)));
    }
    m_boxes.setNextFolder(m_dir.file("in/Danny Elfman"));
    m_window->mnuAddSubDir_Click();
    ASSERT_EQ(FileCount, 5);
    for (qint32 i = 0; i < FileCount; ++i) {
        const clsMP3File &f = *FileList[size_t(i)];
        EXPECT_EQ(f.GetTagItem(TagSource::FormattedResult, TagItem::Artist), "Danny Elfman") << qPrintable(f.srcFile);
        EXPECT_EQ(f.GetTagItem(TagSource::FormattedResult, TagItem::Album), "Spider-Man") << qPrintable(f.srcFile);
        EXPECT_TRUE(f.GetTagItem(TagSource::FormattedResult, TagItem::Title).startsWith(u"Spider-Man")
                    || f.srcFile.contains(u"Costume"))
            << qPrintable(f.srcFile);
    }
}

TEST_F(Journey, EditTwoFilesInTheMergedView)
{
    addTree();
    ASSERT_EQ(grid().RowCount(), 3);
    const int r1 = rowOf("01 One.mp3");
    const int r3 = rowOf("01 Three.mp3");
    selectRows({r1, r3});
    WhenShown<frmEdit> edit([](frmEdit &dlg) {
        // The artists differ: unlock, give both one artist and a common year.
        EXPECT_EQ(dlg.fieldTag(0), "dif");
        dlg.picEdit_MouseDown(0, Qt::LeftButton);
        static_cast<QLineEdit *>(dlg.txtTag[0])->setText("Joint Artist");
        if (dlg.fieldTag(4) == QLatin1String("dif"))
            dlg.picEdit_MouseDown(4, Qt::LeftButton);
        static_cast<QLineEdit *>(dlg.txtTag[4])->setText("1999");
        dlg.cmdOK->click();
    });
    m_window->mnuEdit_Click();
    ASSERT_EQ(edit.seen(), 1);
    for (int row : {r1, r3}) {
        const clsMP3File &f = *FileList[size_t(grid().RowID(row))];
        EXPECT_EQ(f.DataSource, DataSource::Edited);
        EXPECT_EQ(f.GetTagItem(4, 0), "Joint Artist");
    }
    const clsMP3File &untouched = *FileList[size_t(grid().RowID(rowOf("02 Two.mp3")))];
    EXPECT_EQ(untouched.DataSource, DataSource::Automatic);
    // The status icon of an edited row differs from an automatic one.
    EXPECT_FALSE(grid().GetCell(ColumnOrder[0], r1).Pic == grid().GetCell(ColumnOrder[0], rowOf("02 Two.mp3")).Pic);
    EXPECT_TRUE(grid().GetCell(ColumnOrder[0], r1).Pic == grid().GetCell(ColumnOrder[0], r3).Pic);

    // Tagged in place (no renaming, no moving): the value is on disk afterwards.
    FolderNaming.Mode = 0;
    PreviewBeforeTag = false;
    selectRows({r1, r3});
    const int id = grid().RowID(r1);
    m_boxes.clear();
    m_window->mnuTagSel_Click();
    EXPECT_EQ(messages(), QStringList{GetLangText(13, 1, 19)});
    ASSERT_LT(id, FileCount);
    const QString path = FileList[size_t(id)]->srcFile; // where the job put it
    ResetFileList();
    clsMP3File &reread = AppendFileObject(path);
    reread.ProcessOffline();
    EXPECT_EQ(reread.GetTagItem(0, 0), "Joint Artist");
    EXPECT_EQ(reread.GetTagItem(0, 4), "1999");
}

TEST_F(Journey, TagAndRenameAllIntoABaseFolder)
{
    addTree();
    ASSERT_EQ(FileCount, 3);
    // One file cannot be read back in place: it is gone before the job comes to it.
    const QString lost = FileList[size_t(grid().RowID(rowOf("01 Three.mp3")))]->srcFile;
    ASSERT_TRUE(QFile::remove(lost));
    FolderNaming.Mode = 2;
    FolderNaming.BaseFolder = m_dir.file("out");
    PreviewBeforeTag = true;
    WhenShown<frmPreview> preview([](frmPreview &p) { p.cmdProceed_Click(); });
    int failedRows = 0;
    const auto failed = failedRowsWhenShown(failedRows);
    m_window->mnuTagAll_Click();
    EXPECT_EQ(preview.seen(), 1);
    EXPECT_EQ(failed.seen(), 1);
    EXPECT_EQ(failedRows, 1);
    // No question before: the preview's Proceed stands for it.
    EXPECT_FALSE(messages().contains(GetLangText(9, 8, 15)));

    // The two good files moved below the base folder, tagged; the failed one stays listed.
    QStringList moved;
    for (const QString &name : QDir(m_dir.file("out")).entryList(QDir::Files | QDir::NoDotAndDotDot))
        moved << name;
    QStringList found;
    std::function<void(const QString &)> walk = [&](const QString &dir) {
        for (const QFileInfo &info : QDir(dir).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (info.isDir())
                walk(info.filePath());
            else
                found << info.filePath();
        }
    };
    walk(m_dir.file("out"));
    ASSERT_EQ(found.size(), 2);
    EXPECT_FALSE(QFile::exists(m_dir.file("in/Band/First/01 One.mp3")));
    QString error;
    const QList<QStringList> tags = id3fixtures::mutagenValues(found, &error);
    if (!tags.isEmpty()) {
        ASSERT_EQ(tags.size(), 2);
        for (const QStringList &t : tags)
            EXPECT_EQ(t.value(0), "Band");
    } else {
        // Without mutagen our own reader judges the tags written.
        for (const QString &path : found) {
            clsMP3File reread;
            reread.srcFile = path;
            reread.ProcessOffline();
            EXPECT_EQ(reread.GetTagItem(0, 0), "Band") << path.toStdString();
        }
    }
    EXPECT_EQ(FileCount - DeletedCount, 1);

    // Remove the failed file from the list: the counters go back to 0.
    m_window->DisplayWholeList();
    ASSERT_EQ(grid().RowCount(), 1);
    selectRows({0});
    m_boxes.setNextAnswer(dialogs::Yes);
    m_window->mnuDelSel_Click();
    EXPECT_EQ(FileCount, 0);
    EXPECT_EQ(DeletedCount, 0);
    EXPECT_EQ(NextFileID, 0);
    EXPECT_EQ(grid().RowCount(), 0);
}

TEST_F(Journey, APlaylistWithTwoMissingEntries)
{
    QStringList lines = {"#EXTM3U"};
    for (int i = 1; i <= 3; ++i) {
        mp3(QStringLiteral("pl/music/%1.mp3").arg(i), "Band", "Song", i);
        lines << QStringLiteral("#EXTINF:10,Band - Song %1").arg(i)
              << QStringLiteral("music\\%1.mp3").arg(i);
    }
    lines << "" << "music/gone.mp3" << "C:\\Music\\elsewhere.mp3";
    ASSERT_TRUE(testsupport::writeFile(m_dir.file("pl/list.m3u"), lines.join("\r\n").toUtf8()));
    m_boxes.setNextFiles({m_dir.file("pl/list.m3u")});
    m_window->mnuAddPL_Click();
    EXPECT_EQ(FileCount, 3);
    EXPECT_EQ(grid().RowCount(), 3);
    EXPECT_EQ(messages(), QStringList{"2 " + GetLangText(9, 8, 10)});

    // A playlist with nothing but directives names no file.
    ASSERT_TRUE(testsupport::writeFile(m_dir.file("pl/empty.m3u"), "#EXTM3U\r\n\r\n"));
    m_boxes.clear();
    m_boxes.setNextFiles({m_dir.file("pl/empty.m3u")});
    m_window->mnuAddPL_Click();
    EXPECT_EQ(messages(), QStringList{GetLangText(9, 8, 9)});
}

TEST_F(Journey, RemovalSortingAndTheTagChecks)
{
    addTree();
    // Emptying asks first; No keeps everything.
    m_boxes.setNextAnswer(dialogs::No);
    m_window->mnuDelAll_Click();
    EXPECT_EQ(FileCount, 3);
    // Removing one row keeps its object, marked.
    selectRows({0});
    const int id = grid().RowID(0);
    m_boxes.setNextAnswer(dialogs::Yes);
    bool cancel = false;
    m_window->mp3List_QueryDelete(cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(FileCount, 3);
    EXPECT_EQ(DeletedCount, 1);
    EXPECT_TRUE(FileList[size_t(id)]->bDeleted);
    EXPECT_EQ(grid().RowCount(), 2);

    // A header click sorts; the same header again reverses.
    const int nameColumn = ColumnOrder[1];
    m_window->mp3List_ColumnClick(nameColumn);
    const QString first = grid().GetCell(nameColumn, 0).Caption;
    m_window->mp3List_ColumnClick(nameColumn);
    EXPECT_NE(grid().GetCell(nameColumn, 0).Caption, first);

    // Tag all without the preview asks; a base folder that cannot be made stops everything
    // and opens the options on their folder page.
    PreviewBeforeTag = false;
    FolderNaming.Mode = 1;
    FolderNaming.BaseFolder = "relative/folder";
    m_boxes.clear();
    m_boxes.setNextAnswer(dialogs::Yes);
    OptionsDialogWatcher options;
    options.arm();
    m_window->mnuTagAll_Click();
    EXPECT_EQ(messages(), QStringList({GetLangText(9, 8, 15), GetLangText(9, 8, 26)}));
    EXPECT_EQ(options.page, QStringLiteral("fol"));
    EXPECT_EQ(FileCount - DeletedCount, 2);

    // Emptying: Yes resets the counters.
    m_boxes.setNextAnswer(dialogs::Yes);
    m_window->mnuDelAll_Click();
    EXPECT_EQ(FileCount, 0);
    EXPECT_EQ(DeletedCount, 0);
    EXPECT_EQ(NextFileID, 0);
    EXPECT_EQ(grid().RowCount(), 0);
    // Nothing is left to tag or remove: the commands say so at once.
    EXPECT_FALSE(m_window->findChild<QAction *>("mnuTagAll")->isEnabled());
    EXPECT_FALSE(m_window->findChild<QAction *>("mnuDelAll")->isEnabled());
    EXPECT_FALSE(m_window->toolbarButton("e2")->isEnabled());

    // The next files added are numbered from 0 again and listed whole.
    m_boxes.setNextFolder(m_dir.file("in"));
    m_window->mnuAddSubDir_Click();
    EXPECT_EQ(FileCount, 3);
    EXPECT_EQ(FileList[0]->ID, 0);
    EXPECT_EQ(grid().RowCount(), 3);
    EXPECT_EQ(programFiles().tagIndex().size(), 3);
}

TEST_F(Journey, TheParseCommandStopsAboveFortyRows)
{
    for (int i = 0; i < 41; ++i)
        mp3(QStringLiteral("many/%1.mp3").arg(i, 2, 10, QLatin1Char('0')), "A", "T", i + 1);
    m_boxes.setNextFolder(m_dir.file("many"));
    m_window->mnuAddDir_Click();
    ASSERT_EQ(grid().RowCount(), 41);
    QList<int> rows;
    for (int i = 0; i < 40; ++i)
        rows << i;
    selectRows(rows);
    m_boxes.clear();
    {
        // Forty rows open the modal parse window, with one row per file; Cancel closes it.
        int parseRows = 0;
        WhenShown<frmParse> cancel([&](frmParse &parse) {
            parseRows = parse.parseList->RowCount();
            parse.cmdCancel->click();
        });
        m_window->mnuParse_Click();
        EXPECT_EQ(cancel.seen(), 1);
        EXPECT_EQ(parseRows, 40);
    }
    EXPECT_TRUE(messages().isEmpty());
    rows << 40;
    selectRows(rows);
    m_window->mnuParse_Click();
    EXPECT_EQ(messages(), QStringList{GetLangText(9, 8, 14)});
}

TEST_F(Journey, ADropIsAddedAfterItReturns)
{
    makeTree();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(m_dir.file("in/Band")), QUrl::fromLocalFile(m_dir.file("in/Other/Second/01 Three.mp3"))});
    m_window->mp3List_GotDragDrop(&data);
    EXPECT_EQ(FileCount, 0); // nothing yet: the drop has not returned
    QCoreApplication::processEvents();
    EXPECT_EQ(FileCount, 3);
    EXPECT_EQ(grid().RowCount(), 3);
    EXPECT_TRUE(messages().isEmpty());
    // Text without files is ignored.
    QMimeData text;
    text.setText("/not/a/list");
    m_window->mp3List_GotDragDrop(&text);
    QCoreApplication::processEvents();
    EXPECT_EQ(FileCount, 3);
}

// A dropped path with "." or ".." levels lists its files under their own paths, as a folder
// search would: a ".." kept in a path would show as a folder and, with a naming that keeps
// files in their folders, send them into new folders below the level before it.
TEST_F(Journey, ADropWithDotLevelsListsTheFilesUnderTheirOwnPaths)
{
    makeTree();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(m_dir.file("in/Band/../Band/./First")),
                  QUrl::fromLocalFile(m_dir.file("in/Band/First/../../Other/Second/01 Three.mp3"))});
    m_window->mp3List_GotDragDrop(&data);
    QCoreApplication::processEvents();
    ASSERT_EQ(FileCount, 3);
    QStringList listed;
    for (int i = 0; i < FileCount; ++i)
        listed << FileList[size_t(i)]->srcFile;
    listed.sort();
    EXPECT_EQ(listed, QStringList({m_dir.file("in/Band/First/01 One.mp3"),
                                   m_dir.file("in/Band/First/02 Two.mp3"),
                                   m_dir.file("in/Other/Second/01 Three.mp3")}));
}

// A folder or file whose name is not valid UTF-8 (an old collection copied from a Latin-1
// system) is listed like any other, by its very bytes, and nothing is left out.
TEST_F(Journey, NamesThatAreNotUtf8AreListedByTheirBytes)
{
    makeTree();
    ASSERT_TRUE(testsupport::makeRawFolder(m_dir.file("in/"), "Mot\xf6rhead"));
    ASSERT_TRUE(testsupport::makeRawFile(m_dir.file("in/"), "Mot\xf6rhead/01 Ace.mp3"));
    ASSERT_TRUE(testsupport::makeRawFile(m_dir.file("in/Band/First/"), "\xc9t\xe9.mp3"));
    const auto listedBytes = [] {
        QList<QByteArray> out;
        for (int i = 0; i < FileCount; ++i)
            out << pathnames::encodePath(FileList[size_t(i)]->srcFile);
        std::sort(out.begin(), out.end());
        return out;
    };
    const QByteArray in = QFile::encodeName(m_dir.file("in/"));
    ProgramWindowTest::addTree("in");
    EXPECT_EQ(FileCount, 5);
    EXPECT_TRUE(listedBytes().contains(in + "Mot\xf6rhead/01 Ace.mp3"));
    EXPECT_TRUE(listedBytes().contains(in + "Band/First/\xc9t\xe9.mp3"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();

    // A dropped file of such a name is that file, never the one whose name reads the same
    // (a real U+FFFD in UTF-8).
    const QString bad(QChar::ReplacementCharacter);
    ASSERT_TRUE(testsupport::makeRawFolder(m_dir.path(), "old"));
    ASSERT_TRUE(testsupport::makeRawFile(m_dir.file("old/"), "Mot\xf6rhead.mp3"));
    mp3("old/Mot" + bad + "rhead.mp3", "Decoy", "Decoy", 1);
    m_boxes.clear();
    QMimeData file;
    file.setUrls({QUrl::fromEncoded("file://" + QFile::encodeName(m_dir.file("old/")).toPercentEncoding("/")
                                    + "Mot%F6rhead.mp3")});
    m_window->mp3List_GotDragDrop(&file);
    QCoreApplication::processEvents();
    EXPECT_EQ(FileCount, 6);
    EXPECT_TRUE(listedBytes().contains(QFile::encodeName(m_dir.file("old/")) + "Mot\xf6rhead.mp3"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

TEST_F(Journey, TheColumnMenuShowsAndHidesColumns)
{
    const int folderColumn = ColumnOrder[2];
    const bool shown = VisibleColumns[0];
    m_window->mp3List_ColumnRightClick();
    auto *item = m_window->findChild<QAction *>("mnuPopColItem(0)");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->isChecked(), shown);
    m_window->mnuColPop()->hide();
    item->trigger(); // flips the check mark, then the handler runs
    EXPECT_EQ(VisibleColumns[0], !shown);
    EXPECT_EQ(grid().GetColumn(folderColumn).Visible, !shown);
    item->trigger();
    EXPECT_EQ(VisibleColumns[0], shown);
    EXPECT_EQ(grid().GetColumn(folderColumn).Visible, shown);
    EXPECT_EQ(grid().GetColumn(folderColumn).Width, 200);

    // No selection: the context menu stays away.
    m_window->mp3List_RightMouseDown(0, 0);
    EXPECT_FALSE(m_window->mnuPop()->isVisible());
}

TEST_F(Journey, MoreThan2500FilesAskFirstAndAPreviewClosedTagsNothing)
{
    for (int i = 0; i < 2501; ++i)
        ASSERT_TRUE(testsupport::writeFile(m_dir.file(QStringLiteral("big/%1.mp3").arg(i)), QByteArray()));
    m_boxes.setNextFolder(m_dir.file("big"));
    m_boxes.setNextAnswer(dialogs::No);
    m_window->mnuAddDir_Click();
    EXPECT_EQ(messages(), QStringList{GetLangText(9, 8, 28)});
    EXPECT_EQ(FileCount, 0);

    addTree();
    selectRows({0});
    PreviewBeforeTag = true;
    FolderNaming.Mode = 2;
    FolderNaming.BaseFolder = m_dir.file("out");
    WhenShown<frmPreview> preview([](frmPreview &p) { p.cmdClose_Click(); });
    m_window->mnuTagSel_Click();
    EXPECT_EQ(preview.seen(), 1);
    EXPECT_EQ(DeletedCount, 0);
    EXPECT_TRUE(QFile::exists(m_dir.file("in/Band/First/01 One.mp3")));
    EXPECT_TRUE(QFile::exists(m_dir.file("in/Other/Second/01 Three.mp3")));

    // Help opens the page beside the program.
    m_boxes.clear();
    m_window->mnuContent_Click();
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].kind, testsupport::ScriptedDialogs::Url);
    EXPECT_TRUE(m_boxes.shown()[0].text.endsWith("help/index.htm"));
}

// What the preview showed has changed on disk when Proceed is pressed: the job acts on the
// disk as it is then.  A file gone or renamed is a failure row; a target name taken meanwhile
// keeps its file and the listed one gets a numbered name; a tag another program rewrote (and
// grew, so the audio moved) loses no audio.
TEST_F(Journey, FilesChangedOnDiskWhileThePreviewIsShown)
{
    for (const char *name : {"1 One", "2 Two", "3 Three", "4 Four"})
        mp3(QStringLiteral("in/Band/Album/%1.mp3").arg(QLatin1StringView(name)), "Band", name);
    ProgramWindowTest::addTree("in");
    ASSERT_EQ(FileCount, 4);
    FolderNaming.Mode = 2;
    FolderNaming.BaseFolder = m_dir.file("out");
    PreviewBeforeTag = true;
    auto entry = [](const char *name) -> clsMP3File & {
        for (qint32 i = 0; i < FileCount; ++i) {
            if (FileList[size_t(i)]->srcFile.endsWith(QLatin1StringView(name)))
                return *FileList[size_t(i)];
        }
        throw std::runtime_error(name);
    };
    const QString taken = entry("3 Three.mp3").GetNFolderName() + entry("3 Three.mp3").GetNFileName()
                          + QStringLiteral(".mp3");
    const QString fourth = entry("4 Four.mp3").srcFile;
    const QByteArray foreign = "someone else's file";
    WhenShown<frmPreview> preview([&](frmPreview &p) {
        QFile::remove(m_dir.file("in/Band/Album/1 One.mp3"));
        QFile::rename(m_dir.file("in/Band/Album/2 Two.mp3"), m_dir.file("in/Band/Album/2 Moved.mp3"));
        QDir().mkpath(QFileInfo(taken).path());
        testsupport::writeFile(taken, foreign);
        const QByteArray grown = id3fixtures::tag(
            3, id3fixtures::textFrames23({{"TIT2", QStringLiteral("Other program")}}), 0, 5000);
        testsupport::writeFile(fourth, grown + testsupport::readFile(fourth));
        p.cmdProceed_Click();
    });
    int failedRows = 0;
    const auto failed = failedRowsWhenShown(failedRows);
    m_window->mnuTagAll_Click();
    EXPECT_EQ(preview.seen(), 1);
    EXPECT_EQ(failed.seen(), 1);
    EXPECT_EQ(failedRows, 2);
    EXPECT_EQ(testsupport::readFile(taken), foreign);
    const QString numbered = taken.left(taken.size() - 4) + QStringLiteral(" (2).mp3");
    EXPECT_TRUE(testsupport::readFile(numbered).contains(id3fixtures::fakeAudio(4000)));
    const clsMP3File &four = entry("4 Four.mp3");
    EXPECT_TRUE(four.bDeleted);
    const QByteArray written = testsupport::readFile(four.srcFile);
    EXPECT_TRUE(written.contains(id3fixtures::fakeAudio(4000))) << four.srcFile.toStdString();
    EXPECT_FALSE(written.contains("Other program"));
    EXPECT_TRUE(QFile::exists(m_dir.file("in/Band/Album/2 Moved.mp3")));
    EXPECT_EQ(FileCount - DeletedCount, 2);
}

// Message boxes that let the test act while one is up, as the user would at that moment.
class ActingDialogs : public testsupport::ScriptedDialogs
{
public:
    std::function<void(const QString &)> whileShown;
    dialogs::Answer message(const QString &text, dialogs::Icon icon, dialogs::Buttons buttons,
                            const QString &title, QObject *owner) override
    {
        if (whileShown)
            whileShown(text);
        return ScriptedDialogs::message(text, icon, buttons, title, owner);
    }
};

// While the add job asks whether to look the files up online, the user clicks a toolbar
// button of the main window and presses a shortcut there.  The job's window is modal: neither
// reaches the main window, no second job starts, and the add lists every file.
TEST_F(Journey, ClicksAndKeysWhileAJobAsksReachNothing)
{
    makeTree();
    ProgramWindowTest::addTree("in/Band");
    ASSERT_EQ(FileCount, 2);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    // Rows to look up: the lookup's shortcut is live.
    selectAll();

    ActingDialogs boxes;
    dialogs::ScopedDialogs scope(boxes);
    auto folderChoosers = [&boxes] {
        int n = 0;
        for (const auto &box : boxes.shown())
            n += box.kind == testsupport::ScriptedDialogs::Folder;
        return n;
    };
    // The lookup that the shortcut starts opens its chooser first.
    WhenShown<frmAutoLookupDB> lookup([](frmAutoLookupDB &d) { d.close(); });
    auto clickAndPress = [&] {
        QAction *addFolder = m_window->findChild<QAction *>(QStringLiteral("a3"));
        QToolBar *bar = m_window->findChild<QToolBar *>();
        QWidget *button = addFolder && bar ? bar->widgetForAction(addFolder) : nullptr;
        ASSERT_TRUE(button);
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {},
                          button->mapTo(m_window.get(), button->rect().center()));
        QTest::keyClick(m_window->windowHandle(), Qt::Key_L, Qt::ControlModifier);
        QCoreApplication::processEvents();
    };
    int asked = 0;
    boxes.whileShown = [&](const QString &text) {
        if (!text.contains(GetLangText(13, 2, 0)))
            return;
        ++asked;
        clickAndPress();
    };
    AutoOnlineLookup = true;
    ConfirmAutoLookup = true;
    boxes.setNextFolder(m_dir.file("in/Other"));
    boxes.setNextAnswer(dialogs::No);
    m_window->mnuAddSubDir_Click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(folderChoosers(), 1);
    EXPECT_EQ(lookup.seen(), 0);
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(FileCount, 3);
    EXPECT_EQ(grid().RowCount(), 3);

    // With no job running, the same click and key reach their commands.
    selectAll();
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    clickAndPress();
    EXPECT_EQ(folderChoosers(), 2);
    EXPECT_EQ(lookup.seen(), 1);
}

TEST_F(Journey, TheGridsDeleteKeyAsksFirst)
{
    addTree();
    selectRows({1});
    m_boxes.clear();
    m_boxes.setNextAnswer(dialogs::No);
    grid().setFocus();
    QTest::keyClick(grid().picList(), Qt::Key_Delete);
    EXPECT_EQ(messages(), QStringList{GetLangText(9, 8, 12)});
    EXPECT_EQ(grid().RowCount(), 3);
    EXPECT_EQ(DeletedCount, 0);
    m_boxes.setNextAnswer(dialogs::Yes);
    QTest::keyClick(grid().picList(), Qt::Key_Delete);
    EXPECT_EQ(grid().RowCount(), 2);
    EXPECT_EQ(DeletedCount, 1);
}

// The lookup commands against a CDDB server of our own on 127.0.0.1.
class LookupJourney : public Journey
{
protected:
    void SetUp() override
    {
        Journey::SetUp();
        ASSERT_TRUE(m_server.isListening());
        m_hosts = onlineHosts();
        onlineHosts().musicBrainz = m_server.hostPort();
        Freedb2Server = m_server.hostPort();
        ConnectionMode = 1;
        InternetClient->Initialize(1, QString(), QString(), QString(), QString());
        clearCddbCache();
        m_server.route("/~cddb/cddb.cgi", 200, "200 rock 7a0b1c0d Band / First\r\n");
        m_server.route("/freedb/rock/7a0b1c0d", 200,
                       "DTITLE=Band / First\r\nDYEAR=2004\r\nTTITLE0=One\r\nTTITLE1=Two\r\n");
        addTree();
        selectRows({rowOf("01 One.mp3"), rowOf("02 Two.mp3")});
        m_boxes.clear();
    }
    void TearDown() override
    {
        clearCddbCache();
        onlineHosts() = m_hosts;
        Journey::TearDown();
    }
    const clsMP3File &file(const char *name) { return *FileList[size_t(grid().RowID(rowOf(name)))]; }

    testsupport::HttpTestServer m_server;
    OnlineHosts m_hosts;
};

TEST_F(LookupJourney, ManualLookupWritesTheChosenAlbum)
{
    ASSERT_TRUE(m_window->toolbarButton("c4")->isEnabled());
    WhenShown<frmLookup> lookup([](frmLookup &dlg) {
        dlg.cmbDB->setCurrentIndex(2);
        dlg.txtAlbum->setText("First");
        QTest::mouseClick(dlg.cmdSearch, Qt::LeftButton);
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    });
    m_window->tBar_ButtonClick("c4");
    EXPECT_EQ(lookup.seen(), 1);
    EXPECT_EQ(messages(), QStringList());
    for (const char *name : {"01 One.mp3", "02 Two.mp3"}) {
        EXPECT_EQ(file(name).DataSource, DataSource::Lookup) << name;
        EXPECT_EQ(file(name).GetTagItem(3, 1), "First");
        EXPECT_EQ(file(name).GetTagItem(3, 4), "2004");
    }
    EXPECT_EQ(file("02 Two.mp3").GetTagItem(3, 2), "Two");
    EXPECT_EQ(file("01 Three.mp3").DataSource, 0);
}

TEST_F(LookupJourney, AutomaticLookupProposalsAreAcceptedInThePreview)
{
    ASSERT_TRUE(m_window->toolbarButton("c3")->isEnabled());
    int rows = -1;
    WhenShown<frmAutoLookupDB> chooser([](frmAutoLookupDB &dlg) {
        dlg.optDB[2]->setChecked(true);
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    });
    WhenShown<frmAutoLookup> preview([&rows](frmAutoLookup &dlg) {
        rows = dlg.lstPreview->RowCount();
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    });
    m_window->tBar_ButtonClick("c3");
    EXPECT_EQ(chooser.seen(), 1);
    EXPECT_EQ(preview.seen(), 1);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(frmProgress::instance().Job.JobSource, 1);
    EXPECT_EQ(file("01 One.mp3").DataSource, DataSource::Lookup);
    EXPECT_EQ(file("01 One.mp3").GetTagItem(3, 4), "2004");
    EXPECT_EQ(file("01 Three.mp3").DataSource, 0);
}

TEST_F(LookupJourney, SourceAndSwitchReachTheJob)
{
    const struct {
        int option;
        int source;
    } cases[] = {{0, 3}, {1, 2}, {2, 1}};
    UseInternalDB = true;
    for (const auto &c : cases) {
        WhenShown<frmAutoLookupDB> chooser([&c](frmAutoLookupDB &dlg) {
            dlg.chkOfficial->setChecked(true);
            dlg.optDB[size_t(c.option)]->setChecked(true);
            QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        });
        WhenShown<frmAutoLookup> preview([](frmAutoLookup &dlg) {
            QTest::mouseClick(dlg.cmdCancel, Qt::LeftButton);
        });
        m_window->mnuAutoInternet_Click();
        EXPECT_EQ(frmProgress::instance().Job.JobSource, c.source);
        EXPECT_TRUE(frmProgress::instance().Job.JobOfficial);
    }
    // Cancel in the source dialog runs nothing.
    frmProgress::instance().Job.JobSource = -1;
    WhenShown<frmAutoLookupDB> cancelled([](frmAutoLookupDB &dlg) {
        QTest::mouseClick(dlg.cmdCancel, Qt::LeftButton);
    });
    m_window->mnuAutoInternet_Click();
    EXPECT_EQ(frmProgress::instance().Job.JobSource, -1);
}

TEST_F(LookupJourney, ACancelledOrFailedJobOpensNoPreview)
{
    testsupport::HttpRoute slow;
    slow.body = "200 rock 7a0b1c0d Band / First\r\n";
    slow.delayMs = 300;
    m_server.route("/~cddb/cddb.cgi", slow);
    WhenShown<frmAutoLookupDB> chooser([](frmAutoLookupDB &dlg) {
        dlg.optDB[2]->setChecked(true);
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    });
    WhenShown<frmProgress> progress([](frmProgress &p) {
        QTest::mouseClick(p.cmdProgressCancel, Qt::LeftButton);
    });
    WhenShown<frmAutoLookup> preview([](frmAutoLookup &dlg) { dlg.cmdCancel_Click(); });
    m_window->mnuAutoInternet_Click();
    EXPECT_EQ(progress.seen(), 1);
    EXPECT_EQ(preview.seen(), 0);
    EXPECT_EQ(file("01 One.mp3").DataSource, 0);

    // No connection: the job says so itself, and no preview follows.
    testsupport::HttpRoute drop;
    drop.closeAtOnce = true;
    m_server.route("/~cddb/cddb.cgi", drop);
    clearCddbCache();
    m_boxes.clear();
    WhenShown<frmAutoLookupDB> again([](frmAutoLookupDB &dlg) {
        dlg.optDB[2]->setChecked(true);
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    });
    WhenShown<frmAutoLookup> none([](frmAutoLookup &dlg) { dlg.cmdCancel_Click(); });
    m_window->mnuAutoInternet_Click();
    EXPECT_EQ(messages(), QStringList{GetLangText(13, 1, 13)});
    EXPECT_EQ(none.seen(), 0);
}

// The add's online lookup, answered Yes, finds no connection: the add completes and says so
// once, with the text the lookup command uses, for either source.
TEST_F(LookupJourney, AnAddsOnlineLookupWithoutAConnectionSaysSoOnce)
{
    testsupport::HttpRoute drop;
    drop.closeAtOnce = true;
    for (const char *path : {"/~cddb/cddb.cgi", "/ws/2/release/", "/ws/2/recording/"})
        m_server.route(path, drop);
    onlineHosts().musicBrainzScheme = QStringLiteral("http");
    AutoOnlineLookup = true;
    ConfirmAutoLookup = true;
    int listed = FileCount;
    for (int source : {1, 0}) {
        SCOPED_TRACE(source);
        AutoOnlineSource = source;
        clearCddbCache();
        const QString folder = QStringLiteral("more%1").arg(source);
        mp3(folder + "/Band/Third/01 Four.mp3", "Band", "Four", 1);
        mp3(folder + "/Band/Third/02 Five.mp3", "Band", "Five", 2);
        m_boxes.clear();
        m_server.clearRequests();
        m_boxes.setNextAnswer(dialogs::Yes);
        ProgramWindowTest::addTree(folder);
        int questions = 0;
        for (const auto &box : m_boxes.shown())
            questions += box.kind == testsupport::ScriptedDialogs::Message && box.text.contains(GetLangText(13, 2, 0));
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(messages(), QStringList{GetLangText(13, 1, 13)});
        // The server was asked, and the add kept both files.
        EXPECT_GE(m_server.requests().size(), 1);
        listed += 2;
        EXPECT_EQ(FileCount, listed);
        EXPECT_EQ(grid().RowCount(), listed);
    }
}

} // namespace

namespace {

// The leaf folder nodes' keys and the files their Tag lists, in tree order.
QList<QPair<QString, QSet<int>>> folderNodes(frmMain &window)
{
    QList<QPair<QString, QSet<int>>> out;
    for (QTreeWidgetItemIterator it(window.treeNavi()); *it; ++it) {
        const QString key = TreeWidgetControl::keyOf(*it);
        QString tag = window.treeControl().tag(key);
        if (key.size() < 2 || tag.isEmpty())
            continue;
        QSet<int> ids;
        for (const QString &piece : tag.split(u';', Qt::SkipEmptyParts))
            ids.insert(piece.toInt());
        out.append({key, ids});
    }
    return out;
}

QSet<int> shownSet(APIList &grid)
{
    QSet<int> ids;
    for (int r = 0; r < grid.RowCount(); ++r)
        ids.insert(grid.RowID(r));
    return ids;
}

// Keys that move the tree's highlight fill the grid as a click does; the program's own
// reselection while the tree is rebuilt does not.
TEST_F(Journey, KeyboardNavigationOfTheTreeFillsTheGrid)
{
    addTree();
    QTreeWidget *tree = m_window->treeNavi();
    const auto folders = folderNodes(*m_window);
    ASSERT_EQ(folders.size(), 2);
    m_window->show();
    tree->setFocus();
    // Down from the whole list to the last folder node, one key at a time.
    QTreeWidgetItem *first = m_window->treeControl().item(folders[0].first);
    m_window->treeNavi_NodeClick(first);
    tree->setCurrentItem(first);
    EXPECT_EQ(shownSet(grid()), folders[0].second);
    while (TreeWidgetControl::keyOf(tree->currentItem()) != folders[1].first) {
        const QTreeWidgetItem *before = tree->currentItem();
        QTest::keyClick(tree, Qt::Key_Down);
        ASSERT_NE(tree->currentItem(), before) << "the highlight did not move";
    }
    EXPECT_EQ(shownSet(grid()), folders[1].second);
    // Home: the whole list.
    QTest::keyClick(tree, Qt::Key_Home);
    EXPECT_EQ(TreeWidgetControl::keyOf(tree->currentItem()), "a");
    EXPECT_EQ(grid().RowCount(), 3);

    // A click on another node shows it.
    QTreeWidgetItem *second = m_window->treeControl().item(folders[1].first);
    tree->scrollToItem(second);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(second).center());
    EXPECT_EQ(shownSet(grid()), folders[1].second);
}

// After an add the grid and the highlighted node show the same files.
TEST_F(Journey, AfterAnAddTheGridShowsTheHighlightedNode)
{
    addTree();
    const auto folders = folderNodes(*m_window);
    ASSERT_FALSE(folders.isEmpty());
    QTreeWidget *tree = m_window->treeNavi();
    tree->setCurrentItem(m_window->treeControl().item(folders[0].first));
    EXPECT_EQ(shownSet(grid()), folders[0].second);

    mp3("more/Third/01 Four.mp3", "Third", "Four", 1);
    m_boxes.setNextFolder(m_dir.file("more"));
    m_window->mnuAddSubDir_Click();
    ASSERT_EQ(FileCount, 4);
    const QTreeWidgetItem *current = tree->currentItem();
    ASSERT_NE(current, nullptr);
    const QString key = TreeWidgetControl::keyOf(current);
    QSet<int> listed;
    if (key == QLatin1String("a")) {
        for (int n = 0; n < FileCount; ++n)
            listed.insert(n);
    } else {
        for (const QString &piece : m_window->treeControl().tag(key).split(u';', Qt::SkipEmptyParts))
            listed.insert(piece.toInt());
    }
    EXPECT_EQ(shownSet(grid()), listed) << key.toStdString();
}

// An add builds each new file's row once, and no other row, when the grid already holds the
// whole list afterwards: the tree had the whole list highlighted, or nothing at all, as in a
// window that never had the focus (a real display without a window manager).  Only the
// highlight moves to "All files".
TEST_F(Journey, AnAddBuildsEachNewRowOnce)
{
    CountingFiles counting(programFiles());
    m_window->setFiles(&counting);
    const auto restore = qScopeGuard([this] { m_window->setFiles(&programFiles()); });
    QTreeWidget *tree = m_window->treeNavi();
    ASSERT_EQ(tree->currentItem(), nullptr);

    makeTree();
    mp3("more/Third/01 Four.mp3", "Third", "Four", 1);
    mp3("more/Third/02 Five.mp3", "Third", "Five", 2);
    const struct {
        const char *folder;
        int filesAfter;
        int newRows;
    } adds[] = {
        {"in", 3, 3},   // nothing highlighted, nothing listed
        {"more", 5, 2}, // the whole list highlighted
    };
    for (const auto &add : adds) {
        SCOPED_TRACE(add.folder);
        const int before = FileCount;
        counting.reset();
        ProgramWindowTest::addTree(add.folder);
        ASSERT_EQ(FileCount, add.filesAfter);
        QHash<int, int> once;
        for (int n = before; n < FileCount; ++n)
            once.insert(n, 1);
        EXPECT_EQ(counting.newNames(), once);
        EXPECT_EQ(counting.newNameCount(), add.newRows);
        const QTreeWidgetItem *current = tree->currentItem();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(TreeWidgetControl::keyOf(current), "a");
        EXPECT_TRUE(current->isSelected());
        EXPECT_EQ(grid().RowCount(), FileCount);
        QSet<int> all;
        for (int n = 0; n < FileCount; ++n)
            all.insert(n);
        EXPECT_EQ(shownSet(grid()), all);
    }
}

} // namespace
