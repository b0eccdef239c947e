#include "lookup/mbparse.h"

#include "platform/asciichars.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <climits>

namespace {

constexpr QStringView kNamespace = u"http://musicbrainz.org/ns/mmd-2.0#";

// Names are compared with their namespace: an element of an extension namespace that happens
// to share a local name ("ns2:title") is not ours.
bool isElement(const QXmlStreamReader &r, QStringView name)
{
    return r.name() == name && r.namespaceUri() == kNamespace;
}

QString attribute(const QXmlStreamReader &r, const char *name)
{
    return r.attributes().value(QLatin1StringView(name)).toString();
}

QString elementText(QXmlStreamReader &r)
{
    return r.readElementText(QXmlStreamReader::SkipChildElements);
}

// Calls take() on every child element of the current element; a child it does not read
// (take() returns false) is skipped whole.  take() must read its element to the end.  Each
// level of the replies has its own reader below, so the nesting the code follows is fixed;
// deeper documents are skipped by the XML reader without recursion.
template <typename Take>
void readChildren(QXmlStreamReader &r, Take take)
{
    while (r.readNextStartElement()) {
        if (!take())
            r.skipCurrentElement();
    }
}

// The names of an artist credit with their join phrases: "Simon & Garfunkel", or
// "Jay-Z & Linkin Park" from two credited artists.
QString readArtistCredit(QXmlStreamReader &r)
{
    QString credit;
    readChildren(r, [&] {
        if (!isElement(r, u"name-credit"))
            return false;
        const QString join = attribute(r, "joinphrase");
        QString name;
        readChildren(r, [&] {
            if (!isElement(r, u"artist"))
                return false;
            readChildren(r, [&] {
                if (!isElement(r, u"name"))
                    return false;
                name = elementText(r);
                return true;
            });
            return true;
        });
        credit += name + join;
        return true;
    });
    return credit;
}

// What version 1 of the service called the release type: the group's type attribute (it
// keeps "Compilation" and "Live" apart from "Album"), else its primary type.
QString readGroupType(QXmlStreamReader &r)
{
    const QString type = attribute(r, "type");
    QString primary;
    readChildren(r, [&] {
        if (!isElement(r, u"primary-type"))
            return false;
        primary = elementText(r);
        return true;
    });
    return type.isEmpty() ? primary : type;
}

int positionOf(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : INT_MAX;  // no position: after the numbered ones, in document order
}

struct Positioned
{
    int position = INT_MAX;
    QString title;
};

// One track: its own title, else the title of its recording.
Positioned readTrack(QXmlStreamReader &r)
{
    Positioned track;
    QString own, recording;
    bool hasOwn = false;
    readChildren(r, [&] {
        if (isElement(r, u"position")) {
            track.position = positionOf(elementText(r));
        } else if (isElement(r, u"title")) {
            own = elementText(r);
            hasOwn = true;
        } else if (isElement(r, u"recording")) {
            readChildren(r, [&] {
                if (!isElement(r, u"title"))
                    return false;
                recording = elementText(r);
                return true;
            });
        } else {
            return false;
        }
        return true;
    });
    track.title = hasOwn ? own : recording;
    return track;
}

struct Medium
{
    int position = INT_MAX;
    QList<Positioned> tracks;
};

Medium readMedium(QXmlStreamReader &r)
{
    Medium medium;
    readChildren(r, [&] {
        if (isElement(r, u"position")) {
            medium.position = positionOf(elementText(r));
        } else if (isElement(r, u"track-list")) {
            readChildren(r, [&] {
                if (!isElement(r, u"track"))
                    return false;
                medium.tracks.append(readTrack(r));
                return true;
            });
        } else {
            return false;
        }
        return true;
    });
    return medium;
}

// The track titles of all media, the media in their order and each one's tracks in theirs;
// counts gets the number of tracks of each medium.
QStringList readMediumList(QXmlStreamReader &r, QList<int> &counts)
{
    QList<Medium> media;
    readChildren(r, [&] {
        if (!isElement(r, u"medium"))
            return false;
        media.append(readMedium(r));
        return true;
    });
    const auto byPosition = [](const auto &a, const auto &b) { return a.position < b.position; };
    std::stable_sort(media.begin(), media.end(), byPosition);
    QStringList titles;
    counts.clear();
    for (Medium &m : media) {
        counts.append(int(m.tracks.size()));
        std::stable_sort(m.tracks.begin(), m.tracks.end(), byPosition);
        for (const Positioned &t : std::as_const(m.tracks))
            titles.append(t.title);
    }
    return titles;
}

// One release element; its media only when tracks is given (a fetch), with the number of
// tracks of each medium in counts.
MbReleaseEntry readRelease(QXmlStreamReader &r, QStringList *tracks, QList<int> *counts = nullptr)
{
    MbReleaseEntry release;
    release.id = attribute(r, "id");
    QString groupType, status;
    readChildren(r, [&] {
        if (isElement(r, u"title"))
            release.title = elementText(r);
        else if (isElement(r, u"status"))
            status = elementText(r);
        else if (isElement(r, u"release-group"))
            groupType = readGroupType(r);
        else if (isElement(r, u"date"))
            release.date = elementText(r);
        else if (isElement(r, u"artist-credit"))
            release.artist = readArtistCredit(r);
        else if (tracks && counts && isElement(r, u"medium-list"))
            *tracks = readMediumList(r, *counts);
        else
            return false;
        return true;
    });
    release.type = (groupType + u' ' + status).trimmed();
    return release;
}

// One recording of a search: its artist and the first release listed for it.
MbTrackEntry readRecording(QXmlStreamReader &r, bool &hasRelease)
{
    MbTrackEntry track;
    hasRelease = false;
    readChildren(r, [&] {
        if (isElement(r, u"artist-credit")) {
            track.artist = readArtistCredit(r);
        } else if (isElement(r, u"release-list")) {
            readChildren(r, [&] {
                if (hasRelease || !isElement(r, u"release"))
                    return false;
                const MbReleaseEntry first = readRelease(r, nullptr);
                track.releaseId = first.id;
                track.releaseTitle = first.title;
                hasRelease = true;
                return true;
            });
        } else {
            return false;
        }
        return true;
    });
    return track;
}

// Moves to the document element; true when it is MusicBrainz metadata.  The service declares
// no entities: a document that does is refused before any could be expanded, since a few
// kilobytes of them, referenced often enough, stand for gigabytes of text.
bool openMetadata(QXmlStreamReader &r)
{
    while (!r.atEnd()) {
        r.readNext();
        if (r.isDTD() && !r.entityDeclarations().isEmpty())
            return false;
        if (r.isStartElement())
            return isElement(r, u"metadata");
    }
    return false;
}

} // namespace

