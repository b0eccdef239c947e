/*
 * Turns the UTF-8 text source into DbContents one line at a time. parseDbSource decodes and
 * screens each line. Parser::parseLine tells the kind of line by its start, and the parse methods
 * append to out, so the current artist and release are always the last elements. Parser tracks
 * artist keys across the whole source and release identities within one artist to reject
 * duplicates. The first failure stops the run with a "line N: ..." message and resets out, so a
 * caller never gets half a database.
 */
#include "lookup/dbsource.h"

#include "platform/ansi.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringList>

namespace internaldb {
namespace {

const QString kHeader = QStringLiteral("header:");
const QString kArtist = QStringLiteral("artist:");
const QString kRelease = QStringLiteral("release:");

// Holds references to the caller's key function and contents; it lives only for one parseDbSource
// call.
struct Parser
{
    const ArtistKeyFunction &keyOf;
    DbContents &out;
    QString error;
    int line = 0;
    bool haveHeader = false;
    QHash<QString, int> keyLines;              // artist key -> line of its artist
    // Cleared at every new artist, so the same release may appear under different artists but not
    // twice under one.
    QHash<QString, int> releaseLines;          // title/year/type of the current artist -> line

    // Always returns false, so a check can end with return fail(...); the message carries the
    // current line number.
    bool fail(const QString &what)
    {
        error = QStringLiteral("line %1: %2").arg(line).arg(what);
        return false;
    }

    // The file format stores Windows-1252 text ended by a NUL, so a control character or a
    // character without a byte in the code page cannot be stored faithfully.
    bool checkText(const QString &text, const QString &what)
    {
        for (QChar c : text) {
            // Tabs count as control characters too; a track's leading indent is trimmed off before
            // this check, but an inner tab is refused.
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                return fail(QStringLiteral("%1 holds a control character").arg(what));
            // A negative result means the character has no Windows-1252 byte.
            if (ansi::fromUnicode(c) < 0)
                return fail(QStringLiteral("%1 holds \"%2\" (U+%3), which Windows-1252 cannot store")
                                .arg(what, QString(c))
                                .arg(c.unicode(), 4, 16, QLatin1Char('0')));
        }
        return true;
    }

    bool parseHeader(const QString &value)
    {
        if (haveHeader)
            return fail(QStringLiteral("a second header"));
        if (!out.artists.isEmpty())
            return fail(QStringLiteral("the header must come before the first artist"));
        // Only the form and the month and day ranges are checked: "20261212" passes with month 12
        // and day 12.
        bool ok = value.size() == 8;
        for (QChar c : value)
            ok = ok && c >= u'0' && c <= u'9';
        if (ok) {
            const int month = value.mid(4, 2).toInt();
            const int day = value.mid(6, 2).toInt();
            ok = month >= 1 && month <= 12 && day >= 1 && day <= 31;
        }
        if (!ok)
            return fail(QStringLiteral("the header must be a date of eight digits, YYYYMMDD"));
        out.header = value;
        haveHeader = true;
        return true;
    }

    bool parseArtist(const QString &value)
    {
        if (!haveHeader)
            return fail(QStringLiteral("the header must come first"));
        const qsizetype bar = value.indexOf(u'|');
        DbArtist artist;
        // "Beatles, The | The Beatles" gives comma name "Beatles, The" and natural name "The
        // Beatles"; with no bar, the natural name stays empty. Any later bars stay in the natural
        // name.
        artist.commaName = (bar < 0 ? value : value.left(bar)).trimmed();
        artist.naturalName = bar < 0 ? QString() : value.mid(bar + 1).trimmed();
        if (artist.commaName.isEmpty())
            return fail(QStringLiteral("an artist without a name"));
        if (!checkText(artist.commaName, QStringLiteral("the artist name"))
            || !checkText(artist.naturalName, QStringLiteral("the artist name")))
            return false;
        // The key is built from the natural name when there is one, else from the comma name,
        // which is how the loader files the artist.
        const QString name = artist.naturalName.isEmpty() ? artist.commaName : artist.naturalName;
        const QString key = keyOf(name);
        if (key.isEmpty())
            return fail(QStringLiteral("the artist name \"%1\" gives no search key").arg(name));
        if (keyLines.contains(key))
            return fail(QStringLiteral("the artist \"%1\" has the same key \"%2\" as the artist on line %3")
                            .arg(name, key)
                            .arg(keyLines.value(key)));
        keyLines.insert(key, line);
        releaseLines.clear();
        out.artists.append(artist);
        return true;
    }

    static int typeCode(const QString &text)
    {
        static const QStringList names{QStringLiteral("album"), QStringLiteral("single"),
                                       QStringLiteral("ep"), QStringLiteral("compilation"),
                                       QStringLiteral("live")};
        // Words map to codes by their position in names ("ep" gives 2); any other text must be a
        // whole number: "7" gives 7, "300" gives -1.
        static const int codes[] = {0, 1, 2, 3, 4};
        const qsizetype i = names.indexOf(text.toLower());
        if (i >= 0)
            return codes[i];
        bool ok = false;
        const int n = text.toInt(&ok);
        return ok && n >= 0 && n <= 255 ? n : -1;
    }

