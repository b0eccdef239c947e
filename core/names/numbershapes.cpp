#include "core/names/numbershapes.h"

#include "core/names/namepieces.h"
#include "core/names/textnorm.h"
#include "platform/asciichars.h"
#include "platform/numeric.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace {

using numeric::blanksTrimmed;

bool isOpenBracket(QChar c)
{
    return c == u'(' || c == u'[' || c == u'{';
}

bool isCloseBracket(QChar c)
{
    return c == u')' || c == u']' || c == u'}';
}

// The text ends in a number of four digits that may be a year: the year beside it makes a span
// ("The Best of 1990 - 2000"), not an album's year.
bool endsInYearNumber(QStringView text)
{
    if (text.size() < 4 || !ascii::isDigits(text.last(4)) || (text.size() > 4 && ascii::isDigit(text[text.size() - 5])))
        return false;
    const int v = text.last(4).toInt();
    return v >= 1900 && v <= 2099;
}

// What is left beside the year names an album: not nothing, not a bracket alone ("1989
// (Deluxe)", "2112 (Remastered)").
bool namesAnAlbum(QStringView rest)
{
    rest = blanksTrimmed(rest);
    if (rest.isEmpty())
        return false;
    if (isOpenBracket(rest.front()) && isCloseBracket(rest.back())) {
        const qsizetype close = std::find_if(rest.begin() + 1, rest.end(), isCloseBracket) - rest.begin();
        return close != rest.size() - 1;
    }
    return true;
}

// The year stands at `at` (four digits) in `name`, trimmed.  Each reader checks the marks
// around it and what is left, and fills `out` where its shape holds.
using YearReader = bool (*)(QStringView name, qsizetype at, AlbumFolderYear &out);

// "(2008) Tin Sky", "[2008] Tin Sky".
bool bracketedBefore(QStringView name, qsizetype at, AlbumFolderYear &out)
{
    if (at != 1 || name.size() < 7 || !isOpenBracket(name[0]) || !isCloseBracket(name[5]))
        return false;
    const QStringView rest = name.mid(6);
    if (!namesAnAlbum(rest))
        return false;
    out.Name = blanksTrimmed(rest).toString();
    out.Place = 0;
    return true;
}

// "2008 - Tin Sky", "1982 - 1999": a dash with a blank on one side at least ("2008-Tin Sky"
// is one word).  "1990 - 2000 - Anthems" is a span before the album.
bool dashAfter(QStringView name, qsizetype at, AlbumFolderYear &out)
{
    if (at != 0)
        return false;
    qsizetype k = 4;
    const qsizetype blanksBefore = std::find_if(name.begin() + k, name.end(), [](QChar c) { return c != u' '; })
        - (name.begin() + k);
    k += blanksBefore;
    if (k >= name.size() || name[k] != u'-')
        return false;
    ++k;
    const bool blankAfter = k < name.size() && name[k] == u' ';
    if (blanksBefore == 0 && !blankAfter)
        return false;
    const QStringView rest = blanksTrimmed(name.mid(k));
    if (!namesAnAlbum(rest) || (rest.size() > 4 && endsInYearNumber(rest.first(4)) && !ascii::isDigit(rest[4])))
        return false;
    out.Name = rest.toString();
    out.Place = 0;
    return true;
}

// "2008. Tin Sky", "2008 Tin Sky", "2008_Tin Sky" (as it comes, "2008 Tin Sky"): what follows
// begins with no digit ("1990 2000" is a span) and no hyphen.
bool markOrBlankAfter(QStringView name, qsizetype at, AlbumFolderYear &out)
{
    if (at != 0 || name.size() < 6)
        return false;
    qsizetype k = 4;
    if (name[k] == u'.' || name[k] == u'_')
        ++k;
    else if (name[k] != u' ')
        return false;
    while (k < name.size() && (name[k] == u' ' || name[k] == u'_'))
        ++k;
    const QStringView rest = name.mid(k);
    if (rest.isEmpty() || ascii::isDigit(rest.front()) || rest.front() == u'-' || rest.front() == u','
        || !namesAnAlbum(rest))
        return false;
    out.Name = rest.toString();
    out.Place = 0;
    return true;
}