MbSearchReply parseMbSearchReply(const QString &xml)
{
    MbSearchReply reply;
    QXmlStreamReader r(xml);
    if (!openMetadata(r))
        return reply;
    reply.metadata = true;
    // An entry is kept only when it was read to its end: a reply cut short loses the entry
    // it was cut in, never mixes it with the next one.
    readChildren(r, [&] {
        if (isElement(r, u"release-list")) {
            readChildren(r, [&] {
                if (!isElement(r, u"release"))
                    return false;
                const MbReleaseEntry release = readRelease(r, nullptr);
                if (!r.hasError())
                    reply.releases.append(release);
                return true;
            });
        } else if (isElement(r, u"recording-list")) {
            readChildren(r, [&] {
                if (!isElement(r, u"recording"))
                    return false;
                bool hasRelease = false;
                const MbTrackEntry track = readRecording(r, hasRelease);
                if (hasRelease && !r.hasError())
                    reply.tracks.append(track);
                return true;
            });
        } else {
            return false;
        }
        return true;
    });
    reply.complete = !r.hasError();
    return reply;
}

bool parseMbReleaseReply(const QString &xml, MbReleaseText &out)
{
    out = MbReleaseText();
    QXmlStreamReader r(xml);
    if (!openMetadata(r))
        return false;
    bool found = false;
    readChildren(r, [&] {
        if (found || !isElement(r, u"release"))
            return false;
        const MbReleaseEntry release = readRelease(r, &out.tracks, &out.mediumTrackCounts);
        out.id = release.id;
        out.type = release.type;
        out.date = release.date;
        found = true;
        return true;
    });
    // A reply cut short is no release: its track list could be missing tracks.
    if (r.hasError()) {
        out = MbReleaseText();
        return false;
    }
    return found;
}

bool isMbReleaseId(const QString &id)
{
    if (id.size() != 36)
        return false;
    for (qsizetype i = 0; i < id.size(); ++i) {
        const QChar c = id.at(i);
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return false;
        } else if (!(ascii::isDigit(c) || (c >= u'a' && c <= u'f'))) {
            return false;
        }
    }
    return true;
}

QString mbYearOfDate(const QString &date)
{
    if (date.size() < 4)
        return {};
    for (qsizetype i = 0; i < 4; ++i) {
        if (!ascii::isDigit(date.at(i)))
            return {};
    }
    return date.left(4);
}
