// MusicBrainz web-service replies (XML, version 1) as the service writes them.
#pragma once

#include <QString>

namespace mbreplies {

inline const char *kIdAlbum = "b84ee12a-09ef-421b-82de-0441a926375b";
inline const char *kIdSingle = "1d8a2b3c-4d5e-4f60-8172-8394a5b6c7d8";
inline const char *kIdEp = "0f0e0d0c-0b0a-4909-8807-060504030201";
inline const char *kIdCocker = "22222222-3333-4444-5555-666666666666";

inline QString head()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<metadata xmlns=\"http://musicbrainz.org/ns/mmd-1.0#\" "
                          "xmlns:ext=\"http://musicbrainz.org/ns/ext-1.0#\">");
}

// Three releases: an official album, a single without artist or event, a bootleg EP.
inline QString releaseSearch()
{
    return head() + QStringLiteral(
        "<release-list count=\"3\" offset=\"0\">"
        "<release id=\"%1\" type=\"Album Official\" ext:score=\"100\">"
        "<title>Abbey Road</title><text-representation language=\"ENG\" script=\"Latn\"/>"
        "<artist id=\"b10bbbfc-cf9e-42e0-be17-e2c3e1d2600d\"><name>The Beatles</name></artist>"
        "<release-event-list><event date=\"1969-09-26\" country=\"GB\"/>"
        "<event date=\"1969-10-01\" country=\"US\"/></release-event-list>"
        "<track-list count=\"17\"/></release>\n"
        "<release id=\"%2\" type=\"Single Official\" ext:score=\"90\">"
        "<title>Something &amp; Anything</title></release>\n"
        "<release id=\"%3\" type=\"EP Bootleg\" ext:score=\"80\">"
        "<title>Abbey Road Sessions</title>"
        "<artist id=\"b10bbbfc-cf9e-42e0-be17-e2c3e1d2600d\"><name>The Beatles</name></artist>"
        "<release-event-list><event date=\"1970\"/></release-event-list></release>"
        "</release-list></metadata>\n").arg(kIdAlbum, kIdSingle, kIdEp);
}

// As above without the album: only the single and the EP.
inline QString releaseSearchSingleAndEp()
{
    return head() + QStringLiteral(
        "<release-list count=\"2\" offset=\"0\">"
        "<release id=\"%1\" type=\"Single Official\"><title>Something</title>"
        "<artist id=\"x\"><name>The Beatles</name></artist></release>"
        "<release id=\"%2\" type=\"EP Bootleg\"><title>Abbey Road Sessions</title>"
        "<artist id=\"x\"><name>The Beatles</name></artist></release>"
        "</release-list></metadata>").arg(kIdSingle, kIdEp);
}

inline QString trackSearch()
{
    return head() + QStringLiteral(
        "<track-list count=\"3\" offset=\"0\">"
        "<track id=\"aaaaaaaa-0000-0000-0000-000000000001\" ext:score=\"100\">"
        "<title>Something</title><duration>182000</duration>"
        "<artist id=\"b10bbbfc-cf9e-42e0-be17-e2c3e1d2600d\"><name>The Beatles</name></artist>"
        "<release-list><release id=\"%1\"><title>Abbey Road</title><track-list offset=\"1\"/>"
        "</release><release id=\"%2\"><title>Other</title></release></release-list></track>"
        "<track id=\"aaaaaaaa-0000-0000-0000-000000000002\" ext:score=\"90\">"
        "<title>Something</title><artist id=\"y\"><name>Joe Cocker</name></artist>"
        "<release-list><release id=\"%3\"><title>Joe Cocker!</title></release></release-list>"
        "</track>"
        "<track id=\"aaaaaaaa-0000-0000-0000-000000000003\"><title>No release</title>"
        "<artist id=\"z\"><name>Nobody</name></artist></track>"
        "</track-list></metadata>").arg(kIdAlbum, kIdEp, kIdCocker);
}

inline QString emptyReleaseList()
{
    return head() + QStringLiteral("<release-list count=\"0\" offset=\"0\"/></metadata>");
}

inline QString releaseFetch(const QString &id = QString::fromLatin1(kIdAlbum),
                            const QString &type = QStringLiteral("Album Official"))
{
    return head() + QStringLiteral(
        "<release id=\"%1\" type=\"%2\"><title>Abbey Road</title>"
        "<text-representation language=\"ENG\" script=\"Latn\"/><asin>B000002UB3</asin>"
        "<release-event-list><event date=\"1969-09-26\" country=\"GB\" format=\"CD\"/>"
        "</release-event-list>"
        "<track-list>"
        "<track id=\"cccccccc-0000-0000-0000-000000000001\"><title>Come Together</title>"
        "<duration>259000</duration></track>"
        "<track id=\"cccccccc-0000-0000-0000-000000000002\"><title>Something</title></track>"
        "<track id=\"cccccccc-0000-0000-0000-000000000003\"><title>Maxwell&apos;s Silver Hammer"
        "</title></track>"
        "</track-list></release></metadata>").arg(id, type);
}

inline QString unavailablePage()
{
    return QStringLiteral("<html><head><title>503 Service Unavailable</title></head>"
                          "<body>The service is busy.</body></html>");
}

} // namespace mbreplies
