// The manual lookup window offscreen, by its controls' names: the built-in database from the
// test fixture, CDDB and MusicBrainz on a local server, message boxes answered by script.
#include "platform/gui/windowlook.h"
#include "tests/lookup/internaldb_fixture.h"
#include "tests/lookup/onlinefixture.h"

#include "core/files/filelist.h"
#include "core/langtable.h"
#include "core/names/textnorm.h"
#include "grid/apilist.h"
#include "lookup/ui/frmlookup.h"
#include "tests/support/scripteddialogs.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Path of the CDDB query on the local server; record fetches are routed separately by category and
// ID.
const char *kQueryPath = "/~cddb/cddb.cgi";

// A query reply with two matches for the same artist and album in different categories, so a CDDB
// search lists two albums.
const QByteArray kTwoAlbums = "211 Found inexact matches, list follows (until terminating `.')\r\n"
                              "rock 7a0b1c0d Band / Harbour\r\n"
                              "folk 7a0b1c0e Band / Harbour\r\n.\r\n";
// The first record has year 2001 and Night Tide as its second track. The second has year 2002 and
// a single other track, so the album chosen shows in both the year and the track a file gets.
const QByteArray kFirstRecord = "DTITLE=Band / Harbour\r\nDYEAR=2001\r\nTTITLE0=Salt Road\r\n"
                                "TTITLE1=Night Tide\r\n";
const QByteArray kSecondRecord = "DTITLE=Band / Harbour\r\nDYEAR=2002\r\nTTITLE0=Other\r\n";

struct FileValues {
    const char *artist, *album, *title, *track;
};

class LookupWindowTest : public OnlineFixture
{
protected:
    // Order matters here. The base fixture starts the server before its address goes into
    // Freedb2Server. The database is unloaded and pointed at the freshly written fixture before
    // loading, so no data carries over from an earlier test. The grid needs one column before rows
    // can be added and selected.
    void SetUp() override
    {
        OnlineFixture::SetUp();
        ASSERT_TRUE(LoadLanguageFile());
        dbtest::plainSettings();
        ConnectionMode = 1;
        Freedb2Server = server.hostPort();
        dbtest::writeDatabase(m_dbDir, dbtest::fixtureSource());
        theInternalDB().unload();
        theInternalDB().setFolder(m_dbDir.path());
        bool abort = false;
        core::JobContext job(&abort);
        ASSERT_TRUE(theInternalDB().LoadInternalDB(job));
        ResetFileList();
        m_host = std::make_unique<QWidget>();
        m_grid = Gridlet::CreateAPIList(m_host.get());
        m_grid->AddColumn(QStringLiteral("x"), 50, false);
    }
    void TearDown() override
    {
        ResetFileList();
        theInternalDB().unload();
        theInternalDB().setFolder(QString());
        OnlineFixture::TearDown();
        SetDefaultOptions();
    }

    // The name uses FileCount before the append, so files come out as f0.mp3, f1.mp3 and so on.
    // Each file gets a grid row whose selection decides whether the window takes it. The year is
    // always 1980.
    int addFile(const FileValues &v, bool selected = true)
    {
        clsMP3File &f = AppendFileObject(QStringLiteral("/music/f%1.mp3").arg(FileCount));
        const char *values[] = {v.artist, v.album, v.title, v.track, "1980"};
        for (int item = 0; item < 5; ++item)
            f.SetParsedTagItem(item, QString::fromUtf8(values[item]));
        f.FormatTag(true);
        m_grid->setRowSelected(m_grid->AddRow(f.ID), selected);
        return f.ID;
    }
    QString result(int id, int item) const { return FileList[size_t(id)]->GetTagItem(3, item); }

    // Resets the refresh count and shows the window, since several tests check which controls are
    // visible.
    std::unique_ptr<frmLookup> open()
    {
        m_refreshed = 0;
        auto dlg = std::make_unique<frmLookup>(m_grid, [this] { ++m_refreshed; });
        dlg->show();
        return dlg;
    }
    // Combo index 0 is the built-in database, 1 MusicBrainz and 2 CDDB, going by the routes the
    // tests answer. The click returns only once the search has finished or been cancelled.
    void search(frmLookup &dlg, int db, const QString &artist, const QString &album,
                const QString &title)
    {
        dlg.cmbDB->setCurrentIndex(db);
        dlg.txtArtist->setText(artist);
        dlg.txtAlbum->setText(album);
        dlg.txtTitle->setText(title);
        QTest::mouseClick(dlg.cmdSearch, Qt::LeftButton);
    }
    QStringList foundEntries(const frmLookup &dlg) const
    {
        QStringList out;
        for (int i = 0; i < dlg.cmbFound->count(); ++i)
            out << dlg.cmbFound->itemText(i);
        return out;
    }

