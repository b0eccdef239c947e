// The servers the online clients talk to, kept in one place so that tests can point every
// one of them at a server of their own on 127.0.0.1.
#pragma once

#include <QString>

struct OnlineHosts
{
    // Default of the CDDB server setting; the setting itself decides which host is asked.
    QString cddbServer = QStringLiteral("gnudb.gnudb.org");
    // MusicBrainz XML web service (version 2 paths below /ws/2/), reached over HTTPS; tests
    // point it at their own server over plain HTTP.
    QString musicBrainz = QStringLiteral("musicbrainz.org");
    QString musicBrainzScheme = QStringLiteral("https");
    // Contribution endpoint: a host of our own.
    QString contribution = QStringLiteral("verbeno.example");
    // The connection test asks the home page of the MusicBrainz host the lookups use (over
    // musicBrainzScheme): a working test then means the lookups can reach their server.
    QString connectionTest = QStringLiteral("musicbrainz.org");
    // The freedb web site's search and record pages; the site is gone, so only tests reach it.
    QString freedbWeb = QStringLiteral("verbeno.example");
};

// The hosts in use; "host" or "host:port", without scheme.
OnlineHosts &onlineHosts();

// The host name our CDDB "hello" names as the client's host.
inline constexpr const char *kCddbHelloHost = "verbeno.example";

// The program's web site, opened by the links that point to updates.
inline constexpr const char *kProductSite = "https://verbeno.example/";
