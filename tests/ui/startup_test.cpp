#include "ui/startup.h"

#include "batch/progressjob.h"
#include "batch/ui/frmprogress.h"
#include "core/langtable.h"
#include "core/names/databasehooks.h"
#include "core/settings.h"
#include "lookup/clsinternet.h"
#include "lookup/internaldb.h"
#include "lookup/onlinelookup.h"
#include "tests/support/fifounblocker.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/tempdir.h"
#include "ui/frmmain.h"
#include "ui/frmwizard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

using testsupport::readFile;
using testsupport::ScriptedDialogs;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// A private configuration folder and scripted message boxes for one start.
class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
        LangTable.clear();
    }
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
        // A start loads the built-in database and answers name questions from it: later
        // tests of the process expect neither.
        theInternalDB().unload();
        resetDatabaseHooks();
        SetDefaultOptions();
    }

    QString config(const QString &name) const { return m_dir.path() + "verbeno/" + name; }

    TempDir m_dir;
    ScriptedDialogs m_boxes;
    dialogs::ScopedDialogs m_scope{m_boxes};
    QByteArray m_oldConfig;
};

// A start whose first-start wizard (when one is due) is noted and closed at once.
int g_wizardOpens = 0;
StartupHooks quietStart()
{
    StartupHooks hooks;
    hooks.openWizard = [](frmMain &) { ++g_wizardOpens; };
    return hooks;
}

bool anyWindowVisible()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            return true;
    }
    return false;
}

} // namespace

TEST_F(StartupTest, WithoutSpeechDatTheFixedMessageAndNothingElse)
{
    const QByteArray options = "\"[a2]\"\r\n0\r\n";
    ASSERT_TRUE(writeFile(config("options.dat"), options));
    NameFormat.ArtistStyle = 1; // options.dat must not be read
    bool databaseAsked = false;
    StartupHooks hooks = quietStart();
    hooks.loadLanguageFile = [&] { return LoadLanguageFileFrom(m_dir.file("speech.dat")); };
    hooks.loadInternalDatabase = [&] { databaseAsked = true; };

    frmMain *window = reinterpret_cast<frmMain *>(1);
    EXPECT_NE(Main(window, hooks), 0);
    EXPECT_EQ(window, nullptr);
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].text, "The language file speech.dat couldn't be loaded.");
    EXPECT_EQ(m_boxes.shown()[0].icon, dialogs::Critical);
    EXPECT_EQ(m_boxes.shown()[0].buttons, dialogs::OkOnly);
    EXPECT_EQ(m_boxes.shown()[0].title, "Verbeno");
    EXPECT_FALSE(databaseAsked);
    EXPECT_FALSE(anyWindowVisible());
    EXPECT_EQ(NameFormat.ArtistStyle, 1);
    EXPECT_EQ(readFile(config("options.dat")), options);
    EXPECT_FALSE(QFile::exists(config("columns.dat")));

    // A damaged speech.dat ends the start the same way.
    ASSERT_TRUE(writeFile(m_dir.file("speech.dat"), "5\r\n1 2 3 xx\r\n"));
    EXPECT_NE(Main(window, hooks), 0);
    EXPECT_EQ(m_boxes.shown().size(), 2);
}

