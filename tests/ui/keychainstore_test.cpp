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

namespace {

// The desktop's store as a test sees it: one entry, and a count of what was asked.
class FakeKeychain : public KeychainBackend
{
public:
    ReadResult read(QString &value) override
    {
        ++reads;
        if (!has)
            return NotFound;
        value = entry;
        return Found;
    }
    bool write(const QString &value) override
    {
        ++writes;
        has = true;
        entry = value;
        return true;
    }
    bool remove() override
    {
        ++removes;
        has = false;
        entry.clear();
        return true;
    }
    bool has = false;
    QString entry;
    int reads = 0;
    int writes = 0;
    int removes = 0;
};

} // namespace

TEST(KeychainStore, ClearingThePasswordRemovesTheEntryEvenWhenItWasNeverRead)
{
    TempDir dir;
    const QString path = dir.file("options.dat");
    FakeKeychain keychain;
    keychain.has = true;
    keychain.entry = "alice's";

    // A start without a proxy user never reads the store; the user leaves the password empty.
    {
        KeychainStore store(keychain);
        setSecretStore(&store);
        SetDefaultOptions();
        ASSERT_TRUE(SaveOptionsTo(path));
        LoadOptionsFrom(path);
        EXPECT_EQ(keychain.reads, 0);
        ProxyUser = "bob";
        ProxyPassword.clear();
        ASSERT_TRUE(SaveOptionsTo(path));
        EXPECT_FALSE(keychain.has);
        EXPECT_EQ(keychain.removes, 1);
    }
    // The next start, for bob, gets no password of alice's.
    {
        KeychainStore store(keychain);
        setSecretStore(&store);
        LoadOptionsFrom(path);
        EXPECT_EQ(ProxyUser, "bob");
        EXPECT_EQ(ProxyPassword, "");

        // What the store is known to hold is not written again.
        ProxyPassword = "bob's";
        ASSERT_TRUE(SaveOptionsTo(path));
        EXPECT_EQ(keychain.entry, "bob's");
        const int writes = keychain.writes;
        ASSERT_TRUE(SaveOptionsTo(path));
        EXPECT_EQ(keychain.writes, writes);
    }
    setSecretStore(nullptr);
}
