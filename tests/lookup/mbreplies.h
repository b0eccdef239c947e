// MusicBrainz web-service replies (XML, version 2) as the service writes them: the mmd-2.0
// namespace as default, scores in the ns2 extension namespace, ids as attributes.
#pragma once

#include <QString>

namespace mbreplies {

// Ids in the lower-case 8-4-4-4-12 hex form; kIdAlbum is also passed straight to isMbReleaseId,
// which accepts it.
inline const char *kIdAlbum = "b84ee12a-09ef-421b-82de-0441a926375b";
inline const char *kIdSingle = "1d8a2b3c-4d5e-4f60-8172-8394a5b6c7d8";
inline const char *kIdEp = "0f0e0d0c-0b0a-4909-8807-060504030201";
inline const char *kIdCocker = "22222222-3333-4444-5555-666666666666";
inline const char *kIdTwoMedia = "5a5a5a5a-6b6b-4c7c-8d8d-9e9e9e9e9e9e";

// The declaration and an unclosed metadata start tag binding the default and ns2 namespaces; each
// builder appends its list and closes with "</metadata>". Tests insert a DOCTYPE by replacing
// "<metadata" or "<metadata ", so both texts must stay in it.
inline QString head()
{
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<metadata created=\"2026-12-13T00:57:49.123Z\" xmlns=\"http://musicbrainz.org/ns/mmd-2.0#\" "
        "xmlns:ns2=\"http://musicbrainz.org/ns/ext#-2.0\">");
}

// One name-credit without a joinphrase; several builders put it in more than one place of a
// release.
inline QString beatlesCredit()
{
    return QStringLiteral(
        "<artist-credit><name-credit><artist id=\"b10bbbfc-cf9e-42e0-be17-e2c3e1d2600d\" type=\"Group\">"
        "<name>The Beatles</name><sort-name>Beatles, The</sort-name></artist></name-credit>"
        "</artist-credit>");
}

// Three releases: an official album, an official single without artist credit or date, a
// bootleg EP dated by its year alone.
inline QString releaseSearch()
{
    // The credit (%4) is on the album and the EP but not the single, hence the single's empty
    // artist in the expected matches. The album carries elements the parser must step over:
    // packaging, text representation, a release event with its own date and an area name, a
    // barcode and a medium list. Its release group has a title of its own.
    return head() + QStringLiteral(
        "<release-list count=\"3\" offset=\"0\">"
        "<release id=\"%1\" ns2:score=\"100\"><title>Abbey Road</title>"
        "<status id=\"4e304316-386d-3409-af2e-78857eec5cfe\">Official</status>"
        "<packaging id=\"ec27701a-4a22-37f4-bfac-6616e0f9750a\">Jewel Case</packaging>"
        "<text-representation><language>eng</language><script>Latn</script></text-representation>"
        "%4"
        "<release-group id=\"9162580e-5df4-32de-80cc-f45a8d8a9b1d\" type=\"Album\" "
        "type-id=\"f529b476-6e62-324f-b0aa-1f3e33d313fc\"><title>Abbey Road</title>"
        "<primary-type id=\"f529b476-6e62-324f-b0aa-1f3e33d313fc\">Album</primary-type></release-group>"
        "<date>1969-09-26</date><country>GB</country>"
        "<release-event-list count=\"1\"><release-event><date>1969-09-26</date>"
        "<area id=\"8a754a16-0027-3a29-b6d7-2b40ea0481ed\"><name>United Kingdom</name>"
        "<sort-name>United Kingdom</sort-name></area></release-event></release-event-list>"
        "<barcode>077774644624</barcode><label-info-list count=\"0\"/>"
        "<medium-list count=\"1\"><track-count>17</track-count><medium><format>CD</format>"
        "<disc-list count=\"1\"/><track-list count=\"17\"/></medium></medium-list></release>\n"
        "<release id=\"%2\" ns2:score=\"90\"><title>Something &amp; Anything</title>"
        "<status id=\"4e304316-386d-3409-af2e-78857eec5cfe\">Official</status>"
        "<release-group id=\"aaaaaaaa-1111-2222-3333-444444444444\" type=\"Single\">"
        "<primary-type>Single</primary-type></release-group></release>\n"
        "<release id=\"%3\" ns2:score=\"80\"><title>Abbey Road Sessions</title>"
        "<status>Bootleg</status>%4"
        "<release-group id=\"bbbbbbbb-1111-2222-3333-444444444444\" type=\"EP\">"
        "<primary-type>EP</primary-type></release-group><date>1970</date></release>"
        "</release-list></metadata>\n").arg(kIdAlbum, kIdSingle, kIdEp, beatlesCredit());
}

// As above without the album: only the single and the EP.
inline QString releaseSearchSingleAndEp()
{
    // The single comes first with the higher score, yet the search test expects the EP at index 1
    // as best.
    return head() + QStringLiteral(
        "<release-list count=\"2\" offset=\"0\">"
        "<release id=\"%1\" ns2:score=\"100\"><title>Something</title><status>Official</status>%3"
        "<release-group type=\"Single\"><primary-type>Single</primary-type></release-group></release>"
        "<release id=\"%2\" ns2:score=\"95\"><title>Abbey Road Sessions</title><status>Bootleg</status>%3"
        "<release-group type=\"EP\"><primary-type>EP</primary-type></release-group></release>"
        "</release-list></metadata>").arg(kIdSingle, kIdEp, beatlesCredit());
}

