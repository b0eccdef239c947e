#include "platform/paths.h"

#include "tests/support/tempdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

using testsupport::TempDir;
using testsupport::writeFile;

TEST(Paths, ConfigFolderFollowsXdgConfigHome)
{
    TempDir dir;
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + "cfg"));
    EXPECT_EQ(paths::configFolder(), dir.path() + "cfg/verbeno/");
    EXPECT_EQ(paths::configFile("options.dat"), dir.path() + "cfg/verbeno/options.dat");

    // The program's own names give the same folder through Qt's application location.
    paths::setApplicationIdentity();
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/",
              paths::configFolder());

    ASSERT_TRUE(paths::ensureConfigFolder());
    EXPECT_TRUE(QDir(paths::configFolder()).exists());
    EXPECT_EQ(QFile::permissions(paths::configFolder()) & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
    qputenv("XDG_CONFIG_HOME", old);
}

// A relative XDG_CONFIG_HOME is no place at all: taken as it stands, the settings would be
// read and written under whatever folder the program was started from, and a start from
// another folder would find none of them.  Such a value is passed over for ~/.config.
TEST(Paths, RelativeXdgConfigHomeIsPassedOver)
{
    TempDir home;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path() + "me"));
    for (const char *relative : {"relconf", "./relconf", "relconf/"}) {
        qputenv("XDG_CONFIG_HOME", relative);
        EXPECT_EQ(paths::configFolder(), home.path() + "me/.config/verbeno/") << relative;
    }
    qputenv("XDG_CONFIG_HOME", oldConfig);
    qputenv("HOME", oldHome);
}

TEST(Paths, ProgramFilesBesideTheExecutableThenInShare)
{
    const QString folder = paths::programFolder();
    EXPECT_TRUE(folder.endsWith(u'/'));
    EXPECT_EQ(folder, QCoreApplication::applicationDirPath() + "/");

    // Not anywhere: the path beside the executable.
    const QString name = "paths-test-" + QString::number(QCoreApplication::applicationPid());
    EXPECT_EQ(paths::programFile(name), folder + name);

    // Only in ../share/verbeno/: found there.
    const QString shared = QDir::cleanPath(folder + "../share/verbeno/" + name);
    ASSERT_TRUE(writeFile(shared, "x"));
    EXPECT_EQ(paths::programFile(name), shared);

    // Beside the executable wins.
    ASSERT_TRUE(writeFile(folder + name, "y"));
    EXPECT_EQ(paths::programFile(name), folder + name);
    QFile::remove(folder + name);
    QFile::remove(shared);
}
