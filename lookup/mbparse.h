// The MusicBrainz XML web service's replies (version 1), read from text alone.  Each release
// and each track is read on its own, so a field missing from one is never taken from its
// neighbour; entities are decoded by the XML reader.  Texts keep the server's spelling.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct MbReleaseEntry
{
    QString id;       // as sent; check with isMbReleaseId before use
    QString type;     // the type attribute, e.g. "Album Official"
    QString title;
    QString artist;   // "" when the release names none
    QString date;     // date of its first release event, "" when none
};

struct MbTrackEntry
{
    QString artist;         // the track's artist
    QString releaseId;      // the first release that holds the track
    QString releaseTitle;
};

struct MbSearchReply
{
    bool metadata = false;  // the reply was a <metadata> document
    QList<MbReleaseEntry> releases;  // release search
    QList<MbTrackEntry> tracks;      // track search (entries without a release are left out)
};

MbSearchReply parseMbSearchReply(const QString &xml);

struct MbReleaseText
{
    QString id;
    QString type;
    QString date;          // first release event's date
    QStringList tracks;    // track titles in order
};

// A fetched release with its track list; false when the reply holds no release.
bool parseMbReleaseReply(const QString &xml, MbReleaseText &out);

// A release id in its only accepted form: a lower-case UUID (8-4-4-4-12 hex digits).
bool isMbReleaseId(const QString &id);
