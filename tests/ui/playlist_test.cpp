// Reading M3U playlists: encodings, line ends, which lines are entries, where entries point.
#include "support/tempdir.h"
#include "ui/playlist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

TEST(PlaylistTest, DecodingFallsBackToWindows1252OnlyForPlainM3u)
{
    const QByteArray utf8 = "\xC3\xA9t\xC3\xA9.mp3"; // "été.mp3"
    const QByteArray ansi = "\xE9t\xE9.mp3";
    EXPECT_EQ(playlist::decodePlaylist(utf8, false), QString::fromUtf8("été.mp3"));
    EXPECT_EQ(playlist::decodePlaylist(ansi, false), QString::fromUtf8("été.mp3"));
    EXPECT_EQ(playlist::decodePlaylist("\xEF\xBB\xBF" + utf8, false), QString::fromUtf8("été.mp3"));
    // .m3u8 is UTF-8 whatever its bytes: a stray byte becomes a replacement character.
    EXPECT_NE(playlist::decodePlaylist(ansi, true), QString::fromUtf8("été.mp3"));
    EXPECT_EQ(playlist::decodePlaylist(utf8, true), QString::fromUtf8("été.mp3"));
}

TEST(PlaylistTest, LinesEndAtCrLfCrOrLf)
{
    EXPECT_EQ(playlist::playlistLines("a\r\nb\rc\nd"), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(playlist::playlistLines("a\r\n"), QStringList({"a"}));
    EXPECT_EQ(playlist::playlistLines("a\n\nb"), QStringList({"a", "", "b"}));
    EXPECT_TRUE(playlist::playlistLines("").isEmpty());
}

TEST(PlaylistTest, EntriesAndTheirPaths)
{
    struct Case {
        const char *line;
        bool entry;
        const char *resolved; // for a playlist /pl/list.m3u
    };
    const Case cases[] = {
        {"#EXTM3U", false, ""},
        {"#extinf:123,Artist - Title", false, ""},
        {"# a comment", false, ""},
        {"", false, ""},
        {"   ", false, ""},
        {"a.mp3", true, "/pl/a.mp3"},
        {"sub\\a.mp3", true, "/pl/sub/a.mp3"},
        {"/music/a.mp3", true, "/music/a.mp3"},
        {"\\music\\a.mp3", true, "/music/a.mp3"},
        {"D:\\Music\\a.mp3", true, ""},
        {"http://example.org/a.mp3", true, ""},
        {" a.mp3", true, "/pl/ a.mp3"}, // taken without trimming
    };
    for (const Case &c : cases) {
        const QString line = QString::fromLatin1(c.line);
        EXPECT_EQ(playlist::IsPlaylistEntry(line), c.entry) << c.line;
        if (c.entry) {
            EXPECT_EQ(playlist::resolveEntry("/pl/list.m3u", line), c.resolved) << c.line;
        }
    }
}

TEST(PlaylistTest, ReadCountsEntriesAndKeepsTheFilesFound)
{
    testsupport::TempDir dir;
    const QString root = dir.path();
    ASSERT_TRUE(QDir(root).mkpath("sub"));
    for (const char *name : {"a.mp3", "sub/b.mp3", "c.mp3"})
        ASSERT_TRUE(writeBytes(root + name, "x"));
    const QString pl = root + "list.m3u";
    const QByteArray text = "#EXTM3U\r\n#EXTINF:1,x\r\na.mp3\r\n\r\nsub\\b.mp3\r\nmissing.mp3\r\n"
                            + (root + "c.mp3").toUtf8() + "\r\nC:\\c.mp3\r\n";
    ASSERT_TRUE(writeBytes(pl, text));
    playlist::Contents c;
    ASSERT_TRUE(playlist::ReadPlaylist(pl, c));
    EXPECT_EQ(c.entries, 5);
    EXPECT_EQ(c.found, QStringList({root + "a.mp3", root + "sub/b.mp3", root + "c.mp3"}));
    EXPECT_FALSE(playlist::ReadPlaylist(root + "none.m3u", c));
}

// Only a regular file is read as a playlist or taken as an entry: a FIFO would block the
// command until something writes to it, and an entry naming a folder or a FIFO is no MP3 file
// (the add job would leave it out without a word, the count saying it was found).
TEST(PlaylistTest, SpecialFilesAreNeitherReadNorFound)
{
    testsupport::TempDir dir;
    const QString root = dir.path();
    ASSERT_TRUE(writeBytes(root + "a.mp3", "x"));
    ASSERT_TRUE(QDir(root).mkpath("folder.mp3"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + "pipe.mp3").constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + "pipe.m3u").constData(), 0600), 0);
    playlist::Contents c;
    EXPECT_FALSE(playlist::ReadPlaylist(root + "pipe.m3u", c));
    EXPECT_FALSE(playlist::ReadPlaylist(root, c));
    ASSERT_TRUE(writeBytes(root + "list.m3u", "a.mp3\nfolder.mp3\npipe.mp3\n"));
    ASSERT_TRUE(playlist::ReadPlaylist(root + "list.m3u", c));
    EXPECT_EQ(c.entries, 3);
    EXPECT_EQ(c.found, QStringList{root + "a.mp3"});
}

// Playlists often name their files from a folder beside them ("../Album/01.mp3").  The paths
// listed are the files' own paths, without "." or ".." levels: the tree would show those as
// folders, and a naming that keeps a file's folder would take the levels after a ".." for
// new folders to make, moving the file away from where it is.  After a linked folder ".."
// leads to the link target's parent, as the file system reads it.
TEST(PlaylistTest, EntriesWithDotLevelsAreListedUnderTheFilesOwnPaths)
{
    testsupport::TempDir dir;
    const QString root = dir.path();
    for (const char *folder : {"lists", "Album", "deep/inner"})
        ASSERT_TRUE(QDir(root).mkpath(folder));
    for (const char *name : {"Album/a.mp3", "lists/b.mp3", "deep/c.mp3", "c.mp3"})
        ASSERT_TRUE(writeBytes(root + name, "x"));
    ASSERT_TRUE(QFile::link(root + "deep/inner", root + "lists/link"));
    const QString pl = root + "lists/list.m3u";
    ASSERT_TRUE(writeBytes(pl, "../Album/a.mp3\n./b.mp3\n..\\lists\\.\\b.mp3\nlink/../c.mp3\n"
                               + (root + "lists//../Album/a.mp3").toUtf8() + "\n"
                               + ("/../.." + root + "Album/a.mp3").toUtf8() + "\n"));
    playlist::Contents c;
    ASSERT_TRUE(playlist::ReadPlaylist(pl, c));
    EXPECT_EQ(c.entries, 6);
    EXPECT_EQ(c.found, QStringList({root + "Album/a.mp3", root + "lists/b.mp3",
                                    root + "lists/b.mp3",
                                    QFileInfo(root + "deep").canonicalFilePath() + "/c.mp3",
                                    root + "Album/a.mp3", root + "Album/a.mp3"}));
}

} // namespace
