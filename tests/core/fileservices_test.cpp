#include "core/fileservices.h"
#include "core/langtable.h"
#include "platform/pathnames.h"

#include "tests/support/scripteddialogs.h"
#include "tests/support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::ScriptedDialogs;
using testsupport::TempDir;
using testsupport::makeRawFile;
using testsupport::makeRawFolder;
using testsupport::writeFile;

namespace {

struct PathCase {
    const char *in;
    const char *out;
};

TEST(FileServices, StripAtNull)
{
    EXPECT_EQ(StripAtNull(QString("abc") + QChar(0) + "def"), "abc");
    EXPECT_EQ(StripAtNull(QString(QChar(0)) + "x"), "");
    EXPECT_EQ(StripAtNull("abc"), "abc");
    EXPECT_EQ(StripAtNull(""), "");
}

TEST(FileServices, NormalizeFolder)
{
    const PathCase cases[] = {
        {"", ""},
        {"   ", ""},
        {"/", "/"},              // the root stays the root
        {"//", "/"},
        {".", ""},
        {"/music", "/music/"},
        {"/music/", "/music/"},
        {"///music//", "/music/"},
        {"  /Music / Rock../  ", "/Music/Rock/"},
        {"/a/ /b", "/a/b/"},        // blank levels go
        {"/a. b/c", "/a. b/c/"},   // dots and blanks inside a level stay
        {"/a../b", "/a../b/"},     // trailing dots only at the end
        {"Music/Rock", "Music/Rock/"},
        {"\tx", "\tx/"},           // blanks only are trimmed
        {"/a\\b", "/a\\b/"},       // a backslash is a character of a name here
    };
    for (const auto &c : cases)
        EXPECT_EQ(NormalizeFolder(c.in), c.out) << '"' << c.in << '"';
}

TEST(FileServices, DiskFolderNamesStayAsTheyAre)
{
    const PathCase cases[] = {
        {"", ""},
        {"/", "/"},
        {"/m/Rock ../", "/m/Rock ../"},
        {"/m//Rock ..", "/m/Rock ../"},
        {" /x. ", " /x. /"},
        {"x.mp3", "x.mp3/"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(normalizeDiskFolder(c.in), c.out) << '"' << c.in << '"';
}

TEST(FileServices, SplittingPaths)
{
    const struct {
        const char *path;
        const char *folder, *name, *title;
    } cases[] = {
        {"/a/b/f.mp3", "/a/b/", "f.mp3", "f"},
        {"/a/x.y.mp3", "/a/", "x.y.mp3", "x.y"},
        {"/a/b.c/name", "/a/b.c/", "name", "name"},
        {"song.mp3", "song.mp3/", "song.mp3", "song"},
        {"/f.mp3", "/", "f.mp3", "f"},
        {"/a/Rock../ t .mp3", "/a/Rock../", " t .mp3", " t "},
        {"/a/.hidden", "/a/", ".hidden", ""},
        {"/a/b/", "/a/b/", "", ""},
        {"", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetFolderOfPath(c.path), c.folder);
        EXPECT_EQ(GetFileNameOfPath(c.path), c.name);
        EXPECT_EQ(GetFileTitle(c.path), c.title);
    }
}

TEST(FileServices, GetNthParentFolder)
{
    const struct {
        const char *path;
        int n;
        const char *out;
    } cases[] = {
        {"/a/b/f.mp3", 1, "b"},
        {"/a/b/f.mp3", 2, "a"},
        {"/a/b/f.mp3", 3, "/"},  // the root is the last level
        {"/a/b/f.mp3", 4, ""},
        {"/a/b/f.mp3", 0, ""},
        {"/a/b/f.mp3", -1, ""},
        {"/f.mp3", 1, "/"},
        {"/f.mp3", 2, ""},
        {"a/b/f.mp3", 2, "a"},   // relative: no root level
        {"a/b/f.mp3", 3, ""},
        {"//a//b/f.mp3", 2, "a"},
        {"", 1, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetNthParentFolder(c.path, c.n), c.out) << c.path << ' ' << c.n;
}

TEST(FileServices, EnsureFolderExists)
{
    TempDir t;
    EXPECT_FALSE(EnsureFolderExists("Music/Rock"));  // relative: refused, nothing made
    EXPECT_FALSE(QDir("Music").exists());
    EXPECT_FALSE(EnsureFolderExists(""));
    EXPECT_TRUE(EnsureFolderExists("/"));
    EXPECT_TRUE(EnsureFolderExists(t.path() + " new / deep .. "));  // typed: trimmed
    EXPECT_TRUE(QDir(t.path() + "new/deep").exists());
    EXPECT_TRUE(EnsureFolderExists(t.path() + "new/deep"));
    ASSERT_TRUE(writeFile(t.file("file"), "x"));
    EXPECT_FALSE(EnsureFolderExists(t.file("file")));
    EXPECT_FALSE(EnsureFolderExists(t.file("file/below")));
    // One that exists under the name given is not tidied into a second folder.
    ASSERT_TRUE(QDir().mkpath(t.path() + "Vol. "));
    EXPECT_TRUE(EnsureFolderExists(t.path() + "Vol. "));
    EXPECT_FALSE(QDir(t.path() + "Vol").exists());
}

TEST(FileServices, ShellVersion)
{
    EXPECT_TRUE(IsShellVersionAtLeast(5));
    EXPECT_TRUE(IsShellVersionAtLeast(6));
    EXPECT_FALSE(IsShellVersionAtLeast(7));
}

TEST(FileServices, DialogsGoThroughTheService)
{
    ScriptedDialogs scripted;
    dialogs::ScopedDialogs scope(scripted);
    const QChar nul(0);

    scripted.setNextFolder("/music/Rock ..");
    EXPECT_EQ(BrowseForFolder(nullptr, "Choose a folder", true), "/music/Rock ..");  // as given
    scripted.setNextFolder(QString());
    EXPECT_EQ(BrowseForFolder(nullptr, "Choose", false), "");
    EXPECT_TRUE(scripted.shown()[0].newStyle);
    EXPECT_FALSE(scripted.shown()[1].newStyle);

    const QString filter = QString("MP3 files (*.mp3)") + nul + "*.mp3";
    scripted.setNextFiles({"/m/a/x.mp3"});
    EXPECT_EQ(ShowOpenFileDialog(nullptr, filter, "Add", true), QString("/m/a/x.mp3") + nul + nul);
    scripted.setNextFiles({"/m/a/x.mp3", "/m/a/y.mp3"});
    EXPECT_EQ(ShowOpenFileDialog(nullptr, filter, "Add", true),
              QString("/m/a") + nul + "x.mp3" + nul + "y.mp3" + nul + nul);
    // From two folders: their common folder and the rest of each path.
    scripted.setNextFiles({"/m/a/x.mp3", "/m/b/y.mp3"});
    EXPECT_EQ(ShowOpenFileDialog(nullptr, filter, "Add", true),
              QString("/m") + nul + "a/x.mp3" + nul + "b/y.mp3" + nul + nul);
    scripted.setNextFiles({"/x.mp3", "/y.mp3"});
    EXPECT_EQ(ShowOpenFileDialog(nullptr, filter, "Add", true),
              QString("/") + nul + "x.mp3" + nul + "y.mp3" + nul + nul);
    scripted.setNextFiles({"/p/list.m3u"});
    EXPECT_EQ(ShowOpenFileDialog(nullptr, QString("Playlists") + nul + "*.m3u;*.M3U" + nul, "Open", false),
              QString("/p/list.m3u") + nul);
    EXPECT_EQ(ShowOpenFileDialog(nullptr, filter, "Add", true), "");  // cancelled

    const auto &s = scripted.shown();
    EXPECT_EQ(s[2].filters, QStringList{"MP3 files (*.mp3)"});
    EXPECT_TRUE(s[2].multiSelect);
    EXPECT_EQ(s[6].filters, QStringList{"Playlists (*.m3u *.M3U)"});
    EXPECT_FALSE(s[6].multiSelect);
    EXPECT_EQ(s[6].text, "Open");
}

// --- The search. ---------------------------------------------------------------------------

class CountingJob : public core::JobContext
{
public:
    explicit CountingJob(bool *flag) : JobContext(flag) {}
    QStringList lines;
    int abortAfter = -1;  // "click Cancel" once this many finds were shown

protected:
    void showProgress(core::ProgressBar bar, int percent, const QString &text) override
    {
        EXPECT_EQ(bar, core::ProgressBar::NoBar);
        EXPECT_EQ(percent, 0);
        lines.append(text);
        if (abortAfter >= 0 && lines.size() >= abortAfter)
            abort();
    }
};

void touch(const TempDir &t, const QString &rel)
{
    ASSERT_TRUE(writeFile(t.file(rel), "ID3"));
}

void link(const TempDir &t, const QString &target, const QString &rel)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(t.file(rel)).constData()), 0);
}

// Made in an order that is not the name order, so a listing in creation order shows.
void makeTree(const TempDir &t)
{
    touch(t, "z.mp3");
    touch(t, "b/zz.MP3");
    touch(t, "b/c/deep.mp3");
    touch(t, "b/c/notes.txt");
    touch(t, "a.mp3");
    touch(t, ".hidden.mp3");
    touch(t, "x.mp3/inside.mp3");     // a folder named like a file
    touch(t, "song.mp3.bak");
    touch(t, "B.mp3");
    touch(t, "mp3");
    touch(t, "a.mp3x");
    link(t, t.path(), "b/c/loop");             // back to the top: a loop
    link(t, t.file("b"), "b2");                // a second way into b
    link(t, t.file("z.mp3"), "linked.mp3");    // a link to a file is a file
    // Listed too, to be named among the failed files: no name is passed over without a word.
    link(t, t.file("nowhere.mp3"), "dangling.mp3");
    ASSERT_EQ(::mkfifo(QFile::encodeName(t.file("pipe.mp3")).constData(), 0600), 0);
}

QStringList relative(const TempDir &t, const QStringList &paths)
{
    QStringList out;
    for (const QString &p : paths) {
        EXPECT_TRUE(p.startsWith(t.path())) << p.toStdString();
        out.append(p.mid(t.path().size()));
    }
    return out;
}

TEST(SearchFolderFiles, WholeTreeInNameOrderEnteringNoFolderTwice)
{
    TempDir t;
    makeTree(t);
    bool flag = false;
    CountingJob job(&flag);
    QStringList list{"/earlier.mp3"};
    int32_t count = 1;
    EXPECT_EQ(SearchFolderFiles(t.path(), ".mp3", list, true, count, job, "files found"), 11);
    EXPECT_EQ(count, 11);
    EXPECT_EQ(list.takeFirst(), "/earlier.mp3");
    // b2 leads into b, already searched: nothing of it twice; the loop leads to the top.
    EXPECT_EQ(relative(t, list), (QStringList{
        ".hidden.mp3", "a.mp3", "b/c/deep.mp3", "b/zz.MP3", "B.mp3", "dangling.mp3", "linked.mp3",
        "pipe.mp3", "x.mp3/inside.mp3", "z.mp3"}));
    ASSERT_EQ(job.lines.size(), 10);
    EXPECT_EQ(job.lines.first(), "2 files found");
    EXPECT_EQ(job.lines.last(), "11 files found");
}

// A link in the chosen folder that leads back to it or above it once made the tag job move a
// sibling folder's file into the base folder.  Such links are passed over; a link to any other
// folder is followed.
TEST(SearchFolderFiles, LinksNeverLeadAboveTheChosenFolder)
{
    TempDir t;
    touch(t, "sib/s.mp3");
    touch(t, "other.mp3");
    touch(t, "in/a.mp3");
    touch(t, "in/sub/x.mp3");
    ASSERT_EQ(::link(QFile::encodeName(t.file("in/a.mp3")).constData(),
                     QFile::encodeName(t.file("in/hard.mp3")).constData()), 0);
    link(t, "../sib/s.mp3", "in/file.mp3");     // a linked file outside: a file, listed
    link(t, "..", "in/up");                     // the parent
    link(t, "../..", "in/upup");                // further up
    link(t, t.path(), "in/abs");                // the parent by its absolute name
    link(t, ".", "in/self");                    // the chosen folder itself
    link(t, t.file("in"), "in/root");           // the same by its absolute name
    link(t, "../..", "in/sub/deep");            // the parent, from below
    link(t, "../sub", "in/sub/again");          // a folder already entered
    link(t, "../sib", "in/sib");                // a sibling folder: followed
    link(t, "in", "via");                       // the chosen folder reached through a link

    const QStringList expected = {"a.mp3", "file.mp3", "hard.mp3", "sib/s.mp3", "sub/x.mp3"};
    for (const QString &root : {t.file("in"), t.file("via/")}) {
        SCOPED_TRACE(root.toStdString());
        bool flag = false;
        CountingJob job(&flag);
        QStringList list;
        int32_t count = 0;
        SearchFolderFiles(root, ".mp3", list, true, count, job, "found");
        QStringList names;
        for (const QString &p : std::as_const(list))
            names << p.mid(QString(root).remove(QRegularExpression("/$")).size() + 1);
        EXPECT_EQ(names, expected);
    }
}

TEST(SearchFolderFiles, WithoutSubfoldersTakesNoFolder)
{
    TempDir t;
    makeTree(t);
    bool flag = false;
    CountingJob job(&flag);
    QStringList list;
    int32_t count = 0;
    SearchFolderFiles(t.path().chopped(1), ".MP3", list, false, count, job, "found");
    EXPECT_EQ(relative(t, list), (QStringList{".hidden.mp3", "a.mp3", "B.mp3", "dangling.mp3",
                                              "linked.mp3", "pipe.mp3", "z.mp3"}));
}

// A source that a stopped move left set aside (".NAME.verbeno-aside") is put back under its
// name and listed there; where another file took the name meanwhile, beside it, numbered.
// Other hidden names, and an aside of a name that is not sought, stay as they are.
TEST(SearchFolderFiles, ASourceSetAsideIsPutBackAndListed)
{
    TempDir t;
    ASSERT_TRUE(testsupport::writeFile(t.file(".a.mp3.verbeno-aside"), "a"));
    ASSERT_TRUE(testsupport::writeFile(t.file(".b.mp3.verbeno-aside"), "b aside"));
    ASSERT_TRUE(testsupport::writeFile(t.file("b.mp3"), "b"));
    ASSERT_TRUE(testsupport::writeFile(t.file(".c.txt.verbeno-aside"), "c"));
    ASSERT_TRUE(testsupport::writeFile(t.file(".verbeno-aside"), "d"));
    bool flag = false;
    CountingJob job(&flag);
    QStringList list;
    int32_t count = 0;
    SearchFolderFiles(t.path().chopped(1), ".mp3", list, false, count, job, "found");
    list.sort();
    EXPECT_EQ(relative(t, list), (QStringList{"a.mp3", "b (2).mp3", "b.mp3"}));
    EXPECT_EQ(testsupport::readFile(t.file("a.mp3")), "a");
    EXPECT_EQ(testsupport::readFile(t.file("b (2).mp3")), "b aside");
    EXPECT_EQ(testsupport::readFile(t.file("b.mp3")), "b");
    EXPECT_TRUE(QFile::exists(t.file(".c.txt.verbeno-aside")));
    EXPECT_TRUE(QFile::exists(t.file(".verbeno-aside")));
}

TEST(SearchFolderFiles, CountLineUsesTheTextTable)
{
    TempDir t;
    touch(t, "a.mp3");
    const QString saved = GetLangText(18, 2, 0);
    LangTable.append({18, 2, 0, QStringLiteral("files found")});
    bool flag = false;
    CountingJob job(&flag);
    QStringList list;
    int32_t count = 41;
    SearchFolderFiles(t.path(), ".mp3", list, true, count, job);
    LangTable.removeLast();
    EXPECT_EQ(job.lines, QStringList{QStringLiteral("42 ") + (saved.isEmpty() ? "files found" : saved)});
}

TEST(SearchFolderFiles, CancelStopsEveryLevel)
{
    TempDir t;
    for (int i = 0; i < 5; ++i)
        touch(t, QString("d/e/%1.mp3").arg(i));
    touch(t, "d/later.mp3");
    touch(t, "top.mp3");
    bool flag = false;
    CountingJob job(&flag);
    job.abortAfter = 3;
    QStringList list;
    int32_t count = 0;
    EXPECT_EQ(SearchFolderFiles(t.path(), ".mp3", list, true, count, job, "found"), 3);
    EXPECT_EQ(relative(t, list), (QStringList{"d/e/0.mp3", "d/e/1.mp3", "d/e/2.mp3"}));
    EXPECT_TRUE(flag);
}

TEST(SearchFolderFiles, CancelFromTheEventLoop)
{
    // The Cancel button's click reaches the search while it lets events run.
    TempDir t;
    for (int i = 0; i < 200; ++i)
        touch(t, QString("%1.mp3").arg(i, 3, 10, QChar('0')));
    core::AbortFlag = false;
    core::JobContext job;
    QTimer::singleShot(0, [] { core::AbortFlag = true; });
    QStringList list;
    int32_t count = 0;
    SearchFolderFiles(t.path(), ".mp3", list, true, count, job, "found");
    EXPECT_TRUE(core::AbortFlag);
    EXPECT_GE(count, 1);
    EXPECT_LT(count, 200);
    core::AbortFlag = false;
}

TEST(SearchFolderFiles, SkipsMissingFolders)
{
    bool flag = false;
    CountingJob job(&flag);
    QStringList list;
    int32_t count = 0;
    TempDir t;
    EXPECT_EQ(SearchFolderFiles(t.file("missing"), ".mp3", list, true, count, job, "found"), 0);
    EXPECT_EQ(SearchFolderFiles("", ".mp3", list, true, count, job, "found"), 0);
    EXPECT_TRUE(list.isEmpty());
}

// Names from a Latin-1 system on a UTF-8 one (an old collection copied over) are taken like
// any other, in name order, each by its very bytes: two names that would read alike with
// U+FFFD for their odd bytes are two files, and each path opens the file it names.
TEST(SearchFolderFiles, NamesThatAreNotUtf8AreTakenByTheirBytes)
{
    TempDir t;
    touch(t, "ok.mp3");
    touch(t, QString::fromUtf8("caf\xc3\xa9 \xd0\x9c.mp3"));
    ASSERT_TRUE(makeRawFolder(t.path(), "Mot\xf6rhead"));
    ASSERT_TRUE(makeRawFile(t.path(), "Mot\xf6rhead/01.mp3"));
    ASSERT_TRUE(makeRawFile(t.path(), "\xc9t\xe9.mp3"));
    ASSERT_TRUE(makeRawFile(t.path(), "\xc8t\xe8.MP3"));
    ASSERT_TRUE(makeRawFile(t.path(), "caf\xe9.txt"));
    ASSERT_EQ(::symlink("ok.mp3", QByteArray(QFile::encodeName(t.path()) + "l\xe9.mp3").constData()), 0);
    ASSERT_EQ(::mkfifo(QByteArray(QFile::encodeName(t.path()) + "p\xe9.mp3").constData(), 0600), 0);
    bool flag = false;
    CountingJob job(&flag);

    QStringList list;
    int32_t count = 0;
    SearchFolderFiles(t.path(), ".mp3", list, true, count, job, "found");
    const QByteArray base = QFile::encodeName(t.path());
    const QList<QByteArray> want = {"caf\xc3\xa9 \xd0\x9c.mp3", "l\xe9.mp3", "Mot\xf6rhead/01.mp3",
                                    "ok.mp3", "p\xe9.mp3", "\xc8t\xe8.MP3", "\xc9t\xe9.mp3"};
    ASSERT_EQ(list.size(), want.size()) << relative(t, list).join(u'|').toStdString();
    for (qsizetype i = 0; i < want.size(); ++i) {
        EXPECT_EQ(pathnames::encodePath(list[i]), base + want[i]) << i;
        struct stat st;
        EXPECT_EQ(::stat(pathnames::encodePath(list[i]).constData(), &st), 0) << i;
    }
    EXPECT_EQ(count, 7);

    // Without subfolders the folder's file is not taken.
    list.clear();
    count = 0;
    SearchFolderFiles(t.path(), ".mp3", list, false, count, job, "found");
    EXPECT_EQ(list.size(), 6);
}

// A folder that cannot be read (no permission for the user, a path longer than the system
// takes) loses every file below it: the search hands it back for the user to be told.  A
// folder that is gone is not told: nothing of it is lost.
TEST(SearchFolderFiles, FoldersThatCannotBeReadAreHandedBack)
{
    TempDir t;
    touch(t, "top.mp3");
    const int top = ::open(QFile::encodeName(t.path()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(top, 0);
    int fd = ::dup(top);
    for (qsizetype length = t.path().size(); length < PATH_MAX + 8; length += 2) {
        ASSERT_EQ(::mkdirat(fd, "a", 0755), 0);
        const int next = ::openat(fd, "a", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
    }
    ::close(::openat(fd, "deep.mp3", O_CREAT | O_WRONLY, 0644));
    ::close(fd);
    ::close(top);
    bool flag = false;
    CountingJob job(&flag);
    QStringList list;
    QStringList unreadable;
    int32_t count = 0;
    SearchFolderFiles(t.path(), ".mp3", list, true, count, job, "found", &unreadable);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(unreadable.size(), 1);
    EXPECT_TRUE(unreadable[0].startsWith(t.path() + "a/a/a/"));
    EXPECT_GE(QFile::encodeName(unreadable[0]).size(), PATH_MAX - 1);

    unreadable.clear();
    EXPECT_EQ(SearchFolderFiles(t.file("missing"), ".mp3", list, true, count, job, "found",
                                &unreadable), 1);
    EXPECT_TRUE(unreadable.isEmpty());
}

} // namespace
