/*
 * Tests how the column-layout file is read and written, using FakeHost as the window whose widths,
 * tree and splitter the tests set and read back. The file holds CRLF lines in pairs, an identifier
 * and its value: 2 to 10 name grid columns and -1 names the tree. LoadColumnsFrom applies each
 * acceptable pair to the host. It returns a ColumnsLoad telling whether the file was damaged or
 * not a regular file, and under which name it was set aside. SaveColumnsTo writes the host's
 * values back. A damaged file that could not be set aside blocks saves to its path until a later
 * load reads a whole file.
 */
#include "core/columnlayout.h"

#include "tests/support/faultyfileops.h"
#include "tests/support/fifounblocker.h"
#include "tests/support/tempdir.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Columns 0..10 of 100 pixels; a tree of 2500 twips, the grid beside it up to 12000.
class FakeHost : public ColumnLayoutHost
{
public:
    // Every host starts the same way, so each case compares against these widths of 100 and the
    // tree, left and width defaults below.
    FakeHost()
    {
        for (int c = 0; c <= 10; ++c)
            widths[c] = 100;
    }
    bool columnWidth(int column, int &width) const override
    {
        // A column missing from the map answers false and leaves width untouched.
        if (!widths.contains(column))
            return false;
        width = widths.value(column);
        return true;
    }
    void setColumnWidth(int column, int width) override { widths[column] = width; }
    double treeWidth() const override { return tree; }
    void setTreeWidth(double width) override { tree = width; }
    int gridLeft() const override { return left; }
    void setGridLeft(int l) override { left = l; }
    int gridWidth() const override { return width; }
    void setGridWidth(int w) override { width = w; }
    int screenWidth() const override { return screen; }

    QMap<int, int> widths;
    // The left edge sits 60 twips past the tree, and 2560 + 9440 = 12000 is the grid's right edge,
    // which a tree change must keep.
    double tree = 2500;
    int left = 2560;
    int width = 9440;
    // The 6000-twip rule is measured against this screen: a tree of 9360 leaves 15360 - 9360 =
    // 6000 and is refused, while 9359 leaves 6001 and is taken.
    int screen = 15360;
};

// Items are written as the file stores them, so {"2", "50"} gives "2\r\n50\r\n".
QByteArray lines(std::initializer_list<const char *> items)
{
    QByteArray out;
    for (const char *i : items)
        out += QByteArray(i) + "\r\n";
    return out;
}

} // namespace

TEST(ColumnLayout, ReadingRules)
{
    struct Case {
        const char *name;
        QByteArray file;
        std::function<void(const FakeHost &)> check;
    };
    const Case cases[] = {
        {"20 is ignored, 21 applied", lines({"2", "20", "3", "21"}),
         [](const FakeHost &h) {
             // A width must exceed 20: 20 leaves column 2 at its default, while 21 is stored.
             EXPECT_EQ(h.widths[2], 100);
             EXPECT_EQ(h.widths[3], 21);
         }},
        {"a width no screen has is ignored", lines({"2", "100001", "3", "100000", "4", "2147483647"}),
         [](const FakeHost &h) {
             EXPECT_EQ(h.widths[2], 100);
             EXPECT_EQ(h.widths[3], 100000);
             // 100000 is the largest width taken; 2147483647, the largest int, is refused like
             // 100001.
             EXPECT_EQ(h.widths[4], 100);
         }},
        {"columns 1 and 11 are not stored", lines({"1", "300", "11", "300", "0", "50"}),
         [](const FakeHost &h) {
             EXPECT_EQ(h.widths[1], 100);
             EXPECT_EQ(h.widths[0], 100);
             // Column 11 may be absent from the map; the check fails only if a width other than
             // the default was stored there.
             EXPECT_FALSE(h.widths.contains(11) && h.widths[11] != 100);
         }},
        {"the later of two wins, any order", lines({"10", "300", "4", "55", "10", "301"}),
         [](const FakeHost &h) {
             // Column 10 appears twice, and the second value, 301, replaces 300 even with column 4
             // between them.
             EXPECT_EQ(h.widths[10], 301);
             EXPECT_EQ(h.widths[4], 55);
         }},
        {"tree width moves the splitter", lines({"-1", "3000", "5", "80"}),
         [](const FakeHost &h) {
             EXPECT_EQ(h.tree, 3000);
             // Tree 3000 moves the left edge to 3000 + 60 = 3060 and the width to 12000 - 3060 =
             // 8940.
             EXPECT_EQ(h.left, 3060);
             EXPECT_EQ(h.width, 8940);
             EXPECT_EQ(h.left + h.width, 12000); // right edge kept
             EXPECT_EQ(h.widths[5], 80);
         }},
        {"a floating-point width is rounded", lines({"-1", "2999.5", "6", "40.5"}),
         [](const FakeHost &h) {
             // Both halves go to the even neighbour: 2999.5 becomes 3000 and 40.5 becomes 40.
             EXPECT_EQ(h.tree, 3000);
             EXPECT_EQ(h.widths[6], 40);
         }},
        {"tree leaving 6000 twips or less is ignored", lines({"-1", "9360"}),
         [](const FakeHost &h) { EXPECT_EQ(h.tree, 2500); }},
        {"tree leaving 6001 twips is taken", lines({"-1", "9359"}),
         [](const FakeHost &h) { EXPECT_EQ(h.tree, 9359); }},
        {"tree width 0 is ignored", lines({"-1", "0"}),
         [](const FakeHost &h) {
             // A zero tree leaves the splitter where it was as well.
             EXPECT_EQ(h.tree, 2500);
             EXPECT_EQ(h.left, 2560);
         }},
        {"text ends the reading, what came first stays", lines({"2", "50", "3", "abc", "4", "60"}),
         [](const FakeHost &h) {
             // Reading stops at "abc": the pair 2,50 before it is applied, and the pair 4,60 after
             // it is not.
             EXPECT_EQ(h.widths[2], 50);
             EXPECT_EQ(h.widths[3], 100);
             EXPECT_EQ(h.widths[4], 100);
         }},
        {"a lone identifier at the end", lines({"2", "50", "3"}),
         [](const FakeHost &h) {
             EXPECT_EQ(h.widths[2], 50);
             EXPECT_EQ(h.widths[3], 100);
         }},
        {"garbage", QByteArray("\xff\xfe\x00\x01\"x\"", 7),
         [](const FakeHost &h) { EXPECT_EQ(h.widths[2], 100); }},
    };
    TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case rewrites the same name, so each load sees only its own bytes.
        ASSERT_TRUE(writeFile(dir.file("columns.dat"), c.file));
        FakeHost host;
        LoadColumnsFrom(host, dir.file("columns.dat"));
        c.check(host);
    }
    FakeHost untouched;
    // A name with no file behind it leaves the host as it was built.
    LoadColumnsFrom(untouched, dir.file("missing.dat"));
    EXPECT_EQ(untouched.tree, 2500);
}

