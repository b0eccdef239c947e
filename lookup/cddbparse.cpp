#include "lookup/cddbparse.h"

#include "platform/numeric.h"

#include <QHash>
#include <QMap>

namespace {

// Splits at runs of blanks into at most maxPieces pieces; the last takes the rest as is.
QStringList splitPieces(const QString &line, int maxPieces)
{
    QStringList pieces;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n && pieces.size() < maxPieces - 1) {
        while (i < n && line.at(i) == u' ')
            ++i;
        if (i >= n)
            break;
        qsizetype j = i;
        while (j < n && line.at(j) != u' ')
            ++j;
        pieces.append(line.mid(i, j - i));
        i = j;
    }
    while (i < n && line.at(i) == u' ')
        ++i;
    if (i < n)
        pieces.append(line.mid(i));
    return pieces;
}

constexpr int kMaxTrackIndex = 255;

struct Separator
{
    qsizetype pos = -1;
    qsizetype width = 0;
};

// Where "Artist / Album" divides: at " / ", so that "AC/DC / Back in Black" keeps its
// artist whole; a text without it divides at its first "/".
Separator findSeparator(const QString &text)
{
    const qsizetype spaced = text.indexOf(QStringLiteral(" / "));
    if (spaced >= 0)
        return {spaced, 3};
    const qsizetype bare = text.indexOf(u'/');
    return bare >= 0 ? Separator{bare, 1} : Separator{};
}

// xmcd writes a line break as "\n", a tab as "\t" and a backslash as "\\".  A value is one
// line of a tag or a file name, so a line break or a tab becomes a blank; other backslashes
// stay.  A control character sent as it stands (a NUL, an escape sequence) becomes a blank
// as well: a NUL would end the value a tag can hold, so the file would get less than the
// window showed.
QString decodeEscapes(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        const QChar next = i + 1 < value.size() ? value.at(i + 1) : QChar();
        if (c == u'\\' && (next == u'n' || next == u't')) {
            out += u' ';
            ++i;
        } else if (c == u'\\' && next == u'\\') {
            out += u'\\';
            ++i;
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

CddbQueryReply parseCddbQueryReply(const QString &reply)
{
    CddbQueryReply result;
    if (numeric::trimBlanks(reply).isEmpty())
        return result;
    result.status = CddbQueryStatus::Other;

    QString text = reply;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(u'\n');
    const QStringList first = splitPieces(numeric::trimBlanks(lines.value(0)), 4);
    const QString code = first.value(0);

    if (code == u"200") {
        result.status = CddbQueryStatus::Exact;
        CddbCandidate exact;
        exact.category = first.value(1);
        exact.discId = first.value(2);
        exact.text = first.value(3);
        result.candidates.append(exact);
        return result;
    }
    if (code != u"210" && code != u"211")
        return result;

    result.status = CddbQueryStatus::List;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // A stray CR (a lone one, or CR CR LF) is not part of the line.
        QString line = lines.at(i);
        line.remove(u'\r');
        line = numeric::trimBlanks(line);
        if (line.isEmpty() || line == u".")
            continue;
        const QStringList pieces = splitPieces(line, 3);
        if (pieces.size() != 3)
            continue;
        const Separator at = findSeparator(pieces.at(2));
        if (at.pos < 0)
            continue;
        CddbCandidate candidate;
        candidate.category = pieces.at(0);
        candidate.discId = pieces.at(1);
        candidate.text = pieces.at(2);
        candidate.artistPart = candidate.text.left(at.pos);
        candidate.albumPart = candidate.text.mid(at.pos + at.width);
        result.candidates.append(candidate);
    }
    return result;
}

CddbRecordText parseCddbRecordText(const QString &text)
{
    CddbRecordText record;
    if (text.isEmpty())
        return record;
    record.valid = true;

    QString dtitle, dyear, dgenre;
    bool hasDtitle = false;
    QMap<int, QString> titles;
    int trackCount = 0;
    bool hasYear = false, hasGenre = false;

    const QStringList lines = text.split(u'\n');
    for (QString line : lines) {
        line.remove(u'\r');
        if (line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).toLower();
        const QString value = line.mid(eq + 1);
        // xmcd continues a long value on further lines with the same key: a repeated key
        // appends to what it already holds.
        if (key == u"dtitle") {
            dtitle += value;
            hasDtitle = true;
        } else if (key == u"dyear") {
            dyear += value;
            hasYear = true;
        } else if (key == u"dgenre") {
            dgenre += value;
            hasGenre = true;
        } else if (key.startsWith(u"ttitle")) {
            const QString number = key.mid(6);
            int n = trackCount;
            if (numeric::isNumeric(number)) {
                const double exact = number.trimmed().toDouble();
                if (exact < 0 || exact > kMaxTrackIndex)
                    continue;
                n = ToLong(number);
            }
            if (n < 0 || n > kMaxTrackIndex)
                continue;
            titles[n] += value;
            trackCount = n + 1;
        }
    }

    if (hasDtitle) {
        dtitle = decodeEscapes(dtitle);
        const Separator at = findSeparator(dtitle);
        if (at.pos >= 0) {
            record.artist = numeric::trimBlanks(dtitle.left(at.pos));
            record.album = numeric::trimBlanks(dtitle.mid(at.pos + at.width));
            record.artistTrimmed = true;
        } else {
            record.artist = dtitle;
        }
    }
    if (hasYear && numeric::trimBlanks(dyear) != u"0")
        record.year = decodeEscapes(dyear);
    if (hasGenre)
        record.genre = decodeEscapes(dgenre);
    record.titles.resize(trackCount);
    for (auto it = titles.cbegin(); it != titles.cend() && it.key() < trackCount; ++it)
        record.titles[it.key()] = decodeEscapes(it.value());
    return record;
}

bool isCddbCategory(const QString &category)
{
    if (category.isEmpty() || category.size() > 32)
        return false;
    for (const QChar c : category) {
        if (c < u'a' || c > u'z')
            return false;
    }
    return true;
}

bool isCddbDiscId(const QString &discId)
{
    if (discId.size() != 8)
        return false;
    for (const QChar c : discId) {
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex)
            return false;
    }
    return true;
}