// "Orla Brennan - 2008 - Tin Sky", "UB40 - 1983 - Labour of Love": the artist's piece, the
// year, the album.
bool betweenDashes(QStringView name, qsizetype at, AlbumFolderYear &out)
{
    if (at < 4 || at + 7 > name.size() || name.mid(at - 3, 3) != u" - " || name.mid(at + 4, 3) != u" - ")
        return false;
    const QStringView artist = blanksTrimmed(name.first(at - 3));
    const QStringView album = blanksTrimmed(name.mid(at + 7));
    if (artist.isEmpty() || !namesAnAlbum(album) || endsInYearNumber(artist))
        return false;
    out.Name = artist.toString() + QStringLiteral(" - ") + album.toString();
    out.Place = 1;
    return true;
}

// "Tin Sky - 2008"; "The Best of 1990 - 2000" is a span.
bool dashBeforeAtEnd(QStringView name, qsizetype at, AlbumFolderYear &out)
{
    if (at < 4 || at + 4 != name.size() || name.mid(at - 3, 3) != u" - ")
        return false;
    const QStringView album = blanksTrimmed(name.first(at - 3));
    if (!namesAnAlbum(album) || endsInYearNumber(album))
        return false;
    out.Name = album.toString();
    out.Place = -1;
    return true;
}

// A scene release's folder, "orla_brennan-tin_sky-2008-grp" (as it comes, "orla brennan-tin
// sky-2008-grp"): lower case, pieces joined by bare hyphens, the artist's, the album's, the
// source's ("web", "cd"), the year and the group's.  The source's pieces go; a further piece
// before the year leaves the artist's end unknown, and the name unread.
bool sceneRelease(QStringView name, qsizetype at, AlbumFolderYear &out)
{
    if (at == 0 || at + 4 >= name.size() || name[at - 1] != u'-' || name[at + 4] != u'-'
        || name.contains(u" - ") || std::any_of(name.begin(), name.end(), [](QChar c) { return c.isUpper(); }))
        return false;
    const QList<QStringView> pieces = name.first(at - 1).split(u'-');
    if (pieces.size() < 2 || std::any_of(pieces.begin(), pieces.end(), [](QStringView p) {
            return blanksTrimmed(p).isEmpty();
        }))
        return false;
    static const char *const sources[] = {"web", "cd", "cdr", "cdm", "cds", "ep", "lp", "vinyl", "vls", "retail",
                                          "promo", "bootleg", "flac", "dvd", "sat", "fm", "live"};
    QString album;
    for (qsizetype k = 1; k < pieces.size(); ++k) {
        const QStringView p = blanksTrimmed(pieces[k]);
        const bool source = k > 1 && std::any_of(std::begin(sources), std::end(sources), [p](const char *s) {
            return p == QLatin1StringView(s);
        });
        if (source)
            continue;
        // "jay-z-the_blueprint-2001-grp": which hyphen ends the artist no shape tells.
        if (!album.isEmpty())
            return false;
        album = p.toString();
    }
    out.Name = blanksTrimmed(pieces.first()).toString() + QStringLiteral(" - ") + album;
    out.Place = -1;
    return true;
}

// Every shape in which an album folder's name gives its year, the first that holds taken.
const YearReader AlbumFolderYearShapes[] = {
    bracketedBefore,  // "(YYYY) Album"
    dashAfter,        // "YYYY - Album"
    markOrBlankAfter, // "YYYY. Album", "YYYY Album"
    betweenDashes,    // "Artist - YYYY - Album"
    dashBeforeAtEnd,  // "Album - YYYY"
    sceneRelease,     // "artist-album-YYYY-group"
};

// The value of four digits at `at` that stand alone (no digit, comma or word letter joined on
// either side); -1 otherwise.
int fourDigitsAt(QStringView name, qsizetype at)
{
    if (at + 4 > name.size() || !ascii::isDigits(name.sliced(at, 4)))
        return -1;
    const auto joins = [](QChar c) { return ascii::isDigit(c) || c == u',' || c.isLetter(); };
    if ((at > 0 && joins(name[at - 1])) || (at + 4 < name.size() && joins(name[at + 4])))
        return -1;
    return name.sliced(at, 4).toInt();
}