TEST(ColumnLayout, SaveThenLoad)
{
    TempDir dir;
    FakeHost saved;
    for (int c = 2; c <= 10; ++c)
        saved.widths[c] = 30 * c;
    // A fractional tree is written as it stands, "3333.5"; the second save shows that a whole tree
    // is written without a point.
    saved.tree = 3333.5;
    ASSERT_TRUE(SaveColumnsTo(saved, dir.file("columns.dat")));
    const QByteArray file = readFile(dir.file("columns.dat"));
    // Columns come out from 2 to 10 in order and the tree last, with each identifier and value on
    // its own line.
    EXPECT_EQ(file, lines({"2", "60", "3", "90", "4", "120", "5", "150", "6", "180", "7", "210", "8",
                           "240", "9", "270", "10", "300", "-1", "3333.5"}));

    saved.tree = 3000;
    ASSERT_TRUE(SaveColumnsTo(saved, dir.file("columns.dat")));
    EXPECT_TRUE(readFile(dir.file("columns.dat")).endsWith("-1\r\n3000\r\n"));

    FakeHost loaded;
    LoadColumnsFrom(loaded, dir.file("columns.dat"));
    for (int c = 2; c <= 10; ++c)
        EXPECT_EQ(loaded.widths[c], 30 * c) << c;
    EXPECT_EQ(loaded.tree, 3000);
    // The load moves the splitter so that the grid's right edge is again 12000.
    EXPECT_EQ(loaded.left + loaded.width, 12000);
}

// A damaged file is set aside as columns.dat.bad, byte for byte, before anything is saved
// over it: the widths after the damage are the user's and stay there.  What came before the
// damage is applied; a value cut short at the end of the file is not.
TEST(ColumnLayout, ADamagedFileIsSetAsideNotSavedOver)
{
    struct Case {
        const char *name;
        QByteArray file;
        double tree;
    };
    // Each case holds the pair 2,50 before its damage, so column 2 becomes 50 while the tree after
    // it stays 2500. In the last case, "30" is a value cut short and is not taken.
    const Case cases[] = {
        {"text in the middle", lines({"2", "50", "3", "abc", "-1", "3000"}), 2500},
        {"binary bytes", QByteArray("2\r\n50\r\n\xff\xfe\x00\x01\r\n-1\r\n3000\r\n", 24), 2500},
        {"a lone identifier", lines({"2", "50", "-1"}), 2500},
        {"cut in the middle of a value (3000)", "2\r\n50\r\n-1\r\n30", 2500},
    };
    TempDir dir;
    const QString path = dir.file("columns.dat");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(path, c.file));
        FakeHost host;
        const ColumnsLoad load = LoadColumnsFrom(host, path);
        EXPECT_TRUE(load.damaged);
        EXPECT_FALSE(load.notRegular);
        EXPECT_EQ(load.setAsideAs, path + ".bad");
        EXPECT_EQ(host.widths[2], 50);
        EXPECT_EQ(host.tree, c.tree);
        // The file is moved, not copied: its name is gone and .bad holds the exact bytes.
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(readFile(path + ".bad"), c.file);
        ASSERT_TRUE(SaveColumnsTo(host, path));
        // The save writes a fresh columns.dat and leaves the set-aside bytes alone.
        EXPECT_EQ(readFile(path + ".bad"), c.file);
        // Removing .bad lets the next case use that name again instead of .bad.2.
        QFile::remove(path + ".bad");
    }

    // An older one is not replaced; a whole file and a missing one stay as they are.
    ASSERT_TRUE(writeFile(path + ".bad", "older"));
    // With .bad taken, the damaged file goes to .bad.2 and the older one is kept.
    ASSERT_TRUE(writeFile(path, "2\r\nx\r\n"));
    FakeHost host;
    LoadColumnsFrom(host, path);
    EXPECT_EQ(readFile(path + ".bad"), "older");
    EXPECT_EQ(readFile(path + ".bad.2"), "2\r\nx\r\n");
    ASSERT_TRUE(SaveColumnsTo(host, path));
    // Loading the saved whole file and then a missing name sets nothing aside, so only these three
    // files remain.
    LoadColumnsFrom(host, path);
    LoadColumnsFrom(host, dir.file("missing.dat"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{"columns.dat", "columns.dat.bad", "columns.dat.bad.2"}));
}