    bool parseRelease(const QString &value)
    {
        if (out.artists.isEmpty())
            return fail(QStringLiteral("a release before the first artist"));
        // Only the first two bars split fields; the rest is joined back, so "1969 | album | A|B"
        // gives the title "A|B".
        const QStringList parts = value.split(u'|');
        if (parts.size() < 3)
            return fail(QStringLiteral("a release needs year | type | title"));
        DbRelease release;
        bool ok = false;
        const QString yearText = parts[0].trimmed();
        release.year = yearText.toInt(&ok);
        // Year 0 means no year; any other year must lie from kMinYear to kMaxYear.
        if (!ok || (release.year != 0 && (release.year < kMinYear || release.year > kMaxYear)))
            return fail(QStringLiteral("the year \"%1\" is out of range (0 or %2 to %3)")
                            .arg(yearText)
                            .arg(kMinYear)
                            .arg(kMaxYear));
        release.type = typeCode(parts[1].trimmed());
        if (release.type < 0)
            return fail(QStringLiteral("unknown release type \"%1\"").arg(parts[1].trimmed()));
        release.title = parts.mid(2).join(u'|').trimmed();
        if (release.title.isEmpty())
            return fail(QStringLiteral("a release without a title"));
        if (!checkText(release.title, QStringLiteral("the release title")))
            return false;
        // The separator is a control character that checkText keeps out of titles, so the title,
        // year and type cannot run together into one id.
        const QString id = QStringLiteral("%1\x1f%2\x1f%3").arg(release.title).arg(release.year).arg(release.type);
        if (releaseLines.contains(id))
            return fail(QStringLiteral("the release \"%1\" repeats the one on line %2")
                            .arg(release.title)
                            .arg(releaseLines.value(id)));
        releaseLines.insert(id, line);
        out.artists.last().releases.append(release);
        return true;
    }

    bool parseTrack(const QString &value)
    {
        // A track always attaches to the last release of the last artist.
        if (out.artists.isEmpty() || out.artists.last().releases.isEmpty())
            return fail(QStringLiteral("a track outside a release"));
        if (!checkText(value, QStringLiteral("the track title")))
            return false;
        out.artists.last().releases.last().tracks.append(value);
        return true;
    }

    bool parseLine(const QString &raw)
    {
        QString text = raw;
        if (text.endsWith(u'\r'))
            text.chop(1);
        // A comment must start in the first column; an indented "# x" is read as a track title.
        if (text.trimmed().isEmpty() || text.startsWith(u'#'))
            return true;
        // Tested before the keywords, so an indented line starting with "artist:" becomes a track
        // title.
        if (text.front() == u' ' || text.front() == u'\t')
            return parseTrack(text.trimmed());
        if (text.startsWith(kHeader))
            return parseHeader(text.mid(kHeader.size()).trimmed());
        // The artist value is not trimmed here; parseArtist trims each half around the bar.
        if (text.startsWith(kArtist))
            return parseArtist(text.mid(kArtist.size()));
        if (text.startsWith(kRelease))
            return parseRelease(text.mid(kRelease.size()));
        return fail(QStringLiteral("expected header:, artist:, release: or an indented track"));
    }
};

} // namespace

bool parseDbSource(const QByteArray &utf8, const ArtistKeyFunction &keyOf, DbContents &out,
                   QString *error)
{
    out = DbContents();
    // The aggregate initializers follow Parser's field order: key function, output, error, line,
    // haveHeader and the two tables.
    Parser p{keyOf, out, {}, 0, false, {}, {}};
    // Stateless decoding checks each line on its own, so an invalid sequence is reported on the
    // line that holds it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Splitting at LF leaves any CR, which parseLine chops; a final newline yields an empty last
    // line that is skipped.
    const QList<QByteArray> lines = utf8.split('\n');
    bool ok = true;
    for (const QByteArray &bytes : lines) {
        ++p.line;
        const QString text = decoder.decode(bytes);
        if (decoder.hasError()) {
            ok = p.fail(QStringLiteral("not valid UTF-8"));
            break;
        }
        // A NUL would end the zstring early once the database is written.
        if (bytes.contains('\0')) {
            ok = p.fail(QStringLiteral("a NUL byte"));
            break;
        }
        if (!p.parseLine(text)) {
            ok = false;
            break;
        }
    }
    if (ok && !p.haveHeader) {
        // The missing header is reported against the last line, since no single line is at fault.
        p.line = int(lines.size());
        ok = p.fail(QStringLiteral("no header"));
    }
    if (!ok) {
        if (error)
            *error = p.error;
        // On failure the caller gets empty contents, never a partial parse.
        out = DbContents();
    }
    return ok;
}

} // namespace internaldb
