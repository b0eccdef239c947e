// The automatic lookup's two windows offscreen: the source dialog's set-ups and choice, and
// the preview's rows, order and what OK and Cancel leave in the file objects.
#include "core/files/filelist.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "grid/apilist.h"
#include "lookup/autolookupresults.h"
#include "lookup/ui/frmautolookup.h"
#include "lookup/ui/frmautolookupdb.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test loads the text table, because every expected caption comes from GetLangText. It resets
// the options before and after, so the UseInternalDB and ConnectionMode values a case sets don't
// leak into the next test.
class AutoLookupDBTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadLanguageFile());
        SetDefaultOptions();
    }
    void TearDown() override { SetDefaultOptions(); }
};

TEST_F(AutoLookupDBTest, SetUpFollowsTheDatabaseAndTheConnection)
{
    // Each row holds the two globals read when the dialog is built, then the expected enabled and
    // checked state of the three source options, the official switch and OK. With both sources,
    // all three options are live and the first is chosen. Without the database the first option
    // greys and the second is chosen. Connection -1 greys options 1 and 2. With neither source,
    // nothing is checked and OK is greyed.
    const struct {
        bool useDB;
        int connection;
        bool enabled[3];
        bool checked[3];
        bool official;
        bool ok;
    } cases[] = {
        {true, 1, {true, true, true}, {true, false, false}, true, true},
        {false, 1, {false, true, true}, {false, true, false}, false, true},
        {true, -1, {true, false, false}, {true, false, false}, true, true},
        {false, -1, {false, false, false}, {false, false, false}, false, false},
    };
    for (const auto &c : cases) {
        UseInternalDB = c.useDB;
        ConnectionMode = c.connection;
        frmAutoLookupDB dlg;
        // A greyed option shows its name, a space and a reason: text (2,0,12) for option 0 and
        // (2,0,13) for the other two.
        const QString names[3] = {GetLangText(2, 0, 2), GetLangText(2, 0, 6), GetLangText(2, 1, 0)};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "useDB " << c.useDB << " connection " << c.connection
                                            << " option " << i);
            EXPECT_EQ(dlg.optDB[size_t(i)]->isEnabled(), c.enabled[i]);
            EXPECT_EQ(dlg.optDB[size_t(i)]->isChecked(), c.checked[i]);
            const QString reason = i == 0 ? GetLangText(2, 0, 12) : GetLangText(2, 0, 13);
            EXPECT_EQ(dlg.optDB[size_t(i)]->text(),
                      c.enabled[i] ? names[i] : names[i] + u' ' + reason);
        }
        EXPECT_EQ(dlg.chkOfficial->isEnabled(), c.official);
        // The switch starts unticked in every row, even where it is enabled.
        EXPECT_FALSE(dlg.chkOfficial->isChecked());
        EXPECT_EQ(dlg.cmdOK->isEnabled(), c.ok);
        EXPECT_EQ(dlg.windowTitle(), GetLangText(2, 0, 0));
    }
}

TEST_F(AutoLookupDBTest, OkHandsOnTheSourceAndTheSwitchAsLeft)
{
    UseInternalDB = true;
    ConnectionMode = 1;
    // The option clicked maps to the number LookupSource returns: option 0 gives 3, option 1 gives
    // 2 and option 2 gives 1. The tick is set before the click, so each case checks that Official
    // still reports it after another source has greyed the switch.
    const struct {
        int option;
        bool tick;
        int source;
    } cases[] = {{0, false, 3}, {0, true, 3}, {1, true, 2}, {2, false, 1}};
    for (const auto &c : cases) {
        frmAutoLookupDB dlg;
        dlg.show();
        dlg.chkOfficial->setChecked(c.tick);
        // On the round indicator: a radio button takes clicks on its indicator and text only.
        QTest::mouseClick(dlg.optDB[size_t(c.option)], Qt::LeftButton, {}, QPoint(6, 10));
        // Another source greys the switch but keeps its tick.
        EXPECT_EQ(dlg.chkOfficial->isEnabled(), c.option == 0);
        EXPECT_EQ(dlg.chkOfficial->isChecked(), c.tick);
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.LookupSource(), c.source);
        EXPECT_EQ(dlg.Official(), c.tick);
    }

    // Closed with Escape, the dialog rejects and reports source 0 rather than its checked default
    // option.
    frmAutoLookupDB cancelled;
    QTest::keyClick(&cancelled, Qt::Key_Escape);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_EQ(cancelled.LookupSource(), 0);

    // Nothing usable: OK is greyed, and even a forced OK never hands on the freedb site.
    UseInternalDB = false;
    ConnectionMode = -1;
    frmAutoLookupDB none;
    // The slot is called directly because the greyed OK button can't be clicked; the dialog still
    // ends rejected.
    none.cmdOK_Click();
    EXPECT_EQ(none.result(), QDialog::Rejected);
    EXPECT_EQ(none.LookupSource(), 0);
}