// Where a damaged file cannot be set aside, it stays, and no save of this run replaces it.
TEST(ColumnLayout, ADamagedFileThatCannotBeSetAsideIsNotSavedOver)
{
    TempDir dir;
    const QString path = dir.file("columns.dat");
    const QByteArray damaged = lines({"2", "50", "3", "abc", "4", "60"});
    ASSERT_TRUE(writeFile(path, damaged));
    testsupport::FaultyFileOps faulty;
    // Rename and link both fail with EACCES, so the damaged file cannot be moved to another name.
    faulty.failFrom(testsupport::FaultyFileOps::Rename, 1, EACCES);
    faulty.failFrom(testsupport::FaultyFileOps::Link, 1, EACCES);
    FakeHost host;
    {
        // The failing operations apply only within this scope; the saves below use the normal
        // ones.
        fileops::ScopedFileOps scope(faulty);
        LoadColumnsFrom(host, path);
    }
    EXPECT_EQ(host.widths[2], 50);
    // The save to the held path is refused and its bytes stay as they were, while another path can
    // still be written.
    EXPECT_FALSE(SaveColumnsTo(host, path));
    EXPECT_EQ(readFile(path), damaged);
    EXPECT_TRUE(SaveColumnsTo(host, dir.file("elsewhere.dat")));

    // The next load of a whole file lifts the hold.
    ASSERT_TRUE(writeFile(path, lines({"2", "70"})));
    // Reading this whole file lifts the hold, so the save to the same path goes through again.
    LoadColumnsFrom(host, path);
    EXPECT_TRUE(SaveColumnsTo(host, path));
}

// A named pipe, a folder or a link to a device under the name is never read (a pipe would hold
// the start in open): the widths stay as the window set them, the thing is set aside as it is,
// and the save at exit writes a regular file.
TEST(ColumnLayout, ANameThatHoldsNoRegularFileIsNotReadAndIsSetAside)
{
    struct Case {
        const char *name;
        std::function<bool(const QString &)> make;
        mode_t setAsideType;
    };
    const Case cases[] = {
        {"a named pipe", [](const QString &p) { return testsupport::makeFifo(p); }, S_IFIFO},
        {"a folder", [](const QString &p) { return QDir().mkdir(p); }, S_IFDIR},
        {"a link to a device", [](const QString &p) { return QFile::link("/dev/zero", p); },
         S_IFLNK},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString path = dir.file("columns.dat");
        ASSERT_TRUE(c.make(path));
        FakeHost host;
        ColumnsLoad load;
        {
            testsupport::FifoUnblocker unblocker({path});
            load = LoadColumnsFrom(host, path);
            // fired() turning true marks a load that waited in open on the pipe.
            EXPECT_FALSE(unblocker.fired()) << "the load waited in open";
        }
        EXPECT_TRUE(load.damaged);
        EXPECT_TRUE(load.notRegular);
        EXPECT_EQ(load.setAsideAs, path + ".bad");
        // Nothing was read, so every width equals a fresh host's.
        EXPECT_EQ(host.widths, FakeHost().widths);
        EXPECT_EQ(host.tree, 2500);
        struct stat st {};
        // lstat examines the set-aside entry itself, so the link reports S_IFLNK rather than the
        // type of the device it points to.
        ASSERT_EQ(::lstat(QFile::encodeName(path + ".bad").constData(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.setAsideType);
        EXPECT_FALSE(QFileInfo::exists(path));
        ASSERT_TRUE(SaveColumnsTo(host, path));
        // After the save, the original name holds a regular file.
        EXPECT_TRUE(QFileInfo(path).isFile());
    }
}
