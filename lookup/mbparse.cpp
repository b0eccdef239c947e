#include "lookup/mbparse.h"

#include <QStringView>
#include <QXmlStreamReader>

namespace {

// The element names from the document root down to the current element.
class Path
{
public:
    void push(QStringView name) { m_names.append(name.toString()); }
    void pop()
    {
        if (!m_names.isEmpty())
            m_names.removeLast();
    }
    int depth() const { return int(m_names.size()); }
    // Name of the element `up` levels above the current one ("" when there is none).
    QString at(int up) const
    {
        const qsizetype i = m_names.size() - 1 - up;
        return i >= 0 ? m_names.at(i) : QString();
    }

private:
    QStringList m_names;
};

// Elements nested deeper than this are not MusicBrainz replies; stop reading.
constexpr int kMaxDepth = 64;

} // namespace

MbSearchReply parseMbSearchReply(const QString &xml)
{
    MbSearchReply reply;
    QXmlStreamReader reader(xml);
    Path path;
    MbReleaseEntry release;
    MbTrackEntry track;
    int releaseDepth = -1;   // depth of the open release of a release search
    int trackDepth = -1;     // depth of the open track of a track search
    bool trackHasRelease = false;
    bool releaseHasDate = false;

    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = reader.name();
            path.push(name);
            if (path.depth() > kMaxDepth)
                break;
            const int depth = path.depth();
            if (depth == 1) {
                reply.metadata = name == u"metadata";
            } else if (depth == 3 && name == u"release" && path.at(1) == u"release-list") {
                release = MbReleaseEntry();
                release.id = reader.attributes().value(QStringLiteral("id")).toString();
                release.type = reader.attributes().value(QStringLiteral("type")).toString();
                releaseDepth = depth;
                releaseHasDate = false;
            } else if (depth == 3 && name == u"track" && path.at(1) == u"track-list") {
                track = MbTrackEntry();
                trackDepth = depth;
                trackHasRelease = false;
            } else if (releaseDepth > 0) {
                if (depth == releaseDepth + 1 && name == u"title") {
                    release.title = reader.readElementText(QXmlStreamReader::SkipChildElements);
                    path.pop();
                } else if (depth == releaseDepth + 2 && name == u"name" && path.at(1) == u"artist") {
                    release.artist = reader.readElementText(QXmlStreamReader::SkipChildElements);
                    path.pop();
                } else if (name == u"event" && path.at(1) == u"release-event-list" && !releaseHasDate) {
                    release.date = reader.attributes().value(QStringLiteral("date")).toString();
                    releaseHasDate = true;
                }
            } else if (trackDepth > 0) {
                if (depth == trackDepth + 2 && name == u"name" && path.at(1) == u"artist") {
                    track.artist = reader.readElementText(QXmlStreamReader::SkipChildElements);
                    path.pop();
                } else if (depth == trackDepth + 2 && name == u"release"
                           && path.at(1) == u"release-list" && !trackHasRelease) {
                    track.releaseId = reader.attributes().value(QStringLiteral("id")).toString();
                    trackHasRelease = true;
                } else if (depth == trackDepth + 3 && name == u"title" && path.at(1) == u"release"
                           && track.releaseTitle.isEmpty()) {
                    track.releaseTitle = reader.readElementText(QXmlStreamReader::SkipChildElements);
                    path.pop();
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const int depth = path.depth();
            if (depth == releaseDepth) {
                reply.releases.append(release);
                releaseDepth = -1;
            } else if (depth == trackDepth) {
                if (trackHasRelease)
                    reply.tracks.append(track);
                trackDepth = -1;
            }
            path.pop();
        }
    }
    return reply;
}

bool parseMbReleaseReply(const QString &xml, MbReleaseText &out)
{
    out = MbReleaseText();
    QXmlStreamReader reader(xml);
    Path path;
    bool found = false;
    bool hasDate = false;
    int releaseDepth = -1;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = reader.name();
            path.push(name);
            if (path.depth() > kMaxDepth)
                break;
            const int depth = path.depth();
            if (depth == 2 && name == u"release" && path.at(1) == u"metadata" && !found) {
                found = true;
                releaseDepth = depth;
                out.id = reader.attributes().value(QStringLiteral("id")).toString();
                out.type = reader.attributes().value(QStringLiteral("type")).toString();
            } else if (releaseDepth > 0 && name == u"event" && path.at(1) == u"release-event-list"
                       && depth == releaseDepth + 2 && !hasDate) {
                out.date = reader.attributes().value(QStringLiteral("date")).toString();
                hasDate = true;
            } else if (releaseDepth > 0 && name == u"title" && path.at(1) == u"track"
                       && path.at(2) == u"track-list" && depth == releaseDepth + 3) {
                out.tracks.append(reader.readElementText(QXmlStreamReader::SkipChildElements));
                path.pop();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (path.depth() == releaseDepth)
                releaseDepth = -1;
            path.pop();
        }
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
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) {
            return false;
        }
    }
    return true;
}
