// What OK, Cancel and Restore do to the settings and the main window: the checks that stop
// on a page, the transfer rules and their edges, the refresh of the rows, the database load
// and where the proxy password goes.
#include "tests/options/optionsfixture.h"

#include "core/fileservices.h"
#include "core/jobcontext.h"
#include "lookup/clsinternet.h"
#include "lookup/internaldb.h"
#include "tests/support/httptestserver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <functional>

namespace {

// Holds the password in memory and counts its writes; reads always succeed.
class FakeSecretStore : public SecretStore
{
public:
    QString value;
    int writes = 0;
    bool readPassword(QString &v) override
    {
        v = value;
        return true;
    }
    bool writePassword(const QString &v) override
    {
        value = v;
        ++writes;
        return true;
    }
};

// A fault OK finds: what the test types, and the page, box and message (10,16,n) it stops at.
struct FaultCase {
    const char *name;
    std::function<void(frmOptions &)> set;
    const char *page;
    const char *focus;
    int message;
};

} // namespace

// Nearly every setting is given a value apart from the defaults, including ones the dialog shows
// only indirectly. OK without a touch must then leave the stored bytes identical, show no message
// and load no database.
TEST_F(OptionsTest, OkWithoutChangesKeepsEverySetting)
{
    // The folder ends in a slash and is made before OK, so OK has nothing to append or create.
    const QString base = m_dir.path() + QStringLiteral("Music/");
    ASSERT_TRUE(QDir().mkpath(base));
    NameFormat = {false, 1, 2};
    TrackNumberForm = 1;
    UseReplaceList = false;
    ReplaceList = {{QStringLiteral("&"), QStringLiteral("and")}};
    CaseRule = {2, 2, false};
    UseInternalDB = false;
    MarkSingles = false;
    ID3v2WriteMode = 1;
    ID3v2Version = 4;
    ClearID3v2 = true;
    UnicodeTags = true;
    ID3v1WriteMode = 2;
    UpdateReadOnly = false;
    FileNaming = {2, {6, 5, -1, -1}, QStringLiteral("%3 (%5)"), false};
    FolderNaming = {3, {6, -1, -1, -1}, QStringLiteral("%5/%1 - %2"), base, true};
    VisibleColumns = {true, true, false, false, false, false, false, true, false};
    AutoSizeColumns = true;
    ColumnOrder = {0, 1, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    PreviewAfterAdd = false;
    PreviewBeforeTag = false;
    ConnectionMode = 3;
    ProxyServer = QStringLiteral("proxy.example");
    ProxyPort = QStringLiteral("3128");
    // A non-ASCII user must come back unchanged through the text box.
    ProxyUser = QStringLiteral("ünïcode user");
    Freedb2Server = QStringLiteral("cddb.example");
    Freedb2Path = QStringLiteral("/cgi/cddb");
    AutoSelectAlbum = false;
    AutoOnlineLookup = false;
    AutoOnlineSource = 2;
    ConfirmAutoLookup = false;
    DuplicateMode = false;
    DuplicateFolder = base;
    UseVANaming = false;
    VAFolderMode = 3;
    VAFolderItems = {6, -1, -1};
    VAFolderPattern = QStringLiteral("Sampler/%1 (%2)");
    VAFileNaming = {0, {2, -1, -1, -1}, QStringLiteral("%3"), false};
    const QByteArray before = settingsBytes();

    frmOptions &dlg = open();
    dlg.cmdOK_Click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(settingsBytes(), before);
    EXPECT_TRUE(m_dialogs.texts().isEmpty());
    EXPECT_EQ(m_databaseLoads, 0);
}

TEST_F(OptionsTest, OkCleansTextsAndReadsEachRuleAtItsEdges)
{
    // An existing folder keeps its name, trailing dots and blanks included.
    const QString volume = m_dir.path() + QStringLiteral("Vol. 1...");
    const QString blank = m_dir.path() + QStringLiteral("Music ");
    ASSERT_TRUE(QDir().mkpath(volume));
    ASSERT_TRUE(QDir().mkpath(blank));
    FolderNaming.BaseFolder = volume;
    DuplicateMode = false;
    DuplicateFolder = blank;
    // Expected below: ':' '?' '*' leave the file and folder patterns, '/' stays only in the folder
    // pattern, and the various-artists folder pattern is kept as typed.
    FileNaming.Pattern = QStringLiteral("%1: %3?");
    FolderNaming.Pattern = QStringLiteral("ab:c/%1*");
    VAFolderPattern = QStringLiteral("x:%1");
    VAFileNaming.Pattern = QStringLiteral("%3/%1");
    // Out-of-range values: BracketMode -1 shows unticked with index 0 and is stored as -1;
    // TrackNumberForm -1 becomes 0 once chkFormatTNR is ticked.
    NameFormat.BracketMode = -1;
    TrackNumberForm = -1;
    // No connection button is checked, yet OK stores 2 again.
    ConnectionMode = 2;   // only through options.dat: no button shows it
    // Shown through optVADest[1] and stored back as 3.
    VAFolderMode = 0;     // likewise: shown as the pattern
    AutoOnlineSource = 1; // not offered: the first entry
    FileNaming.SkipEmpty = false;
    CaseRule.EveryWord = false;

    frmOptions &dlg = open();
    EXPECT_FALSE(dlg.chkBrackHandle->isChecked());
    EXPECT_EQ(dlg.cmbBrackets->currentIndex(), 0);
    for (QRadioButton *b : dlg.chkConnection)
        EXPECT_FALSE(b->isChecked());
    EXPECT_TRUE(dlg.optVADest[1]->isChecked());
    EXPECT_EQ(dlg.cmbTagMissing->currentIndex(), 0);
    EXPECT_EQ(dlg.cmbApply->currentIndex(), 1);
    EXPECT_TRUE(dlg.chkDuplicate[1]->isChecked());
    dlg.chkFormatTNR->setChecked(true);
    // A pasted line break never reaches a setting.
    dlg.txtfreedb2Server->setText(QStringLiteral("cddb\r\nexample"));
    dlg.cmdOK_Click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted) << qPrintable(m_dialogs.texts().join(u'|'));

    // A slash is appended, and the folder is not renamed to drop its trailing dots: no "Vol. 1"
    // appears.
    EXPECT_EQ(FolderNaming.BaseFolder, volume + u'/');
    EXPECT_EQ(DuplicateFolder, blank + u'/');
    EXPECT_FALSE(QDir(m_dir.path() + QStringLiteral("Vol. 1")).exists());
    EXPECT_EQ(FileNaming.Pattern, QStringLiteral("%1 %3"));
    EXPECT_EQ(FolderNaming.Pattern, QStringLiteral("abc/%1"));
    EXPECT_EQ(VAFolderPattern, QStringLiteral("x:%1"));
    EXPECT_EQ(VAFileNaming.Pattern, QStringLiteral("%3%1"));
    EXPECT_EQ(NameFormat.BracketMode, -1);
    EXPECT_EQ(TrackNumberForm, 0);
    EXPECT_EQ(ConnectionMode, 2);
    EXPECT_EQ(VAFolderMode, 3);
    EXPECT_EQ(AutoOnlineSource, 0);
    EXPECT_FALSE(FileNaming.SkipEmpty);
    EXPECT_FALSE(CaseRule.EveryWord);
    EXPECT_FALSE(DuplicateMode);
    // Each line-break character becomes one blank, so CR LF gives two.
    EXPECT_EQ(Freedb2Server, QStringLiteral("cddb  example"));
}

