// fennick-bench online [--matches N]: the cost of reading server replies: a CDDB list of N
// match lines (default 2000) with and without the similarity test, an xmcd record of 99
// tracks, a MusicBrainz release search of N releases, and the byte-wise decoding of a
// 1 MB body that is not UTF-8.
#include "bench/benchcommand.h"

#include "core/settings.h"
#include "lookup/cddbclient.h"
#include "lookup/cddbparse.h"
#include "lookup/mbparse.h"
#include "lookup/replytext.h"

#include <cstdio>

namespace {

int runOnline(const QStringList &args)
{
    const int n = countOption(args, QStringLiteral("--matches"), 2000, 1);
    // The parsers below then see the default settings, which the similarity test of
    // ParseCddbQueryResponse uses.
    SetDefaultOptions();

    // A status line, then n matches of category, id and "artist / title", closed by a line holding
    // only a dot; the id is i in hex, zero-padded to 8 digits, so i = 255 gives 000000ff and every
    // line differs.
    QString list = QStringLiteral("211 Found inexact matches, list follows\r\n");
    for (int i = 0; i < n; ++i)
        list += QStringLiteral("rock %1 Pink Floyd / The Wall\r\n").arg(i, 8, 16, QChar(u'0'));
    list += QStringLiteral(".\r\n");

    // Both %1 take i, so i = 5 gives "TTITLE5=Track number 5 with a fairly long title", for tracks
    // 0 to 98.
    QString xmcd = QStringLiteral("# xmcd\nDTITLE=Various / A Long Compilation\nDYEAR=1999\n");
    for (int i = 0; i < 99; ++i)
        xmcd += QStringLiteral("TTITLE%1=Track number %1 with a fairly long title\n").arg(i);

    // Each release gets a distinct id (i padded to 12 digits) and a title holding an &amp; entity,
    // so the reader has entities to resolve in every entry.
    QString xml = QStringLiteral("<?xml version=\"1.0\"?><metadata xmlns=\"http://musicbrainz.org/ns/mmd-2.0#\" "
                                 "xmlns:ns2=\"http://musicbrainz.org/ns/ext#-2.0\"><release-list>");
    for (int i = 0; i < n; ++i)
        xml += QStringLiteral("<release id=\"b84ee12a-09ef-421b-82de-%1\" ns2:score=\"90\">"
                              "<title>Title %2 &amp; more</title><status>Official</status>"
                              "<artist-credit><name-credit><artist id=\"x\"><name>Artist</name>"
                              "</artist></name-credit></artist-credit><release-group type=\"Album\">"
                              "<primary-type>Album</primary-type></release-group>"
                              "<date>1969-09-26</date></release>")
                   .arg(i, 12, 10, QChar('0')).arg(i);
    xml += QStringLiteral("</release-list></metadata>");

    QByteArray latin;
    // The piece repeats until the body reaches at least 1 << 20 = 1048576 bytes, and the body as a
    // whole is not UTF-8.
    while (latin.size() < (1 << 20))
        latin += "Caf\xE9 \xC3\xA4rger na\xC3\xAFve ";

    // Filled through ParseCddbQueryResponse's reference argument and printed as the number of
    // lines kept.
    int count = 0;
    // The repeat counts differ per parse; only the times are kept from the first, third and fifth
    // calls.
    const double tList = bestOf(5, [&] { parseCddbQueryReply(list); });
    const double tSimilar = bestOf(3, [&] { ParseCddbQueryResponse(list, "Pink Floyd", "The Wall", count); });
    const double tRecord = bestOf(20, [&] { ParseCddbRecord(xmcd); });
    qsizetype releases = 0;
    // The release count is kept so that the output shows whether all n releases were read.
    const double tXml = bestOf(5, [&] { releases = parseMbSearchReply(xml).releases.size(); });
    const double tDecode = bestOf(5, [&] { decodeReplyBody(latin); });

    // bestOf gives seconds, so each time is multiplied by 1e3 to print milliseconds.
    std::printf("cddb list of %d lines:        %8.3f ms\n", n, tList * 1e3);
    std::printf("  with similarity test:       %8.3f ms (%d kept)\n", tSimilar * 1e3, count);
    std::printf("xmcd record of 99 tracks:     %8.3f ms\n", tRecord * 1e3);
    std::printf("musicbrainz %d releases:     %8.3f ms (%lld read)\n", n, tXml * 1e3,
                static_cast<long long>(releases));
    std::printf("1 MB body, not UTF-8:         %8.3f ms\n", tDecode * 1e3);
    return 0;
}

const BenchCommand online("online", "[--matches N]", runOnline);

} // namespace
