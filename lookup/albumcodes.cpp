/*
 * Maps stored release types to release flags and to preference ranks; unknown types fall to
 * "other" and to last place.
 */
#include "lookup/albumcodes.h"

#include "core/names/albumrecord.h"

int32_t ReleaseFlagsFromType(int type)
{
    switch (type) {
    case ReleaseType_Album: return ReleaseFlag::Album;
    case ReleaseType_Single: return ReleaseFlag::Single;
    case ReleaseType_EP: return ReleaseFlag::EP;
    case ReleaseType_Compilation: return ReleaseFlag::Compilation;
    case ReleaseType_Live: return ReleaseFlag::Live;
    default: return ReleaseFlag::Other;
    }
}

int releaseTypeRankOf(int type)
{
    // Type 9 or -1 gets 5, behind live's 4.
    if (type < 0 || type >= int(kReleaseTypeRank.size()))
        return int(kReleaseTypeRank.size());
    return kReleaseTypeRank[size_t(type)];
}