TEST_F(OptionsTest, OkStopsOnThePageOfAFaultAndChangesNothing)
{
    // Not yet made; the accepted OK at the end creates it.
    const QString good = m_dir.path() + QStringLiteral("good/");
    const FaultCase cases[] = {
        {"file pattern without title", [](frmOptions &d) {
             d.optRename[2]->setChecked(true);
             d.txtUserFile->setText(QStringLiteral("%1 - %2"));
         }, "ren", "txtUserFile", 1},
        {"empty destination", [](frmOptions &d) { d.txtDestFolder->setText(QString()); },
         "fol", "txtDestFolder", 2},
        {"relative destination", [](frmOptions &d) { d.txtDestFolder->setText(QStringLiteral("Music")); },
         "fol", "txtDestFolder", 2},
        {"home shorthand", [](frmOptions &d) { d.txtDestFolder->setText(QStringLiteral("~/x")); },
         "fol", "txtDestFolder", 2},
        {"duplicates folder", [](frmOptions &d) {
             d.chkDuplicate[1]->setChecked(true);
             d.txtDestDupl->setText(QStringLiteral("dupes"));
         }, "dup", "txtDestDupl", 3},
        {"various-artists file pattern", [](frmOptions &d) {
             d.optVARename[2]->setChecked(true);
             d.txtVAUserFile->setText(QStringLiteral("%1"));
         }, "van", "txtVAUserFile", 5},
        {"port with a fraction", [](frmOptions &d) {
             d.chkConnection[2]->setChecked(true);
             d.txtProxy->setText(QStringLiteral("proxy.example"));
             d.txtProxyPort->setText(QStringLiteral("80.5"));
         }, "con", "txtProxyPort", 6},
        {"port too large", [](frmOptions &d) {
             d.chkConnection[2]->setChecked(true);
             d.txtProxy->setText(QStringLiteral("proxy.example"));
             d.txtProxyPort->setText(QStringLiteral("70000"));
         }, "con", "txtProxyPort", 6},
        {"negative port", [](frmOptions &d) {
             d.chkConnection[2]->setChecked(true);
             d.txtProxy->setText(QStringLiteral("proxy.example"));
             d.txtProxyPort->setText(QStringLiteral("-1"));
         }, "con", "txtProxyPort", 6},
        {"empty port", [](frmOptions &d) {
             d.chkConnection[2]->setChecked(true);
             d.txtProxy->setText(QStringLiteral("proxy.example"));
             d.txtProxyPort->setText(QString());
         }, "con", "txtProxyPort", 6},
        {"blank proxy address", [](frmOptions &d) {
             d.chkConnection[2]->setChecked(true);
             d.txtProxy->setText(QStringLiteral("  "));
             d.txtProxyPort->setText(QStringLiteral("8080"));
         }, "con", "txtProxy", 6},
    };
    for (const FaultCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from the defaults, since an earlier row's dialog may have changed the
        // globals.
        SetDefaultOptions();
        FolderNaming.BaseFolder = good;
        const QByteArray before = settingsBytes();
        m_dialogs.clear();
        frmOptions &dlg = open();
        c.set(dlg);
        // Another page is shown first, so the expected page proves OK moved to the fault's page.
        dlg.ShowOptionsPage(QStringLiteral("for"));
        dlg.cmdOK_Click();
        // 0 is neither Accepted nor Rejected: the dialog stays open on the fault.
        EXPECT_EQ(dlg.result(), 0);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.shownPage(), QString::fromLatin1(c.page));
        EXPECT_EQ(focusName(), QString::fromLatin1(c.focus));
        // Exactly one message, the one for this fault.
        EXPECT_EQ(m_dialogs.texts(), QStringList({GetLangText(10, 16, c.message)}));
        EXPECT_EQ(settingsBytes(), before);
        EXPECT_EQ(m_updateCols, 0);
    }
    // A port of digits with blanks around it, and the proxy fields while another choice is
    // made, pass.
    SetDefaultOptions();
    FolderNaming.BaseFolder = good;
    frmOptions &dlg = open();
    // Button index 2 stores ConnectionMode 3, and the blanks around " 8080 " are accepted.
    dlg.chkConnection[2]->setChecked(true);
    dlg.txtProxy->setText(QStringLiteral("proxy.example"));
    dlg.txtProxyPort->setText(QStringLiteral(" 8080 "));
    dlg.cmdOK_Click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(ConnectionMode, 3);
    EXPECT_TRUE(QDir(good).exists());
}

