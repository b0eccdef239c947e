#include "ui/keychainstore.h"

#include "tests/support/tempdir.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using testsupport::readFile;
using testsupport::TempDir;

// Without a secret store (no session bus here) the password lives for the session only:
// every call fails at once, nothing falls back to a file, and options.dat holds no password.
TEST(KeychainStore, WithoutAStoreThePasswordStaysInMemory)
{
    const QByteArray oldBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/verbeno-test-bus");
    TempDir dir;
    KeychainStore store;
    setSecretStore(&store);

    QElapsedTimer timer;
    timer.start();
    SetDefaultOptions();
    ProxyUser = "user";
    ProxyPassword = "secret";
    ASSERT_TRUE(SaveOptionsTo(dir.file("options.dat")));
    EXPECT_EQ(ProxyPassword, "secret");
    EXPECT_FALSE(readFile(dir.file("options.dat")).contains("secret"));
    LoadOptionsFrom(dir.file("options.dat"));
    EXPECT_EQ(ProxyPassword, "");
    EXPECT_EQ(ProxyUser, "user");
    EXPECT_LT(timer.elapsed(), 12000);

    QString value = "untouched";
    EXPECT_FALSE(store.readPassword(value));
    EXPECT_EQ(value, "untouched");

    setSecretStore(nullptr);
    if (oldBus.isEmpty())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", oldBus);
}
