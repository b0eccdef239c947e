// The file list as the built-in database's lookup sees it.
#include "batch/filelistdb.h"
#include "core/filelist.h"
#include "core/settings.h"

#include <gtest/gtest.h>

namespace {

TEST(FileListDB, AdaptersReachTheLiveFiles)
{
    SetDefaultOptions();
    ResetFileList();
    clsMP3File &a = AppendFileObject("/m/a.mp3");
    a.SetParsedTagItem(TagItem::Artist, "Nina Sky");
    a.SetParsedTagItem(TagItem::Album, "Deep Water");
    a.SetParsedTagItem(TagItem::Title, "Morning Rain");
    a.SetParsedTagItem(TagItem::Track, "4");
    AppendFileObject("/m/b.mp3");
    // File 1 exists but is deleted, so the resolver has to skip it.
    MarkFileDeleted(1);

    const DBFileResolver files = FileListResolver();
    // IDs of deleted files, IDs past the list and negative IDs all resolve to null.
    EXPECT_EQ(files(1), nullptr);
    EXPECT_EQ(files(2), nullptr);
    EXPECT_EQ(files(-1), nullptr);
    DBLookupFile *f = files(0);
    ASSERT_NE(f, nullptr);
    // Asking twice for the same ID gives the same object.
    EXPECT_EQ(files(0), f);
    EXPECT_EQ(f->ID(), 0);
    // The strings come in the order artist, album, title, track.
    EXPECT_EQ(f->firstQuestStrings(true), QStringList({"Nina Sky", "Deep Water", "Morning Rain", "4"}));
    f->setGotFlagged(true);
    // The flag set through the adapter lands on the live file.
    EXPECT_TRUE(a.bGotFlagged);

    UseInternalDB = true;
    // With UseInternalDB on, the found flag and the result album and year reach the file itself.
    f->SetAutoIntDBLookup("", "Found Record", "", "", "1999");
    EXPECT_TRUE(a.bIntDBFound);
    EXPECT_EQ(a.GetTagItem(TagSource::Result, TagItem::Album), "Found Record");
    EXPECT_EQ(a.GetTagItem(TagSource::Result, TagItem::Year), "1999");
    ResetFileList();
    SetDefaultOptions();
}

} // namespace