    testsupport::TempDir m_dbDir;
    testsupport::ScriptedDialogs m_boxes;
    // Declared after m_boxes because members are built in declaration order and the scope takes
    // m_boxes. While the scope lives, message boxes are answered by the script, which records
    // their texts.
    dialogs::ScopedDialogs m_scope{m_boxes};
    std::unique_ptr<QWidget> m_host;
    APIList *m_grid = nullptr;
    int m_refreshed = 0;
};

TEST_F(LookupWindowTest, PrefillsWhatTheSelectedFilesShare)
{
    // Artists match once case and a trailing space are ignored, so the first file's spelling is
    // prefilled. Album and title differ between the files and stay empty, and the unselected third
    // file gets no preview row.
    addFile({"The Lanterns", "Harbour Lights", "Salt Road", "1"});
    addFile({"the lanterns ", "Other", "Night Tide", "6"});
    addFile({"Not Selected", "x", "y", "1"}, false);
    auto dlg = open();
    EXPECT_EQ(dlg->windowTitle(), GetLangText(8, 0, 0));
    EXPECT_EQ(dlg->txtArtist->text(), "The Lanterns");
    EXPECT_EQ(dlg->txtAlbum->text(), "");
    EXPECT_EQ(dlg->txtTitle->text(), "");
    EXPECT_EQ(dlg->lstPreview->RowCount(), 2);
    EXPECT_EQ(dlg->lstPreview->GetCell(0, 1).Caption, "f1.mp3");
    EXPECT_EQ(dlg->lstPreview->GetColumn(4).Cell.Caption, GetLangText(8, 1, 5));
    EXPECT_EQ(foundEntries(*dlg), QStringList{GetLangText(8, 1, 0)});
    EXPECT_EQ(dlg->cmbDB->currentIndex(), 0);
    // The current-track combo stays hidden until a single preview row is selected.
    EXPECT_FALSE(dlg->cmbCurrent->isVisible());
}

TEST_F(LookupWindowTest, WithoutFilesOnlyTheSearchPartShows)
{
    auto dlg = open();
    EXPECT_EQ(dlg->lblInfo->text(), GetLangText(8, 1, 6));
    EXPECT_FALSE(dlg->lstPreview->isVisible());
    EXPECT_EQ(dlg->height(), windowlook::y(4680));
    search(*dlg, 0, "The Lanterns", "", "");
    // OK still accepts and refreshes even with no files to write.
    EXPECT_GT(dlg->FoundCount(), 1);  // every album of the artist
    QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
    EXPECT_EQ(m_refreshed, 1);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
}