TEST_F(StartupTest, FirstStartWithDefaultsThenANormalCloseWritesBothFiles)
{
    int databaseLoads = 0;
    StartupHooks hooks = quietStart();
    hooks.loadInternalDatabase = [&] { ++databaseLoads; };
    NameFormat.TrimSpaces = false;
    FirstStart = false;

    g_wizardOpens = 0;
    frmMain *raw = nullptr;
    ASSERT_EQ(Main(raw, hooks), 0); // the built speech.dat beside the executable
    std::unique_ptr<frmMain> window(raw);
    EXPECT_EQ(g_wizardOpens, 1);
    EXPECT_TRUE(m_boxes.shown().isEmpty());
    EXPECT_FALSE(LangTable.isEmpty());
    EXPECT_TRUE(FirstStart);
    EXPECT_TRUE(NameFormat.TrimSpaces);
    EXPECT_TRUE(UseInternalDB);
    EXPECT_EQ(ReplaceList.size(), 7);
    EXPECT_EQ(databaseLoads, 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Verbeno");
    EXPECT_NE(InternetClient, nullptr);
    EXPECT_FALSE(QFile::exists(config("options.dat")));

    window->setColumnWidth(4, 123); // through the grid's column record
    ASSERT_TRUE(window->close());
    EXPECT_EQ(InternetClient, nullptr);
    const QByteArray options = readFile(config("options.dat"));
    EXPECT_TRUE(options.contains("\"[j1]\"\r\n#FALSE#\r\n"));
    const QList<QByteArray> columns = readFile(config("columns.dat")).split('\n');
    ASSERT_EQ(columns.size(), 21); // 20 lines and the end
    EXPECT_EQ(columns[4], "4\r");
    EXPECT_EQ(columns[5], "123\r");
    EXPECT_EQ(columns[18], "-1\r");

    // The next start: no wizard, and the column layout comes back.
    window.reset();
    LangTable.clear();
    ASSERT_EQ(Main(raw, hooks), 0);
    window.reset(raw);
    EXPECT_FALSE(FirstStart);
    EXPECT_EQ(g_wizardOpens, 1);
    int width = 0;
    ASSERT_TRUE(window->columnWidth(4, width));
    EXPECT_EQ(width, 123);
    window->close();
}

TEST_F(StartupTest, DamagedSettingsAreSetAsideAndToldOnceAndTheRestIsKept)
{
    // A letter in [a2] once erased every later setting at the next exit.
    const QByteArray damaged = "\"[a2]\"\r\nx\r\n\"[f3]\"\r\n\"/srv/music/\"\r\n\"[b2]\"\r\n\"a\"\r\n\"b\"\r\n";
    ASSERT_TRUE(writeFile(config("options.dat"), damaged));
    StartupHooks hooks;
    hooks.loadInternalDatabase = [] {};
    frmMain *raw = nullptr;
    ASSERT_EQ(Main(raw, hooks), 0);
    std::unique_ptr<frmMain> window(raw);

    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].text, GetLangText(18, 5, 0) + u'\n' + GetLangText(18, 5, 1) + u'\n'
                                           + config("options.dat.bad"));
    EXPECT_EQ(m_boxes.shown()[0].icon, dialogs::Exclamation);
    EXPECT_EQ(readFile(config("options.dat.bad")), damaged);
    EXPECT_FALSE(FirstStart); // a file was there: no wizard
    EXPECT_EQ(NameFormat.ArtistStyle, 0);
    EXPECT_EQ(FolderNaming.BaseFolder, "/srv/music/");
    ASSERT_TRUE(window->close());
    window.reset();

    // The exit saved what was read; the next start reads it whole and says nothing.
    EXPECT_TRUE(readFile(config("options.dat")).contains("\"[f3]\"\r\n\"/srv/music/\"\r\n"));
    EXPECT_TRUE(readFile(config("options.dat")).contains("\"[b2]\"\r\n\"a\"\r\n\"b\"\r\n"));
    LangTable.clear();
    ASSERT_EQ(Main(raw, hooks), 0);
    window.reset(raw);
    EXPECT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(FolderNaming.BaseFolder, "/srv/music/");
    EXPECT_EQ(readFile(config("options.dat.bad")), damaged);
    window->close();
}

// A named pipe in place of a settings file once held the start in open until some program
// wrote to it.  Neither is read: the start goes on at once, each pipe is set aside as it is,
// and the user is told which file it was; the close then writes regular files.
TEST_F(StartupTest, NamedPipesInPlaceOfTheSettingsFilesAreSetAsideAndTold)
{
    QDir().mkpath(config(QString()));
    ASSERT_TRUE(testsupport::makeFifo(config("options.dat")));
    ASSERT_TRUE(testsupport::makeFifo(config("columns.dat")));
    g_wizardOpens = 0;
    StartupHooks hooks = quietStart();
    hooks.loadInternalDatabase = [] {};
    frmMain *raw = nullptr;
    {
        testsupport::FifoUnblocker unblocker({config("options.dat"), config("columns.dat")});
        ASSERT_EQ(Main(raw, hooks), 0);
        EXPECT_FALSE(unblocker.fired()) << "the start waited in open";
    }
    std::unique_ptr<frmMain> window(raw);

    const QString setAside = GetLangText(18, 5, 0) + u'\n' + GetLangText(18, 5, 1) + u'\n';
    ASSERT_EQ(m_boxes.shown().size(), 2);
    EXPECT_EQ(m_boxes.shown()[0].text, setAside + config("options.dat.bad"));
    EXPECT_EQ(m_boxes.shown()[1].text, setAside + config("columns.dat.bad"));
    EXPECT_EQ(m_boxes.shown()[1].icon, dialogs::Exclamation);
    EXPECT_EQ(g_wizardOpens, 0);  // a file was there
    for (const char *name : {"options.dat.bad", "columns.dat.bad"}) {
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(config(name)).constData(), &st), 0) << name;
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << name;
    }
    ASSERT_TRUE(window->close());
    window.reset();
    EXPECT_TRUE(QFileInfo(config("options.dat")).isFile());
    EXPECT_TRUE(QFileInfo(config("columns.dat")).isFile());
    EXPECT_EQ(m_boxes.shown().size(), 2);
}