TEST_F(OptionsTest, QuestionsLetTheUserKeepAPattern)
{
    const FaultCase cases[] = {
        {"folder pattern", [](frmOptions &d) {
             d.optDest[3]->setChecked(true);
             d.txtUserFolder->setText(QStringLiteral("%3/%4"));
         }, "fol", "txtUserFolder", 0},
        {"various-artists folder pattern", [](frmOptions &d) {
             d.optVADest[1]->setChecked(true);
             d.txtVAUserFolder->setText(QStringLiteral("%2"));
         }, "vaf", "txtVAUserFolder", 4},
    };
    for (const FaultCase &c : cases) {
        // Each row runs with No and with Yes; the answer is queued before OK asks.
        for (const dialogs::Answer answer : {dialogs::No, dialogs::Yes}) {
            SCOPED_TRACE(std::string(c.name) + (answer == dialogs::Yes ? " yes" : " no"));
            SetDefaultOptions();
            FolderNaming.BaseFolder = m_dir.path();
            const QByteArray before = settingsBytes();
            m_dialogs.clear();
            m_dialogs.setNextAnswer(answer);
            frmOptions &dlg = open();
            c.set(dlg);
            dlg.cmdOK_Click();
            // One Yes/No question; No stays on the pattern's page unchanged, Yes accepts it as
            // typed.
            ASSERT_EQ(m_dialogs.shown().size(), 1);
            EXPECT_EQ(m_dialogs.shown().at(0).text, GetLangText(10, 16, c.message));
            EXPECT_EQ(m_dialogs.shown().at(0).buttons, dialogs::YesNo);
            if (answer == dialogs::No) {
                EXPECT_EQ(dlg.result(), 0);
                EXPECT_EQ(dlg.shownPage(), QString::fromLatin1(c.page));
                EXPECT_EQ(focusName(), QString::fromLatin1(c.focus));
                EXPECT_EQ(settingsBytes(), before);
            } else {
                EXPECT_EQ(dlg.result(), QDialog::Accepted);
                EXPECT_NE(settingsBytes(), before);
            }
        }
    }
}