TEST_F(LookupWindowTest, BuiltInSearchChooseAndOkWritesTheTracks)
{
    // The misspelt Nigth Tide still maps to track 6, and Not On It maps to 0, meaning no track;
    // the old numbers 9 and empty play no part.
    const int salt = addFile({"Lanterns", "?", "Salt Road", "9"});
    const int tide = addFile({"Lanterns", "?", "Nigth Tide", ""});
    const int none = addFile({"Lanterns", "?", "Not On It", "99"});
    auto dlg = open();
    search(*dlg, 0, "The Lanterns", "Harbour Lights", "");
    ASSERT_GE(dlg->FoundCount(), 1);
    // A found entry reads the formatted artist, a dash, the album and a bracketed kind; this
    // album's kind is text (18,3,0).
    EXPECT_EQ(dlg->cmbFound->currentText(), FormatName("The Lanterns", true)
                                                + " - Harbour Lights (" + GetLangText(18, 3, 0) + ")");
    EXPECT_EQ(dlg->CurrentAlbum().Album, "Harbour Lights");
    EXPECT_TRUE(dlg->txtResult->toPlainText().contains(GetLangText(8, 1, 15) + ": 1998"));
    EXPECT_EQ(dlg->lblInfo->text(), GetLangText(8, 1, 11));
    EXPECT_EQ(dlg->TrackChoice(0), 1);
    EXPECT_EQ(dlg->TrackChoice(1), 6);
    EXPECT_EQ(dlg->TrackChoice(2), 0);
    // Column 3 shows the matched track's title and column 4 its number in two-digit form; the
    // unmatched row's column 1 stays empty.
    EXPECT_EQ(dlg->lstPreview->GetCell(3, 1).Caption, "Night Tide");
    EXPECT_EQ(dlg->lstPreview->GetCell(4, 1).Caption, "06");
    EXPECT_EQ(dlg->lstPreview->GetCell(1, 2).Caption, "");

    // One row selected: its track is shown and can be changed; entry 0 takes it away.
    dlg->lstPreview->setRowSelected(1, true);
    emit dlg->lstPreview->SelectionChanged();
    ASSERT_TRUE(dlg->cmbCurrent->isVisible());
    EXPECT_EQ(dlg->cmbCurrent->currentIndex(), 6);
    dlg->cmbCurrent->setCurrentIndex(2);
    EXPECT_EQ(dlg->TrackChoice(1), 2);
    EXPECT_EQ(dlg->lstPreview->GetCell(3, 1).Caption, "Harbour Lights");

    // OK writes the album to the two matched files: salt gets track 1, and tide gets the changed
    // track 2 with its title. The file none keeps DataSource 0 and its own title.
    QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
    EXPECT_EQ(m_refreshed, 1);
    for (const int id : {salt, tide}) {
        EXPECT_EQ(FileList[size_t(id)]->DataSource, DataSource::Lookup);
        EXPECT_EQ(result(id, 0), "The Lanterns");
        EXPECT_EQ(result(id, 1), "Harbour Lights");
        EXPECT_EQ(result(id, 4), "1998");
    }
    EXPECT_EQ(result(salt, 2), "Salt Road");
    EXPECT_EQ(result(salt, 3), "1");
    EXPECT_EQ(result(tide, 2), "Harbour Lights");
    EXPECT_EQ(result(tide, 3), "2");
    EXPECT_EQ(FileList[size_t(none)]->DataSource, 0);
    EXPECT_EQ(result(none, 2), "Not On It");
}

TEST_F(LookupWindowTest, SinglesAndAlbumsWithoutYear)
{
    MarkSingles = true;
    // Crumbs is track 2 of the single; with MarkSingles on, OK writes text (8,1,16) as the album
    // instead of the single's name.
    const int toast = addFile({"Jonah Smith", "", "Crumbs", "2"});
    auto dlg = open();
    search(*dlg, 0, "Jonah Smith", "Toast", "");
    int single = -1;
    for (int i = 0; i < dlg->cmbFound->count(); ++i) {
        if (dlg->cmbFound->itemText(i).endsWith("(" + GetLangText(18, 3, 1) + ")"))
            single = i;
    }
    ASSERT_GE(single, 0);
    dlg->cmbFound->setCurrentIndex(single);
    EXPECT_EQ(dlg->TrackChoice(0), 2);
    QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
    EXPECT_EQ(result(toast, 1), GetLangText(8, 1, 16));

    // An album without a year leaves the file's year alone.
    const int tape = addFile({"The Lanterns", "", "Cellar Door", ""});
    // The window reads the grid's selection when it is built, so only the new file is selected
    // before the second window opens.
    for (int r = 0; r < m_grid->RowCount(); ++r)
        m_grid->setRowSelected(r, m_grid->RowID(r) == tape);
    auto again = open();
    search(*again, 0, "The Lanterns", "Lost Tapes", "");
    EXPECT_EQ(again->CurrentAlbum().Album, "Lost Tapes");
    EXPECT_FALSE(again->txtResult->toPlainText().contains(GetLangText(8, 1, 15)));
    QTest::mouseClick(again->cmdOK, Qt::LeftButton);
    EXPECT_EQ(result(tape, 1), "Lost Tapes");
    // The album has no year, so the file keeps the 1980 that addFile gave it.
    EXPECT_EQ(result(tape, 4), "1980");
}

