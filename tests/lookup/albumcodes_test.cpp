// Release types, their flags and their order of preference.
#include "core/names/albumrecord.h"
#include "lookup/albumcodes.h"

#include <gtest/gtest.h>

TEST(AlbumCodes, TypesMapToFlagsAndRanks)
{
    const int flags[] = {ReleaseFlag::Album, ReleaseFlag::Single, ReleaseFlag::EP, ReleaseFlag::Compilation,
                         ReleaseFlag::Live};
    const int ranks[] = {0, 2, 1, 3, 4};
    for (int type = 0; type < 5; ++type) {
        EXPECT_EQ(ReleaseFlagsFromType(type), flags[type]);
        EXPECT_EQ(releaseTypeRankOf(type), ranks[type]);
        // Read as a list the table names the types in order of preference: its own inverse.
        EXPECT_EQ(kReleaseTypeRank[kReleaseTypeRank[size_t(type)]], type);
    }
    for (int type : {5, 7, 255, -1}) {
        EXPECT_EQ(ReleaseFlagsFromType(type), ReleaseFlag::Other);
        EXPECT_EQ(releaseTypeRankOf(type), 5); // behind every known type, never past the table
    }
}