TEST_F(OptionsTest, OkAfterANamingChangeFormatsLiveFilesAndKeepsColumnWidths)
{
    FolderNaming.Mode = 0;
    UseInternalDB = false; // no database load to re-format the files
    // The expectations below show row 2 is neither formatted nor updated.
    listFiles(4, {2});
    // The user widened the album column (logical 5) and narrowed the genre column.
    APIColumn album = m_grid->GetColumn(ColumnOrder[5]);
    album.Width = 333;
    m_grid->SetColumn(ColumnOrder[5], album);
    APIColumn genre = m_grid->GetColumn(ColumnOrder[10]);
    genre.Width = 44;
    m_grid->SetColumn(ColumnOrder[10], genre);

    frmOptions &dlg = open();
    dlg.optRename[0]->setChecked(true);
    dlg.chkDispCol[0]->setChecked(true);
    dlg.cmdOK_Click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(FileNaming.Mode, 0);
    // Only rows 0, 1 and 3 are formatted and redrawn; the index is updated once.
    EXPECT_EQ(m_formatted, QList<int>({0, 1, 3}));
    EXPECT_EQ(m_updatedRows, QList<int>({0, 1, 3}));
    EXPECT_EQ(m_grid->GetRow(0).Cells[1].Caption, QStringLiteral("refreshed"));
    EXPECT_EQ(m_indexUpdates, 1);
    EXPECT_EQ(m_updateCols, 1);
    // Widths set by the user survive the column update OK makes.
    EXPECT_EQ(m_grid->GetColumn(ColumnOrder[5]).Width, 333);
    EXPECT_EQ(m_grid->GetColumn(ColumnOrder[10]).Width, 44);
    // Ticking chkDispCol[0] shows up as the column at ColumnOrder[2].
    EXPECT_TRUE(m_grid->GetColumn(ColumnOrder[2]).Visible);

    // Without a change that reaches the names, OK formats nothing.
    m_formatted.clear();
    m_updatedRows.clear();
    frmOptions &second = open();
    EXPECT_FALSE(m_state.TagsChanged);
    // Columns are updated on every OK (now 2), but nothing is formatted and the index stays at 1
    // without a naming change.
    second.cmdOK_Click();
    EXPECT_TRUE(m_formatted.isEmpty());
    EXPECT_TRUE(m_updatedRows.isEmpty());
    EXPECT_EQ(m_indexUpdates, 1);
    EXPECT_EQ(m_updateCols, 2);
}

