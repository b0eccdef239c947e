// Feeds anything to the CDDB, freedb web-site and MusicBrainz reply parsers, as the HTTP
// client would hand it over (decoded body), to the contribution file reader (raw bytes), and
// to the two shared text scanners.
// Run by hand for longer: build-fuzz/bin/fuzz_onlinereplies -max_total_time=3600 DIR
#include "core/settings.h"
#include "lookup/cddbclient.h"
#include "lookup/cddbparse.h"
#include "lookup/contribution.h"
#include "lookup/freedbweb.h"
#include "lookup/mbparse.h"
#include "lookup/replytext.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        SetDefaultOptions();
        return true;
    }();
    (void)ready;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = decodeReplyBody(bytes);

    parseCddbQueryReply(text);
    int count = 0;
    ParseCddbQueryResponse(text, QStringLiteral("Pink Floyd"), QStringLiteral("The Wall"), count);
    const CddbRecordText record = parseCddbRecordText(text);
    if (record.titles.size() > 256)
        __builtin_trap();
    ParseCddbRecord(text);

    int best = 0;
    ParseFreedbSearchPage(text, QStringLiteral("jim smith"), QString(), best, count, 0);
    if (count > 0 && (best < 0 || best >= count))
        __builtin_trap();
    ParseFreedbRecord(text);
    ParseContribFile(bytes);

    parseMbSearchReply(text);
    parseMbSearchReply(text.toLower());
    MbReleaseText release;
    parseMbReleaseReply(text, release);

    QString pairs = QString::fromLatin1(bytes);
    DecodeUtf8Pairs(pairs, true);
    qsizetype pos = 1;
    for (int i = 0; i < 64 && pos > 0; ++i)
        ExtractBetween(text, pos, QStringLiteral("<t>"), QStringLiteral("</t>"));
    return 0;
}
