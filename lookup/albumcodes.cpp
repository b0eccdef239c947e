#include "lookup/albumcodes.h"

int32_t ReleaseFlagsFromType(int type)
{
    switch (type) {
    case ReleaseType_Album: return ReleaseFlag_Album;
    case ReleaseType_Single: return ReleaseFlag_Single;
    case ReleaseType_EP: return ReleaseFlag_EP;
    case ReleaseType_Compilation: return ReleaseFlag_Compilation;
    case ReleaseType_Live: return ReleaseFlag_Live;
    default: return ReleaseFlag_Other;
    }
}

int releaseTypeRankOf(int type)
{
    if (type < 0 || type >= int(kReleaseTypeRank.size()))
        return int(kReleaseTypeRank.size());
    return kReleaseTypeRank[size_t(type)];
}