TEST_F(OptionsTest, RestoreAsksThenPutsTheDefaultsInForceAtOnce)
{
    FolderNaming.Mode = 0;
    FolderNaming.BaseFolder = m_dir.path();
    ConnectionMode = 3;
    ProxyServer = QStringLiteral("proxy.example");
    ProxyPort = QStringLiteral("3128");
    ProxyUser = QStringLiteral("me");
    ProxyPassword = QStringLiteral("secret");
    FirstStart = false;
    listFiles(2);
    const QByteArray before = settingsBytes();

    m_dialogs.setNextAnswer(dialogs::No);
    frmOptions &dlg = open();
    // No keeps the settings and the dialog's controls.
    dlg.cmdRestore_Click();
    EXPECT_EQ(m_dialogs.texts(), QStringList({GetLangText(10, 16, 7)}));
    EXPECT_EQ(settingsBytes(), before);
    EXPECT_TRUE(dlg.optDest[0]->isChecked());

    m_dialogs.setNextAnswer(dialogs::Yes);
    // Yes puts the defaults in force at once and shows them, clears the password, keeps FirstStart
    // false and formats no row yet.
    dlg.cmdRestore_Click();
    EXPECT_EQ(FolderNaming.Mode, 2);
    EXPECT_EQ(ConnectionMode, 0);
    EXPECT_TRUE(ProxyPassword.isEmpty());
    EXPECT_FALSE(FirstStart);
    EXPECT_TRUE(dlg.optDest[2]->isChecked());
    EXPECT_TRUE(dlg.txtProxyPass->text().isEmpty());
    EXPECT_TRUE(m_formatted.isEmpty());

    // Cancel keeps the defaults and shows the rows by them.
    dlg.cmdCancel_Click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(FolderNaming.Mode, 2);
    EXPECT_EQ(m_formatted, QList<int>({0, 1}));
    EXPECT_EQ(m_updatedRows, QList<int>({0, 1}));
    EXPECT_EQ(m_indexUpdates, 1);

    // A plain Cancel touches nothing.
    m_formatted.clear();
    FolderNaming.Mode = 1;
    frmOptions &plain = open();
    plain.optDest[0]->setChecked(true);
    // The QDialog reject, which Escape also triggers, not cmdCancel_Click: a choice made in the
    // dialog is dropped.
    static_cast<QDialog &>(plain).reject();
    EXPECT_EQ(FolderNaming.Mode, 1);
    EXPECT_TRUE(m_formatted.isEmpty());
}

TEST_F(OptionsTest, TickingTheDatabaseLoadsItOnceAndShowsItsCounts)
{
    ASSERT_FALSE(IsInternalDBLoaded());
    UseInternalDB = false;
    FolderNaming.BaseFolder = m_dir.path();
    listFiles(1);
    // The database load hook loads the real database, so the counts below are its own.
    m_onLoad = [] {
        core::JobContext job;
        LoadInternalDB(job);
    };
    frmOptions &dlg = open();
    dlg.ShowOptionsPage(QStringLiteral("ana"));
    // Before a load both labels show the "none" text after their caption.
    const QString none = GetLangText(10, 16, 21);
    EXPECT_EQ(dlg.lblNrAlbums->text(), GetLangText(10, 16, 20) + u' ' + none);
    EXPECT_EQ(dlg.lblRelDate->text(), GetLangText(10, 16, 22) + u' ' + none);
    EXPECT_FALSE(m_dialogs.shown().size());
    dlg.chkUseDB->setChecked(true);
    // Ticking the database shows the alternate-singles box.
    EXPECT_FALSE(dlg.chkAltSingle->isHidden());
    dlg.cmdOK_Click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(m_databaseLoads, 1);
    ASSERT_TRUE(IsInternalDBLoaded());
    // Artists take the database's spelling.
    EXPECT_EQ(m_formatted, QList<int>({0}));

    frmOptions &again = open();
    int32_t artists = 0;
    int32_t albums = 0;
    QString header;
    GetInternalDBInfo(artists, albums, header);
    EXPECT_EQ(again.lblNrAlbums->text(), GetLangText(10, 16, 20) + u' ' + QString::number(albums));
    // An 8-character header shows as its first four characters, '-', the next two, '-', the last
    // two.
    if (header.size() == 8) {
        EXPECT_EQ(again.lblRelDate->text(), GetLangText(10, 16, 22) + u' ' + header.left(4) + u'-'
                                                + header.mid(4, 2) + u'-' + header.right(2));
    }
    again.cmdOK_Click();
    // A second OK with the database already loaded does not load it again.
    EXPECT_EQ(m_databaseLoads, 1);
}