// The year of a trimmed name whose first digit is at `first`, years up to lastYear; `none`
// where no shape holds.
AlbumFolderYear readYear(QStringView trimmed, qsizetype first, int lastYear, AlbumFolderYear none)
{
    for (qsizetype at = first; at + 4 <= trimmed.size(); ++at) {
        const int v = fourDigitsAt(trimmed, at);
        if (v < 1900 || v > lastYear)
            continue;
        for (const YearReader shape : AlbumFolderYearShapes) {
            AlbumFolderYear read;
            if (!shape(trimmed, at, read))
                continue;
            read.Year = trimmed.sliced(at, 4).toString();
            return read;
        }
    }
    return none;
}

} // namespace

AlbumFolderYear albumFolderYear(const QString &name, int currentYear)
{
    // Most folders hold no year: one look at the digits tells.
    AlbumFolderYear result;
    result.Name = name;
    const QStringView trimmed = blanksTrimmed(name);
    const qsizetype first = std::find_if(trimmed.begin(), trimmed.end(), [](QChar c) { return ascii::isDigit(c); })
        - trimmed.begin();
    if (trimmed.size() - first < 4)
        return result;
    const int lastYear = (currentYear > 0 ? currentYear : currentLocalYear()) + 1;
    // The files come folder by folder, and each reads its album folder more than once.
    thread_local QString lastName;
    thread_local int lastLastYear = 0;
    thread_local AlbumFolderYear last;
    if (lastLastYear == lastYear && lastName == name)
        return last;
    result = readYear(trimmed, first, lastYear, std::move(result));
    lastName = name;
    lastLastYear = lastYear;
    last = result;
    return result;
}

bool isBareNumberName(QStringView name)
{
    return !name.isEmpty() && name.size() <= 3 && ascii::isDigits(name);
}

namespace {

// "Disc 2 - Dawn to Dusk": a disc with a name of its own.
bool titledDisc(const QString &name, QString &disc)
{
    static const QRegularExpression titled(QStringLiteral("^\\s*(?:cd|dis[ck])\\s*(\\d{1,3})\\s+-\\s+\\S"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = titled.match(name);
    if (!m.hasMatch())
        return false;
    disc = ExtractTrackNumber(m.captured(1));
    return true;
}

// "CD", "CD 2", "cd2", "Disc 2", "Disk 2".
bool plainDisc(const QString &name, QString &disc)
{
    // The simple form drops Cyrillic, Greek or CJK letters, so "Кино (1988)" would look like a
    // bare number: a name with such letters is an album folder.
    if (HasDroppedLetters(name))
        return false;
    QString f = SimplifyText(name, false);
    if (f.startsWith(QLatin1String("disc")) || f.startsWith(QLatin1String("disk")))
        f.remove(0, 4);
    else if (f.startsWith(QLatin1String("cd")))
        f.remove(0, 2);
    else
        return false;
    if (f.isEmpty())
        return true;
    if (!numeric::isNumeric(f))
        return false;
    disc = ExtractTrackNumber(f);
    return true;
}

// Every shape in which a folder's name says it holds one disc of an album, besides the bare
// number its siblings make a disc.
using DiscReader = bool (*)(const QString &name, QString &disc);
const DiscReader DiscFolderShapes[] = {
    titledDisc, // "Disc N - Name"
    plainDisc,  // "CD N", "Disc N", "Disk N", "CD"
};

} // namespace

bool isDiscFolderName(const QString &name, bool bareNumberIsDisc, QString &disc)
{
    disc.clear();
    const QString trimmed = numeric::trimBlanks(name);
    if (isBareNumberName(trimmed)) {
        if (!bareNumberIsDisc)
            return false;
        disc = ExtractTrackNumber(trimmed);
        return true;
    }
    return std::any_of(std::begin(DiscFolderShapes), std::end(DiscFolderShapes),
                       [&](DiscReader shape) { return shape(name, disc); });
}

bool areDiscFolderNames(const QStringList &names)
{
    if (names.size() < 2)
        return false;
    QList<int> numbers;
    for (const QString &n : names) {
        const QString t = numeric::trimBlanks(n);
        if (!isBareNumberName(t))
            return false;
        numbers << t.toInt();
    }
    std::sort(numbers.begin(), numbers.end());
    if (numbers.first() > 1)
        return false;
    for (qsizetype k = 1; k < numbers.size(); ++k) {
        if (numbers[k] != numbers[k - 1] + 1)
            return false;
    }
    return true;
}
