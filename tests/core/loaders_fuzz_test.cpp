// The three start-up loaders take any bytes without crashing: a damaged settings file costs
// at most its damaged items, and is kept byte for byte.
#include "core/columnlayout.h"
#include "core/langtable.h"
#include "core/settings.h"

#include "tests/support/tempdir.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fstream>
#include <new>
#include <random>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define VERBENO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VERBENO_ASAN 1
#endif
#endif

namespace {

class NullHost : public ColumnLayoutHost
{
public:
    bool columnWidth(int, int &width) const override
    {
        width = 1;
        return true;
    }
    void setColumnWidth(int, int) override {}
    double treeWidth() const override { return 100; }
    void setTreeWidth(double) override {}
    int gridLeft() const override { return 0; }
    void setGridLeft(int) override {}
    int gridWidth() const override { return 0; }
    void setGridWidth(int) override {}
    int screenWidth() const override { return 20000; }
};

} // namespace

TEST(Loaders, AnyBytesNeverCrash)
{
    testsupport::TempDir dir;
    const QString path = dir.file("input.dat");
    // Mutations of well-formed files reach deeper than plain noise.
    SetDefaultOptions();
    ASSERT_TRUE(SaveOptionsTo(dir.file("good.dat")));
    const QByteArray good = testsupport::readFile(dir.file("good.dat"));
    const QByteArray alphabet = "\"[]#TRUEFALS0123456789-. \r\n\xC3\xA4\xFF";

    std::mt19937 rng(20261212);
    NullHost host;
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = good;
        const int edits = 1 + static_cast<int>(rng() % 20);
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            const qsizetype at = rng() % bytes.size();
            switch (rng() % 3) {
            case 0:
                bytes[at] = alphabet[rng() % alphabet.size()];
                break;
            case 1:
                bytes.remove(at, 1 + rng() % 8);
                break;
            default:
                bytes.truncate(at);
                break;
            }
        }
        if (round % 10 == 0) {
            bytes.resize(rng() % 200);
            for (char &c : bytes)
                c = static_cast<char>(rng());
        }
        // The column layout sets a damaged file aside too, so it reads a copy of its own.
        const QString columns = dir.file("columns.dat");
        ASSERT_TRUE(testsupport::writeFile(columns, bytes));
        LoadColumnsFrom(host, columns);
        EXPECT_EQ(testsupport::readFile(QFile::exists(columns) ? columns : columns + ".bad"), bytes);
        QFile::remove(columns + ".bad");
        ASSERT_TRUE(testsupport::writeFile(path, bytes));
        LangTable.clear();
        LoadLanguageFileFrom(path);
        // Last, as it may set the file aside; its bytes are never lost.
        const OptionsLoad load = LoadOptionsFrom(path);
        if (load.damaged) {
            ASSERT_EQ(load.setAsideAs, path + ".bad");
            EXPECT_EQ(testsupport::readFile(load.setAsideAs), bytes);
            QFile::remove(load.setAsideAs);
        } else {
            EXPECT_EQ(testsupport::readFile(path), bytes);
        }
        EXPECT_EQ(NoiseWords.size(), 29);
        // Whatever was read, every code is one the program understands.
        EXPECT_TRUE(ConnectionMode == -1 || ConnectionMode == 0 || ConnectionMode == 1 || ConnectionMode == 3);
        EXPECT_TRUE(ID3v2Version == 3 || ID3v2Version == 4);
        EXPECT_TRUE(VAFolderMode == 2 || VAFolderMode == 3);
        for (int item : FileNaming.Items)
            EXPECT_TRUE(item >= -1 && item <= 6);
        for (int position : ColumnOrder)
            EXPECT_TRUE(position >= 0 && position <= 10);
        for (const ReplacePair &pair : ReplaceList)
            EXPECT_FALSE(pair.Find.isEmpty());
        EXPECT_EQ(ColumnOrder[0], 0);
        EXPECT_EQ(ColumnOrder[1], 1);
    }
}

// A huge file under a settings file's name (a disk fault, another program's file) is not read
// into memory: the loaders keep within an address-space allowance far below its size, and
// set it aside whole.
TEST(Loaders, AHugeFileIsSetAsideUnread)
{
#ifdef VERBENO_ASAN
    GTEST_SKIP() << "an address-space limit does not suit AddressSanitizer";
#endif
    testsupport::TempDir dir;
    constexpr qint64 kHuge = qint64(2) << 30;
    for (const char *name : {"options.dat", "columns.dat"}) {
        QFile f(dir.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kHuge)); // sparse: no disk space taken
    }
    unsigned long long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    ASSERT_GT(pages, 0u);
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)) + (512ull << 20);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &small), 0);
    bool outOfMemory = false;
    OptionsLoad load;
    try {
        NullHost host;
        LoadColumnsFrom(host, dir.file("columns.dat"));
        load = LoadOptionsFrom(dir.file("options.dat"));
    } catch (const std::bad_alloc &) {
        outOfMemory = true;
    }
    setrlimit(RLIMIT_AS, &saved);
    EXPECT_FALSE(outOfMemory);
    EXPECT_TRUE(load.damaged);
    EXPECT_EQ(QFileInfo(dir.file("options.dat.bad")).size(), kHuge);
    EXPECT_EQ(QFileInfo(dir.file("columns.dat.bad")).size(), kHuge);
}