// The preview rows show what OK gives each file: the album's values as the file keeps them
// once formatted (replacement list, track form), and the singles text for a marked single.
TEST_F(LookupWindowTest, ThePreviewShowsWhatOkGivesTheFiles)
{
    UseReplaceList = true;
    ReplaceList = {{"Road", "Rd."}, {"Harbour", "Harbor"}, {"Jonah", "J."}};
    MarkSingles = true;
    struct Case {
        const char *name;
        FileValues file;
        const char *artist, *album;
        bool single;
    };
    const Case cases[] = {
        {"album", {"Lanterns", "?", "Salt Road", "9"}, "The Lanterns", "Harbour Lights", false},
        {"single", {"Jonah Smith", "", "Crumbs", "2"}, "Jonah Smith", "Toast", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both file list and grid are cleared, so each case's file has ID 0 and is the only row.
        // The check after the loop therefore reads the single case's file.
        ResetFileList();
        m_grid->Clear();
        const int id = addFile(c.file);
        auto dlg = open();
        search(*dlg, 0, c.artist, c.album, "");
        ASSERT_GE(dlg->FoundCount(), 1);
        // For the single case, picks the found entry whose bracketed kind marks a single.
        for (int i = 0; i < dlg->cmbFound->count() && c.single; ++i) {
            if (dlg->cmbFound->itemText(i).endsWith("(" + GetLangText(18, 3, 1) + ")"))
                dlg->cmbFound->setCurrentIndex(i);
        }
        ASSERT_GE(dlg->TrackChoice(0), 1);
        QStringList shown;
        for (int col = 1; col <= 4; ++col)
            shown << dlg->lstPreview->GetCell(col, 0).Caption;
        QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
        QStringList given;
        for (int item = 0; item <= 3; ++item)
            given << FileList[size_t(id)]->GetTagItem(TagSource::FormattedResult, item);
        EXPECT_EQ(shown.join(" | ").toStdString(), given.join(" | ").toStdString());
    }
    EXPECT_EQ(FileList[0]->GetTagItem(TagSource::FormattedResult, 1), GetLangText(8, 1, 16));
}

TEST_F(LookupWindowTest, RefusalsAreToldAndNothingIsAsked)
{
    const struct {
        int db;
        bool useDB;
        int connection;
        const char *artist, *album, *title;
        // The expected message box text as a GetLangText triple. An online source with connection
        // -1 gives (8,1,8), and the built-in database turned off gives (8,1,7). A blank artist
        // gives (8,1,9), MusicBrainz with a blank album and no title gives (8,1,10), and CDDB
        // without an album gives (8,2,1).
        int text[3];
    } cases[] = {
        {1, true, -1, "A", "B", "C", {8, 1, 8}},
        {2, true, -1, "A", "B", "C", {8, 1, 8}},
        {0, false, 1, "A", "B", "C", {8, 1, 7}},
        {0, true, 1, "  ", "B", "C", {8, 1, 9}},
        {1, true, 1, "A", " ", "", {8, 1, 10}},
        {2, true, 1, "A", "", "C", {8, 2, 1}},
    };
    for (const auto &c : cases) {
        UseInternalDB = c.useDB;
        ConnectionMode = c.connection;
        m_boxes.clear();
        auto dlg = open();
        search(*dlg, c.db, c.artist, c.album, c.title);
        EXPECT_EQ(m_boxes.texts(), QStringList{GetLangText(c.text[0], c.text[1], c.text[2])})
            << c.db << c.artist;
        EXPECT_EQ(dlg->FoundCount(), 0);
    }
    // None of the refused searches reached the server.
    EXPECT_EQ(server.requests().size(), 0);
}

TEST_F(LookupWindowTest, NoReplyIsToldAndForgetsTheLastResults)
{
    addFile({"Band", "Harbour", "Night Tide", "2"});
    server.route(kQueryPath, 200, kTwoAlbums);
    server.route("/freedb/rock/7a0b1c0d", 200, kFirstRecord);
    auto dlg = open();
    // The CDDB search lists both matches and fetches the first record: year 2001, with Night Tide
    // as its second track.
    search(*dlg, 2, "Band", "Harbour", "");
    EXPECT_EQ(dlg->FoundCount(), 2);
    EXPECT_EQ(dlg->CurrentAlbum().Year, "2001");
    EXPECT_EQ(dlg->TrackChoice(0), 2);
    EXPECT_TRUE(m_boxes.texts().isEmpty());

    // MusicBrainz without a reply: an empty list, not the CDDB albums read as its own.
    testsupport::HttpRoute drop;
    // The fallback closes every unrouted connection at once, so the MusicBrainz search gets no
    // reply.
    drop.closeAtOnce = true;
    server.setFallback(drop);
    search(*dlg, 1, "Band", "Harbour", "");
    EXPECT_EQ(dlg->FoundCount(), 0);
    EXPECT_EQ(foundEntries(*dlg), QStringList{GetLangText(8, 1, 12)});
    EXPECT_FALSE(dlg->CurrentAlbum().Valid);
    EXPECT_EQ(m_boxes.texts(), QStringList{GetLangText(8, 1, 13)});
    EXPECT_TRUE(dlg->cmdSearch->isEnabled());
    EXPECT_TRUE(dlg->cmbFound->isEnabled());
    // With no album held, OK writes nothing to the file.
    QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
    EXPECT_EQ(FileList[0]->DataSource, 0);
}

TEST_F(LookupWindowTest, TheDeleteKeyRemovesNoRowAndTypingInTheListIsSwallowed)
{
    addFile({"A", "B", "C", "1"});
    addFile({"A", "B", "D", "2"});
    auto dlg = open();
    dlg->lstPreview->setRowSelected(0, true);
    bool cancel = false;
    // A delete request from the preview comes back cancelled, and the Delete key leaves both rows
    // in place.
    emit dlg->lstPreview->QueryDelete(cancel);
    EXPECT_TRUE(cancel);
    QTest::keyClick(dlg->lstPreview, Qt::Key_Delete);
    EXPECT_EQ(dlg->lstPreview->RowCount(), 2);

    search(*dlg, 0, "The Lanterns", "", "");
    const int before = dlg->cmbFound->currentIndex();
    // Down and a letter key on the found list are both swallowed and leave the current entry
    // unchanged.
    QTest::keyClick(dlg->cmbFound, Qt::Key_Down);
    QTest::keyClick(dlg->cmbFound, Qt::Key_L);
    EXPECT_EQ(dlg->cmbFound->currentIndex(), before);
}

TEST_F(LookupWindowTest, CancelWhileTheServerHangsClosesAtOnceAndShowsNothing)
{
    testsupport::HttpRoute hang;
    hang.hang = true;
    server.route(kQueryPath, hang);
    auto dlg = open();
    bool disabledWhileWaiting = false;
    // The timer fires inside the loop the search waits in, while the server holds the query. It
    // records that only Cancel is enabled, then clicks it.
    QTimer::singleShot(150, dlg.get(), [&] {
        disabledWhileWaiting = dlg->isWaiting() && !dlg->cmdSearch->isEnabled()
                               && !dlg->cmbDB->isEnabled() && !dlg->cmbFound->isEnabled()
                               && !dlg->cmdOK->isEnabled() && dlg->cmdCancel->isEnabled();
        QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
    });
    QElapsedTimer clock;
    clock.start();
    search(*dlg, 2, "Band", "Harbour", "");
    // Cancel must end the wait at once, since the hanging server never answers.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(disabledWhileWaiting);
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(m_boxes.texts().isEmpty());
    EXPECT_EQ(m_refreshed, 0);
}

TEST_F(LookupWindowTest, NoOtherAlbumCanBeChosenWhileAFetchWaits)
{
    addFile({"Band", "Harbour", "Night Tide", "2"});
    server.route(kQueryPath, 200, kTwoAlbums);
    testsupport::HttpRoute slow;
    slow.body = kFirstRecord;
    // Held for 500 ms, so the window is still waiting when the callback runs on this request.
    slow.delayMs = 500;
    server.route("/freedb/rock/7a0b1c0d", slow);
    server.route("/freedb/folk/7a0b1c0e", 200, kSecondRecord);
    auto dlg = open();
    bool locked = false;
    // Once the server holds the fetch, from the loop the window waits in.
    server.onceRequested(1, "/freedb/rock/7a0b1c0d", dlg.get(), [&] {
        locked = dlg->isWaiting() && !dlg->cmbFound->isEnabled() && !dlg->cmdSearch->isEnabled();
        // The user's tries to pick the other album or to search again come to nothing.
        QTest::keyClick(dlg->cmbFound, Qt::Key_Down);
        QTest::mouseClick(dlg->cmdSearch, Qt::LeftButton);
    });
    search(*dlg, 2, "Band", "Harbour", "");
    EXPECT_TRUE(locked);
    EXPECT_EQ(dlg->cmbFound->currentIndex(), 0);
    EXPECT_EQ(dlg->CurrentAlbum().Year, "2001");
    EXPECT_EQ(dlg->TrackChoice(0), 2);
    // One query and no fetch of the second album: neither try during the wait took effect.
    EXPECT_EQ(server.countRequests(kQueryPath), 1);
    EXPECT_EQ(server.countRequests("/freedb/folk"), 0);
    EXPECT_TRUE(dlg->cmbFound->isEnabled());
    EXPECT_TRUE(m_boxes.texts().isEmpty());

    // Afterwards the other album can be chosen.
    dlg->cmbFound->setCurrentIndex(1);
    // Choosing the second album now fetches its record; Night Tide isn't on it, so the file gets
    // track 0.
    EXPECT_EQ(dlg->CurrentAlbum().Year, "2002");
    EXPECT_EQ(dlg->TrackChoice(0), 0);
}

} // namespace
