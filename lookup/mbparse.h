// The MusicBrainz web service's replies (XML, version 2, namespace mmd-2.0), read as they were
// received: an XML reader decodes entities and CDATA, elements of other namespaces and
// elements this program does not use are passed over.  Each release and each recording is
// read on its own, so a field missing from one is never taken from its neighbour.  Texts
// keep the server's spelling; the client lower-cases what it compares.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct MbReleaseEntry
{
    QString id;       // as sent; check with isMbReleaseId before use
    QString type;     // release group type and release status, e.g. "Album Official"
    QString title;
    QString artist;   // the artist credit's names with their join phrases; "" when none
    QString date;     // "YYYY", "YYYY-MM" or "YYYY-MM-DD" as sent; "" when none
};

// One recording of a recording search.
struct MbTrackEntry
{
    QString artist;         // the recording's artist credit
    QString releaseId;      // the first release that holds the recording
    QString releaseTitle;
};

struct MbSearchReply
{
    bool metadata = false;  // the reply was a MusicBrainz <metadata> document
    bool complete = false;  // ... and it was read to its end without an XML error
    QList<MbReleaseEntry> releases;  // release search
    QList<MbTrackEntry> tracks;      // recording search (recordings without a release are left out)
};

MbSearchReply parseMbSearchReply(const QString &xml);

struct MbReleaseText
{
    QString id;
    QString type;          // as MbReleaseEntry::type
    QString date;
    QStringList tracks;    // track titles, counted through the media in their order
    QList<int> mediumTrackCounts;  // tracks of each medium, in that order
};

// A fetched release with its media and tracks; false when the reply holds no release.
bool parseMbReleaseReply(const QString &xml, MbReleaseText &out);

// A release id in its only accepted form: a lower-case UUID (8-4-4-4-12 hex digits).
bool isMbReleaseId(const QString &id);

// The year of a MusicBrainz date: its first four characters when they are digits, else "".
QString mbYearOfDate(const QString &date);
