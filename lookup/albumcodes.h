// The codes that travel with an album record: release types as the built-in database stores
// them, the release flags every lookup source hands on, the preference order of release types
// and the lookup source numbers.
#pragma once

#include <array>
#include <cstdint>

// One byte in "metaindex.dat".
enum ReleaseType : uint8_t {
    ReleaseType_Album = 0,
    ReleaseType_Single = 1,
    ReleaseType_EP = 2,
    ReleaseType_Compilation = 3,
    ReleaseType_Live = 4,
};

enum LookupSource : int32_t {
    LookupSource_FreedbWeb = 0,
    LookupSource_Cddb = 1,
    LookupSource_MusicBrainz = 2,
    LookupSource_InternalDB = 3,
};

// The ReleaseFlag (core/names/albumrecord.h) of a stored release type; a type the table does not
// know is "other".
int32_t ReleaseFlagsFromType(int type);

// Lower is preferred: album, EP, single, compilation, live.  Read as a list, entry j is the
// type in j-th place; the table is its own inverse, so both readings agree.
inline constexpr std::array<uint8_t, 5> kReleaseTypeRank{0, 2, 1, 3, 4};

// The rank of any stored type: a type outside the table ranks behind every known one, so an
// unknown byte in a database can never index past the table.
int releaseTypeRankOf(int type);