TEST_F(OptionsTest, TheProxyPasswordGoesToTheSecretStoreNotTheFile)
{
    FolderNaming.BaseFolder = m_dir.path();
    FakeSecretStore store;
    frmOptions &dlg = open();
    dlg.chkConnection[2]->setChecked(true);
    dlg.txtProxy->setText(QStringLiteral("proxy.example"));
    dlg.txtProxyPort->setText(QStringLiteral("8080"));
    dlg.txtProxyUser->setText(QStringLiteral("me"));
    // Blanks and quotes test that the value passes unescaped.
    dlg.txtProxyPass->setText(QStringLiteral("s3cret \"x\""));
    dlg.cmdOK_Click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    // OK stores the password in the setting; only saving hands it to the store.
    EXPECT_EQ(ProxyPassword, QStringLiteral("s3cret \"x\""));

    setSecretStore(&store);
    const QString file = m_dir.file(QStringLiteral("options.dat"));
    const bool saved = SaveOptionsTo(file);
    // Cleared before the ASSERT, since the store is a local that a failing ASSERT would leave
    // registered after it goes out of scope.
    setSecretStore(nullptr);
    ASSERT_TRUE(saved);
    const QByteArray bytes = testsupport::readFile(file);
    // The file keeps the [h5] key line followed by an empty quoted value.
    EXPECT_TRUE(bytes.contains("\"[h5]\"\r\n\"\"")) << bytes.constData();
    EXPECT_FALSE(bytes.contains("s3cret"));
    EXPECT_EQ(store.value, QStringLiteral("s3cret \"x\""));
}

TEST_F(OptionsTest, OkPutsTheConnectionOfTheDialogIntoTheHttpClient)
{
    testsupport::HttpTestServer proxy;
    ASSERT_TRUE(proxy.isListening());
    // The password holds a blank, so it must reach the proxy unchanged.
    proxy.requireProxyAuth(QStringLiteral("me"), QStringLiteral("pass word"));
    proxy.setFallback({200, "<html>proxied</html>", {}, 0, false, false});
    FolderNaming.BaseFolder = m_dir.path();
    InternetClient = new clsInternet();
    InternetClient->Initialize(-1, QString(), QString(), QString(), QString());

    frmOptions &dlg = open();
    dlg.chkConnection[2]->setChecked(true);
    dlg.txtProxy->setText(QStringLiteral("127.0.0.1"));
    dlg.txtProxyPort->setText(QString::number(proxy.port()));
    dlg.txtProxyUser->setText(QStringLiteral("me"));
    dlg.txtProxyPass->setText(QStringLiteral("pass word"));
    dlg.cmdOK_Click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);

    const QString reply = InternetClient->Request(QStringLiteral("http://verbeno.example/page"), false, 5);
    // Deleted before the ASSERT below, which would otherwise leave the global set on failure.
    delete InternetClient;
    InternetClient = nullptr;
    EXPECT_EQ(reply, QStringLiteral("<html>proxied</html>"));
    ASSERT_FALSE(proxy.requests().isEmpty());
    // The last request must have gone through the proxy set by OK.
    EXPECT_TRUE(proxy.requests().last().viaProxy);
}

TEST_F(OptionsTest, WhatOkStoresReadsBackWholeFromTheFile)
{
    // No folder is made: the folder boxes are not checked in these modes.
    FolderNaming.Mode = 0;
    DuplicateMode = true;
    // Texts that look like file keys, separators and quotes, a tab, non-ASCII text and a
    // 10000-character line must all survive OK, save and load.
    const QList<QString> texts = {
        QStringLiteral("[h3]"), QStringLiteral("[a1]"), QStringLiteral("  [ = ; ] \"q\"  "),
        QStringLiteral("tab\there"), QString::fromUtf8("日本語 🎵"), QString(10000, u'x'),
    };
    for (const QString &text : texts) {
        frmOptions &dlg = open();
        for (QLineEdit *box : {dlg.txtProxy, dlg.txtProxyPort, dlg.txtProxyUser, dlg.txtfreedb2Server,
                               dlg.txtfreedb2URL, dlg.txtUserFile, dlg.txtUserFolder, dlg.txtDestFolder,
                               dlg.txtDestDupl, dlg.txtVAUserFolder, dlg.txtVAUserFile}) {
            box->clear();
            // Typed where the keyboard has the letters, pasted otherwise.
            bool typed = text.size() < 100;
            for (QChar c : text)
                typed = typed && c.unicode() >= 0x20 && c.unicode() < 0x7F;
            if (typed)
                QTest::keyClicks(box, text);
            else
                box->setText(text);
        }
        dlg.cmdOK_Click();
        ASSERT_EQ(dlg.result(), QDialog::Accepted) << qPrintable(m_dialogs.texts().join(u'|'));
        const QByteArray stored = settingsBytes();
        SetDefaultOptions();
        const OptionsLoad load = LoadOptionsFrom(m_dir.file(QStringLiteral("snapshot.dat")));
        EXPECT_FALSE(load.damaged) << qPrintable(text.left(40));
        // Loading the snapshot into fresh defaults must reproduce the same bytes.
        EXPECT_TRUE(settingsBytes() == stored) << qPrintable(text.left(40));
    }
}