TEST_F(StartupTest, NoDatabaseLoadWhenSwitchedOff)
{
    ASSERT_TRUE(writeFile(config("options.dat"), "\"[d1]\"\r\n#FALSE#\r\n"));
    int databaseLoads = 0;
    StartupHooks hooks = quietStart();
    hooks.loadInternalDatabase = [&] { ++databaseLoads; };
    frmMain *raw = nullptr;
    ASSERT_EQ(Main(raw, hooks), 0);
    std::unique_ptr<frmMain> window(raw);
    EXPECT_EQ(databaseLoads, 0);
    EXPECT_FALSE(UseInternalDB);
}

TEST_F(StartupTest, TheBuiltInDatabaseIsLoadedWhenSwitchedOn)
{
    ASSERT_TRUE(QFile::exists(QStringLiteral(VERBENO_BIN_DIR "/metaindex.dat")));
    frmMain *raw = nullptr;
    ASSERT_EQ(Main(raw, quietStart()), 0);
    std::unique_ptr<frmMain> window(raw);
    EXPECT_TRUE(IsInternalDBLoaded());
    EXPECT_TRUE(UseInternalDB);
}

TEST_F(StartupTest, TheDatabaseLoadRunsInTheProgressWindowBeforeTheMainWindowLoads)
{
    theInternalDB().unload(); // an earlier test may have loaded it

    frmMain *raw = nullptr;
    ASSERT_EQ(Main(raw, quietStart()), 0);
    std::unique_ptr<frmMain> window(raw);

    const frmProgress &progress = frmProgress::instance();
    EXPECT_EQ(progress.Job.ProgressMode, batch::ModeLoadInternalDB);
    EXPECT_FALSE(progress.Job.JobPending);
    EXPECT_TRUE(progress.JobFinished());
    EXPECT_EQ(progress.lblProgress->text(), GetLangText(13, 1, 20));
    EXPECT_EQ(progress.progBar->value(), 100);
    EXPECT_FALSE(progress.isLoaded());
    EXPECT_FALSE(progress.isVisible());
    // The window's unload closed the track lists again.
    EXPECT_FALSE(theInternalDB().isDataOpen());
    EXPECT_TRUE(IsInternalDBLoaded());
    EXPECT_TRUE(UseInternalDB);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(m_boxes.shown().isEmpty());
    window->close();
}

namespace {

// Notes how the progress window stood when the message box came up.
class ProgressWatchingDialogs : public ScriptedDialogs
{
public:
    dialogs::Answer message(const QString &text, dialogs::Icon icon, dialogs::Buttons buttons,
                            const QString &title, QObject *owner) override
    {
        const frmProgress &progress = frmProgress::instance();
        progressVisible = progress.isVisible();
        progressRunning = progress.isRunning();
        return ScriptedDialogs::message(text, icon, buttons, title, owner);
    }
    bool progressVisible = true;
    bool progressRunning = false;
};

} // namespace

TEST_F(StartupTest, AMissingIndexIsToldFromTheHiddenProgressWindowAndSwitchesTheDatabaseOff)
{
    theInternalDB().unload(); // an earlier test may have loaded it
    ProgressWatchingDialogs boxes;
    dialogs::ScopedDialogs scope(boxes);
    theInternalDB().setFolder(m_dir.path() + "no-database/");
    frmMain *raw = nullptr;
    const int result = Main(raw, quietStart());
    theInternalDB().setFolder(QString());
    ASSERT_EQ(result, 0);
    std::unique_ptr<frmMain> window(raw);

    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, GetLangText(19, 0, 0) + u'\n' + GetLangText(19, 0, 1));
    EXPECT_TRUE(boxes.progressRunning); // told by the job itself
    EXPECT_FALSE(boxes.progressVisible); // which got its window out of the way first
    EXPECT_FALSE(UseInternalDB);
    EXPECT_FALSE(IsInternalDBLoaded());
    EXPECT_FALSE(frmProgress::instance().isLoaded());
    EXPECT_TRUE(window->isVisible());
    window->close();
}

TEST_F(StartupTest, SeveralCddbMatchesGoToTheChoiceWindow)
{
    setCddbChooser({});
    StartupHooks hooks = quietStart();
    hooks.loadInternalDatabase = [] {};
    frmMain *raw = nullptr;
    ASSERT_EQ(Main(raw, hooks), 0);
    std::unique_ptr<frmMain> window(raw);

    // Without the window the first match would be taken (0).
    bool asked = false;
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        asked = box && box->objectName() == u"frmFDBFuzzy";
        if (box)
            box->findChild<QPushButton *>("cmdCancel")->click();
    });
    EXPECT_EQ(chooseCddbMatch({"A / B\t\trock / 1", "A / B\t\tmisc / 2"}), -1);
    EXPECT_TRUE(asked);
    window->close();
}

