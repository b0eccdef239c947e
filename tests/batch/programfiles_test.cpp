// The program's file list as the built-in database's lookup sees it.
#include "batch/programfiles.h"
#include "core/files/filelist.h"
#include "core/settings.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramFileListDB, AdaptersReachTheLiveFiles)
{
    SetDefaultOptions();
    ResetFileList();
    clsMP3File &a = AppendFileObject("/m/a.mp3");
    a.SetParsedTagItem(TagItem::Artist, "Nina Sky");
    a.SetParsedTagItem(TagItem::Album, "Deep Water");
    a.SetParsedTagItem(TagItem::Title, "Morning Rain");
    a.SetParsedTagItem(TagItem::Track, "4");
    AppendFileObject("/m/b.mp3");
    // Marking index 1 deleted makes dbFile(1) return null below; index 2 is past FileCount and -1
    // is below zero, so neither has an adapter either.
    MarkFileDeleted(1);

    batch::ProgramFileList list;
    EXPECT_EQ(list.dbFile(1), nullptr);
    EXPECT_EQ(list.dbFile(2), nullptr);
    EXPECT_EQ(list.dbFile(-1), nullptr);
    DBLookupFile *f = list.dbFile(0);
    ASSERT_NE(f, nullptr);
    // Asking twice for the same index hands back the same adapter pointer, not a new one.
    EXPECT_EQ(list.dbFile(0), f);
    EXPECT_EQ(f->ID(), 0);
    EXPECT_EQ(f->firstQuestStrings(true), QStringList({"Nina Sky", "Deep Water", "Morning Rain", "4"}));
    f->setGotFlagged(true);
    EXPECT_TRUE(a.bGotFlagged);

    UseInternalDB = true;
    // With UseInternalDB on, the adapter writes the found album and year into the file's Result
    // source and sets bIntDBFound on the live object.
    f->SetAutoIntDBLookup("", "Found Record", "", "", "1999");
    EXPECT_TRUE(a.bIntDBFound);
    EXPECT_EQ(a.GetTagItem(TagSource::Result, TagItem::Album), "Found Record");
    EXPECT_EQ(a.GetTagItem(TagSource::Result, TagItem::Year), "1999");
    ResetFileList();
    SetDefaultOptions();
}

TEST(ProgramFileListDB, NewEntriesBeyondTheCountAndReusedSlots)
{
    SetDefaultOptions();
    ResetFileList();
    AppendFileObject("/m/a.mp3");
    batch::ProgramFileList list;
    // The add job votes on its new objects before it raises FileCount.
    clsMP3File &fresh = list.createFile(FileCount);
    fresh.ID = 1;
    DBLookupFile *f = list.dbFile(1);
    ASSERT_NE(f, nullptr);
    f->setGotFlagged(true);
    EXPECT_TRUE(fresh.bGotFlagged);

    // Released and filled again: the adapter follows the new object.
    list.releaseFrom(1);
    EXPECT_EQ(list.dbFile(1), nullptr);
    clsMP3File &again = list.createFile(1);
    DBLookupFile *g = list.dbFile(1);
    ASSERT_NE(g, nullptr);
    g->setGotFlagged(true);
    EXPECT_TRUE(again.bGotFlagged);
    ResetFileList();
    SetDefaultOptions();
}

} // namespace