TEST_F(OptionsTest, OkKeepsLongTextsTheFileHeld)
{
    // Longer than a text box holds by default.
    const QString longText = QStringLiteral("/") + QString(40000, u'x') + QStringLiteral("/");
    FolderNaming.Mode = 0;
    ProxyServer = longText;
    ProxyUser = longText;
    Freedb2Path = longText;
    FileNaming.Pattern = QStringLiteral("%3") + QString(40000, u'y');
    VAFolderPattern = longText;
    const QByteArray before = settingsBytes();
    frmOptions &dlg = open();
    dlg.cmdOK_Click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted) << qPrintable(m_dialogs.texts().join(u'|'));
    EXPECT_TRUE(settingsBytes() == before);
    EXPECT_EQ(ProxyServer.size(), longText.size());
}

TEST_F(OptionsTest, EveryChoiceOfTheDialogReadsBackWholeFromTheFile)
{
    // Settings under which OK accepts any single choice: folders that exist, a usable proxy.
    const QString base = m_dir.path() + QStringLiteral("Music/");
    ASSERT_TRUE(QDir().mkpath(base));
    FolderNaming.BaseFolder = base;
    DuplicateFolder = base;
    ProxyServer = QStringLiteral("proxy.example");
    ProxyPort = QStringLiteral("8080");
    const QByteArray start = settingsBytes();

    // Each choice once: every entry of every list and every option button.
    auto tryChoice = [&](const QString &what, const std::function<void(frmOptions &)> &choose) {
        SetDefaultOptions();
        // An ASSERT in this lambda returns from the lambda only, so the loops go on to the next
        // choice.
        ASSERT_FALSE(LoadOptionsFrom(m_dir.file(QStringLiteral("start.dat"))).damaged);
        frmOptions &dlg = open();
        choose(dlg);
        dlg.cmdOK_Click();
        ASSERT_EQ(dlg.result(), QDialog::Accepted) << qPrintable(what);
        const QByteArray stored = settingsBytes();
        SetDefaultOptions();
        const OptionsLoad load = LoadOptionsFrom(m_dir.file(QStringLiteral("snapshot.dat")));
        EXPECT_FALSE(load.damaged) << qPrintable(what);
        EXPECT_TRUE(settingsBytes() == stored) << qPrintable(what);
    };
    ASSERT_TRUE(testsupport::writeFile(m_dir.file(QStringLiteral("start.dat")), start));
    // Used only to count controls; each trial opens a fresh dialog.
    const frmOptions &first = open();
    const QList<QComboBox *> combos = first.findChildren<QComboBox *>();
    const QList<QRadioButton *> options = first.findChildren<QRadioButton *>();
    // A fresh dialog makes its controls in the same order: they are found by position.
    QList<std::pair<qsizetype, int>> comboChoices;
    QStringList comboNames;
    for (qsizetype n = 0; n < combos.size(); ++n) {
        comboNames.append(combos[n]->objectName());
        for (int i = 0; i < combos[n]->count(); ++i)
            comboChoices.append({n, i});
    }
    QStringList optionNames;
    for (QRadioButton *b : options)
        optionNames.append(b->objectName());
    ASSERT_FALSE(comboChoices.isEmpty());
    ASSERT_FALSE(optionNames.isEmpty());
    for (const auto &[n, index] : comboChoices) {
        // The name plus the index tells the trials apart in messages.
        tryChoice(comboNames[n] + QString::number(index), [&](frmOptions &dlg) {
            dlg.findChildren<QComboBox *>().at(n)->setCurrentIndex(index);
        });
    }
    for (int i = 0; i < optionNames.size(); ++i) {
        // Buttons in one array can share a name, so the position is added to tell them apart.
        tryChoice(optionNames[i] + QString::number(i), [&](frmOptions &dlg) {
            dlg.findChildren<QRadioButton *>().at(i)->setChecked(true);
        });
    }
}