// One proposed record as the lookup hands it over; comment carries the target file's ID as text,
// and the other six fields fill the matching TagRecord members.
struct Proposal {
    const char *comment, *artist, *album, *title, *track, *year, *genre;
};

class AutoLookupPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadLanguageFile());
        SetDefaultOptions();
        // Fixed here so the formatted values the tests compare don't rest on the default case
        // rule; the third test sets its own.
        CaseRule = {2, 2, false};
        ResetFileList();
    }
    void TearDown() override
    {
        ResetFileList();
        SetDefaultOptions();
    }

    // Gives the file known old values for items 0 to 4 and genre (item 6), leaving item 5 unset,
    // formats it and returns its ID. The proposals' comment field names that ID.
    int addFile(const QString &name)
    {
        clsMP3File &f = AppendFileObject(QStringLiteral("/music/") + name);
        const char *values[] = {"Old Artist", "Old Album", "Old Title", "7", "1980"};
        for (int item = 0; item < 5; ++item)
            f.SetParsedTagItem(item, QString::fromLatin1(values[item]));
        f.SetParsedTagItem(6, QStringLiteral("Old Genre"));
        f.FormatTag(true);
        return f.ID;
    }
    // Reads one item of the file's tag source 3, the result tag that the preview's OK writes into.
    QString result(int id, int item) const { return FileList[size_t(id)]->GetTagItem(3, item); }

    AutoLookupResults results(const QList<Proposal> &proposals)
    {
        AutoLookupResults r;
        for (const Proposal &p : proposals) {
            TagRecord t;
            t.Comment = QString::fromLatin1(p.comment);
            t.Artist = QString::fromLatin1(p.artist);
            t.Album = QString::fromLatin1(p.album);
            t.Title = QString::fromLatin1(p.title);
            t.Track = QString::fromLatin1(p.track);
            t.Year = QString::fromLatin1(p.year);
            t.Genre = QString::fromLatin1(p.genre);
            r.Records.append(t);
        }
        // Count is kept equal to the number of records.
        r.Count = qint32(r.Records.size());
        return r;
    }
    // Collects one preview column's captions top to bottom, so a test can check the order the rows
    // were sorted into.
    QStringList column(const frmAutoLookup &dlg, int c) const
    {
        QStringList out;
        for (int r = 0; r < dlg.lstPreview->RowCount(); ++r)
            out << dlg.lstPreview->GetCell(c, r).Caption;
        return out;
    }

    // Counts calls of the refresh callback each dialog gets; OK should make one call and Cancel
    // none.
    int m_refreshed = 0;
};

TEST_F(AutoLookupPreviewTest, RowsAreSortedAndOnlyLiveFilesShow)
{
    // The proposals below name these files by ID in their comment field: a to d, then the deleted
    // one.
    const int a = addFile("a.mp3"), b = addFile("b.mp3"), c = addFile("c.mp3"),
              d = addFile("d.mp3"), gone = addFile("gone.mp3");
    MarkFileDeleted(gone);
    const AutoLookupResults r = results({
        {"0", "Zed", "Two", "Song", "02", "2001", "Rock"},
        {"1", "Abe", "One", "Song B", "10", "1999", "Pop"},
        {"", "Nobody", "x", "y", "1", "", ""},   // stands for no file
        {"2", "Abe", "One", "Song A", "02", "1999", "Pop"},
        {"3", "", "", "", "", "", ""},          // nothing found for it
        {"4", "Gone", "x", "y", "1", "", ""},   // a deleted file
        {"99", "Far", "x", "y", "1", "", ""},   // no such file
        {"x", "Junk", "x", "y", "1", "", ""},
    });
    frmAutoLookup dlg(r, [this] { ++m_refreshed; });
    // Rows whose comment is empty, unknown, not a number or a deleted file's ID are dropped,
    // leaving four. Order traced: d's all-empty proposal sorts first, then c (Abe, One, 02), then
    // b (Abe, One, 10), then a (Zed), so compared as text, track 02 still precedes 10.
    EXPECT_EQ(dlg.lstPreview->RowCount(), 4);
    // Artist, album and track as text; the empty row sorts first.
    EXPECT_EQ(column(dlg, 0), (QStringList{"d.mp3", "c.mp3", "b.mp3", "a.mp3"}));
    EXPECT_EQ(column(dlg, 4), (QStringList{"", "02", "10", "02"}));
    QList<int> ids;
    for (int i = 0; i < 4; ++i)
        ids << dlg.lstPreview->RowID(i);
    EXPECT_EQ(ids, (QList<int>{d, c, b, a}));
    // Column 6 holds the genre; it is hidden, but OK still writes it.
    EXPECT_FALSE(dlg.lstPreview->GetColumn(6).Visible);
    // Rows can't be selected, and a delete request comes back cancelled, so the preview keeps
    // every row.
    EXPECT_FALSE(dlg.lstPreview->SelectAble());
    bool cancel = false;
    emit dlg.lstPreview->QueryDelete(cancel);
    EXPECT_TRUE(cancel);
}