TEST_F(StartupTest, AnUnloadOfTheProgressWindowClosesTheDataFile)
{
    batch::setDatabaseCloser({});
    StartupHooks hooks = quietStart();
    hooks.loadInternalDatabase = [] {};
    frmMain *raw = nullptr;
    ASSERT_EQ(Main(raw, hooks), 0);
    std::unique_ptr<frmMain> window(raw);

    OpenInternalDBData();
    ASSERT_TRUE(theInternalDB().isDataOpen());
    batch::closeDatabaseData();
    EXPECT_FALSE(theInternalDB().isDataOpen());
    window->close();
}

TEST_F(StartupTest, TheWizardsChoicesReachOptionsDatAtANormalClose)
{
    const QString dest = m_dir.path() + "Music collection";
    StartupHooks hooks = quietStart();
    hooks.loadInternalDatabase = [] {};
    int opened = 0;
    hooks.openWizard = [&](frmMain &main) {
        ++opened;
        frmWizard wizard(&main);
        wizard.show();
        EXPECT_EQ(wizard.parentWidget(), &main);
        EXPECT_TRUE(wizard.isModal());
        wizard.cmdNext_Click();
        wizard.cmdNext_Click();
        wizard.txtDestFolder->setText(dest);
        wizard.chkCopyFiles->setChecked(true);
        wizard.cmdNext_Click();
        ASSERT_EQ(wizard.WizardPage(), 3);
        wizard.cmdNext_Click();
        EXPECT_FALSE(wizard.isVisible());
    };
    frmMain *raw = nullptr;
    ASSERT_EQ(Main(raw, hooks), 0);
    std::unique_ptr<frmMain> window(raw);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(m_boxes.shown().isEmpty());
    EXPECT_TRUE(QFileInfo(dest).isDir());
    EXPECT_FALSE(QFile::exists(config("options.dat"))); // in memory until the close
    ASSERT_TRUE(window->close());
    const QByteArray options = readFile(config("options.dat"));
    EXPECT_TRUE(options.contains("\"[f3]\"\r\n\"" + QFile::encodeName(dest) + "/\"\r\n"))
        << options.constData();
    EXPECT_TRUE(options.contains("\"[f5]\"\r\n#TRUE#\r\n"));
    EXPECT_TRUE(options.contains("\"[j1]\"\r\n#FALSE#\r\n"));

    // With options.dat there, the wizard stays away.
    window.reset();
    LangTable.clear();
    ASSERT_EQ(Main(raw, hooks), 0);
    window.reset(raw);
    EXPECT_EQ(opened, 1);
    window->close();
}

TEST_F(StartupTest, AnOptionsFileWithoutTheFirstStartKeyBringsNoWizard)
{
    // Hand-edited: one setting, no [j1].  Any options.dat means the program ran before.
    ASSERT_TRUE(writeFile(config("options.dat"), "\"[a2]\"\r\n1\r\n"));
    g_wizardOpens = 0;
    frmMain *raw = nullptr;
    ASSERT_EQ(Main(raw, quietStart()), 0);
    std::unique_ptr<frmMain> window(raw);
    EXPECT_FALSE(FirstStart);
    EXPECT_EQ(g_wizardOpens, 0);
}

// A configuration location that cannot hold the settings (a file where the folder should be,
// or a folder that is a link to nowhere): the program starts on its defaults, and the close
// says that the settings were not saved and where they should have gone.  Nothing is made at
// the link's target.
TEST_F(StartupTest, AnUnusableConfigurationFolderStartsOnDefaultsAndSaysSoAtTheClose)
{
    const QString nowhere = m_dir.path() + "nowhere";
    for (const bool link : {false, true}) {
        QFile::remove(m_dir.path() + "verbeno");
        if (link)
            ASSERT_TRUE(QFile::link(nowhere, m_dir.path() + "verbeno"));
        else
            ASSERT_TRUE(writeFile(m_dir.path() + "verbeno", "not a folder"));
        m_boxes.clear();
        g_wizardOpens = 0;
        StartupHooks hooks = quietStart();
        hooks.loadInternalDatabase = [] {};
        frmMain *raw = nullptr;
        ASSERT_EQ(Main(raw, hooks), 0) << link;
        std::unique_ptr<frmMain> window(raw);
        EXPECT_EQ(g_wizardOpens, 1) << link;
        EXPECT_TRUE(m_boxes.shown().isEmpty()) << link;
        ASSERT_TRUE(window->close());
        window.reset();
        ASSERT_EQ(m_boxes.shown().size(), 1) << link;
        EXPECT_EQ(m_boxes.shown()[0].text,
                  GetLangText(18, 5, 3) + u'\n' + config("options.dat")) << link;
        EXPECT_FALSE(QFileInfo::exists(nowhere)) << link;
        LangTable.clear();
    }
}