// Two recordings of "Something", the first on several releases; a third on none.
inline QString recordingSearch()
{
    // The first recording lists the album and a Compilation release with kIdEp, and only the album
    // becomes a match. The Cocker release has no status or group, yet both matches expect flags 32
    // and status 1. Neither match expects a year, though the album has a date. The third recording
    // has no release list and gives no match.
    return head() + QStringLiteral(
        "<recording-list count=\"3\" offset=\"0\">"
        "<recording id=\"aaaaaaaa-0000-0000-0000-000000000001\" ns2:score=\"100\">"
        "<title>Something</title><length>182293</length>%4"
        "<first-release-date>1969-09-26</first-release-date>"
        "<release-list><release id=\"%1\"><title>Abbey Road</title><status>Official</status>"
        "<release-group type=\"Album\"><primary-type>Album</primary-type></release-group>"
        "<date>1969-09-26</date><medium-list><track-count>17</track-count><medium>"
        "<position>1</position><format>CD</format><track-list count=\"17\" offset=\"1\">"
        "<track id=\"cccccccc-0000-0000-0000-00000000000a\"><number>2</number>"
        "<title>Something</title><length>182293</length></track></track-list></medium>"
        "</medium-list></release>"
        "<release id=\"%2\"><title>1</title><status>Official</status>"
        "<release-group type=\"Compilation\"><primary-type>Album</primary-type></release-group>"
        "</release></release-list></recording>"
        "<recording id=\"aaaaaaaa-0000-0000-0000-000000000002\" ns2:score=\"90\">"
        "<title>Something</title><artist-credit><name-credit><artist id=\"y\"><name>Joe Cocker</name>"
        "</artist></name-credit></artist-credit>"
        "<release-list><release id=\"%3\"><title>Joe Cocker!</title></release></release-list>"
        "</recording>"
        "<recording id=\"aaaaaaaa-0000-0000-0000-000000000003\" ns2:score=\"50\"><title>No release</title>"
        "<artist-credit><name-credit><artist id=\"z\"><name>Nobody</name></artist></name-credit>"
        "</artist-credit></recording>"
        "</recording-list></metadata>").arg(kIdAlbum, kIdEp, kIdCocker, beatlesCredit());
}

// A self-closing list: a complete answer that found nothing.
inline QString emptyReleaseList()
{
    return head() + QStringLiteral("<release-list count=\"0\" offset=\"0\"/></metadata>");
}

// The recording form of the empty answer, read with trackSearch set.
inline QString emptyRecordingList()
{
    return head() + QStringLiteral("<recording-list count=\"0\" offset=\"0\"/></metadata>");
}

// One release as the fetch with recordings, artist credits and release groups returns it.
// The first track has no title of its own (it is the recording's), the third an entity.
inline QString releaseFetch(const QString &id = QString::fromLatin1(kIdAlbum),
                            const QString &groupType = QStringLiteral("Album"),
                            const QString &status = QStringLiteral("Official"))
{
    // groupType fills both the type attribute and primary-type. The credit appears three times: on
    // the release, in its release group and in the first recording. Track 1 has no title, so its
    // recording's is expected; track 2's own "Something" wins over its recording's title; track 3
    // has only a recording title, with an &apos; entity.
    return head() + QStringLiteral(
        "<release id=\"%1\"><title>Abbey Road</title><status>%3</status><quality>normal</quality>"
        "<text-representation><language>eng</language><script>Latn</script></text-representation>"
        "%4"
        "<release-group id=\"9162580e-5df4-32de-80cc-f45a8d8a9b1d\" type=\"%2\">"
        "<title>Abbey Road</title><first-release-date>1969-09-26</first-release-date>"
        "<primary-type>%2</primary-type>%4</release-group>"
        "<date>1969-09-26</date><country>GB</country><barcode>077774644624</barcode>"
        "<medium-list count=\"1\"><medium><position>1</position><format>CD</format>"
        "<track-list count=\"3\" offset=\"0\">"
        "<track id=\"cccccccc-0000-0000-0000-000000000001\"><position>1</position><number>1</number>"
        "<length>259946</length><recording id=\"dddddddd-0000-0000-0000-000000000001\">"
        "<title>Come Together</title><length>259946</length>%4</recording></track>"
        "<track id=\"cccccccc-0000-0000-0000-000000000002\"><position>2</position><number>2</number>"
        "<title>Something</title><recording id=\"dddddddd-0000-0000-0000-000000000002\">"
        "<title>Something (2019 mix)</title></recording></track>"
        "<track id=\"cccccccc-0000-0000-0000-000000000003\"><position>3</position><number>3</number>"
        "<recording id=\"dddddddd-0000-0000-0000-000000000003\">"
        "<title>Maxwell&apos;s Silver Hammer</title></recording></track>"
        "</track-list></medium></medium-list></release></metadata>")
        .arg(id, groupType, status, beatlesCredit());
}

// HTML with no metadata element; each parser test expects nothing from it.
inline QString unavailablePage()
{
    return QStringLiteral("<html><head><title>503 Service Unavailable</title></head>"
                          "<body>The service is busy.</body></html>");
}

} // namespace mbreplies