TEST_F(AutoLookupPreviewTest, OkWritesNonEmptyValuesAndSkipsRowsWithoutArtistOrTitle)
{
    const int full = addFile("full.mp3"), partial = addFile("partial.mp3"),
              noTitle = addFile("notitle.mp3"), empty = addFile("empty.mp3");
    // full gets every value. partial has a blank track, year and genre, so it keeps 7, 1980 and
    // Old Genre, which shows that a whitespace-only value counts as empty. notitle lacks a title
    // and empty lacks everything, so neither file is touched.
    const AutoLookupResults r = results({
        {"0", "New Artist", "New Album", "New Title", "3", "2001", "Jazz"},
        {"1", "Part Artist", "Part Album", "Part Title", "  ", "", ""},
        {"2", "Only Artist", "Album", "", "1", "2000", ""},
        {"3", "", "", "", "", "", ""},
    });
    frmAutoLookup dlg(r, [this] { ++m_refreshed; });
    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    EXPECT_EQ(m_refreshed, 1);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    EXPECT_EQ(FileList[size_t(full)]->DataSource, DataSource::Lookup);
    EXPECT_EQ(result(full, 0), "New Artist");
    EXPECT_EQ(result(full, 3), "3");
    EXPECT_EQ(result(full, 4), "2001");
    EXPECT_EQ(result(full, 6), "Jazz");  // from the hidden column

    EXPECT_EQ(FileList[size_t(partial)]->DataSource, DataSource::Lookup);
    EXPECT_EQ(result(partial, 2), "Part Title");
    EXPECT_EQ(result(partial, 3), "7");
    EXPECT_EQ(result(partial, 4), "1980");
    EXPECT_EQ(result(partial, 6), "Old Genre");

    for (const int id : {noTitle, empty}) {
        // Skipped files keep DataSource 0 and their old artist.
        EXPECT_EQ(FileList[size_t(id)]->DataSource, 0);
        EXPECT_EQ(result(id, 0), "Old Artist");
    }
}

// Each row shows its proposals as its file keeps them after OK: formatted by the replacement
// list, the case rule and the track form.  OK still formats the proposals themselves once.
TEST_F(AutoLookupPreviewTest, RowsShowTheValuesAsOkGivesThem)
{
    // With the replacement list, a case rule and a track form all active, the shown values differ
    // from the raw proposals. Both sides must have gone through the same formatting to match.
    UseReplaceList = true;
    ReplaceList = {{"&", "and"}, {"Rd", "Road"}};
    CaseRule = {0, 1, true};
    TrackNumberForm = 0;
    const int id = addFile("a.mp3");
    const AutoLookupResults r =
        results({{"0", "simon & garfunkel", "salt rd_live", "the boxer", "3", "1970", "Folk"}});
    frmAutoLookup dlg(r, [this] { ++m_refreshed; });
    ASSERT_EQ(dlg.lstPreview->RowCount(), 1);
    QStringList shown;
    // Preview columns 1 to 6 line up with tag items 0 to 4 and 6; column 0 holds the file name.
    for (int c = 1; c <= 6; ++c)
        shown << dlg.lstPreview->GetCell(c, 0).Caption;
    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    QStringList given;
    for (const int item : {0, 1, 2, 3, 4, 6})
        given << FileList[size_t(id)]->GetTagItem(TagSource::FormattedResult, item);
    // Joined into one string so a failure prints every value side by side.
    EXPECT_EQ(shown.join(" | ").toStdString(), given.join(" | ").toStdString());
    // The result tag holds the proposals as they came, not the shown text formatted again.
    EXPECT_EQ(result(id, 0), "simon & garfunkel");
}

TEST_F(AutoLookupPreviewTest, CancelLeavesEveryFileAsItWas)
{
    const int id = addFile("a.mp3");
    const AutoLookupResults r = results({{"0", "New", "New", "New", "1", "2000", "Pop"}});
    frmAutoLookup dlg(r, [this] { ++m_refreshed; });
    // Escape rejects the dialog; the callback is never called, and the file keeps its old artist
    // and DataSource 0.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(m_refreshed, 0);
    EXPECT_EQ(result(id, 0), "Old Artist");
    EXPECT_EQ(FileList[size_t(id)]->DataSource, 0);
}

} // namespace
