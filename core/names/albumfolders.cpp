#include "core/names/albumfolders.h"

#include "core/fileservices.h"
#include "core/names/databasehooks.h"
#include "core/names/namekinds.h"
#include "core/names/numbershapes.h"
#include "core/names/similarity.h"
#include "core/names/textnorm.h"
#include "core/tags/genre.h"
#include "platform/asciichars.h"
#include "platform/numeric.h"

#include <QRegularExpression>

#include <algorithm>

const AlbumFolders &albumFoldersOf(const QString &folderPath, const AddedFolders &added)
{
    // The files come folder by folder and the levels depend on the path and on whether the
    // job found it a disc among bare-number siblings alone.
    const bool bareDisc = !added.BareDiscFolders.isEmpty() && added.BareDiscFolders.contains(folderPath);
    thread_local QString lastPath;
    thread_local bool known = false;
    thread_local bool lastBareDisc = false;
    thread_local AlbumFolders last;
    if (known && lastPath == folderPath && lastBareDisc == bareDisc)
        return last;

    // A disc folder holding the file: a disc of the album above it.
    const QString name = GetNthParentFolder(folderPath, 1);
    int upper = 2;
    int album = 1;
    QString disc;
    if (isDiscFolderName(name, bareDisc, disc)) {
        upper = 3;
        album = 2;
    }
    known = true;
    lastPath = folderPath;
    lastBareDisc = bareDisc;
    last.Upper = GetNthParentFolder(folderPath, upper);
    last.Album = GetNthParentFolder(folderPath, album);
    last.Disc = disc;
    last.UpperLevel = upper;
    return last;
}

namespace {

int textPieces(const QList<PathSubset> &pieces)
{
    return int(std::count_if(pieces.cbegin(), pieces.cend(),
                             [](const PathSubset &p) { return p.ArtistClass == TextClassText; }));
}

} // namespace

QString withoutDiscInBrackets(const QString &name, QString &disc)
{
    disc.clear();
    // Every file asks for its album folder: a name that does not end in a bracket (almost
    // all of them) is turned away without the expression.
    qsizetype end = name.size();
    while (end > 0 && name[end - 1].isSpace())
        --end;
    if (end == 0 || (name[end - 1] != u')' && name[end - 1] != u']'))
        return name;
    static const QRegularExpression bracket(
        QStringLiteral("^(.*\\S)\\s*(?:\\(\\s*(?:cd|dis[ck])\\s*(\\d{1,2})\\s*\\)|\\[\\s*(?:cd|dis[ck])\\s*(\\d{1,2})\\s*\\])\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = bracket.match(name);
    if (!m.hasMatch())
        return name;
    disc = ExtractTrackNumber(m.captured(2).isEmpty() ? m.captured(3) : m.captured(2));
    return m.captured(1);
}

qsizetype albumFolderArtistHyphen(const QString &name, const QStringList &artists)
{
    QList<qsizetype> hyphens;
    for (qsizetype k = name.indexOf(u'-'); k >= 0; k = name.indexOf(u'-', k + 1)) {
        // A separator of its own ("Artist - Album") is cut as any dash.
        if (!IsWordHyphen(name, k))
            return -1;
        hyphens << k;
    }
    qsizetype known = -1;
    for (qsizetype h = hyphens.size() - 1; h >= 0; --h) {
        const QString before = numeric::trimBlanks(name.left(hyphens[h]));
        if (std::any_of(artists.cbegin(), artists.cend(),
                        [&before](const QString &a) { return IsSameName(before, a); }))
            return hyphens[h];
        if (known < 0 && IsKnownArtist(before, false))
            known = hyphens[h];
    }
    return known;
}

AlbumFolderPieces albumFolderPiecesOf(const QString &folderPath, const AddedFolders &added, bool upperIsArtist,
                                      const QStringList &artists, const QString &foldersArtist)
{
    const AlbumFolders &folders = albumFoldersOf(folderPath, added);
    const QString upperName = folders.Upper;
    // "Big Record (Disc 2)": the album and its disc.
    QString bracketDisc;
    const QString withDisc = withoutDiscInBrackets(folders.Album, bracketDisc);
    const QString disc = folders.Disc.isEmpty() ? bracketDisc : folders.Disc;
    // "2008 Tin Sky", "Orla Brennan - 2008 - Tin Sky": the year goes, and the rest is cut.
    const AlbumFolderYear year = albumFolderYear(withDisc);
    const QString &albumName = year.Name;
    AlbumFolderPieces pieces;

    // Below an artist the database knows, the folder is that artist's album: its hyphens are
    // the album's ("Kraftwerk/Trans-Europe Express"), unless the artist's name comes first.
    NameSurroundings album;
    if (!numeric::trimBlanks(upperName).isEmpty()
        && (upperIsArtist || !numeric::trimBlanks(foldersArtist).isEmpty() || IsKnownArtist(upperName, false))) {
        album.LevelsGiveArtistAndAlbum = true;
        album.GivenNames = {upperName};
    }
    const qsizetype artistEnd = album.LevelsGiveArtistAndAlbum ? -1 : albumFolderArtistHyphen(albumName, artists);
    if (artistEnd >= 0) {
        // The artist's and the album's own hyphens stay inside their words.
        NameSurroundings words;
        words.LevelsGiveArtistAndAlbum = true;
        pieces.Album = SplitFolderName(albumName.left(artistEnd), 2, words);
        pieces.Album += SplitFolderName(albumName.mid(artistEnd + 1), 2, words);
    } else {
        pieces.Album = SplitFolderName(albumName, 2, album);
    }
    if (!year.Year.isEmpty()) {
        PathSubset y;
        y.Text = year.Year;
        y.Source = 2;
        y.ArtistClass = y.AlbumClass = y.TitleClass = TextClassNumber;
        y.Role = RoleYear;
        const qsizetype at = year.Place < 0 ? pieces.Album.size() : std::min<qsizetype>(year.Place, pieces.Album.size());
        pieces.Album.insert(at, std::move(y));
    }
    // The disc number is a piece of the album level, after the album folder's own pieces (as
    // if written "Album-2"); a second disc number there takes no role.
    if (!disc.isEmpty()) {
        PathSubset d;
        d.Text = disc;
        d.Source = 2;
        d.ArtistClass = d.AlbumClass = d.TitleClass = TextClassNumber;
        d.Role = HasSubsetRole(pieces.Album, 2 | 4, RoleCD) ? RoleNone : RoleCD;
        pieces.Album.append(std::move(d));
    }

    // Above a folder that is the album alone, the folder is the artist ("Sleater-Kinney").
    NameSurroundings upper;
    upper.LevelsGiveArtistAndAlbum = textPieces(pieces.Album) == 1;
    pieces.Upper = SplitFolderName(upperName, 4, upper);
    return pieces;
}

NameSurroundings fileNameSurroundings(const QString &folderPath, const AddedFolders &added,
                                      const QStringList &artists, const QString &foldersArtist)
{
    const AlbumFolderPieces pieces = albumFolderPiecesOf(folderPath, added, false, artists, foldersArtist);
    NameSurroundings s;
    bool compilation = false;
    for (const QList<PathSubset> *level : {&pieces.Upper, &pieces.Album}) {
        for (const PathSubset &p : *level) {
            if (p.ArtistClass != TextClassText)
                continue;
            // A doubtful cut's pieces ("Voulez" of "Voulez-Vous") cut no file name.
            if (!p.HyphenDoubt)
                s.GivenNames << p.Text;
            compilation = compilation || IsVariousArtists(p.Text) || IsCompilationName(p.Text);
        }
    }
    // "Artist - Album" as the album folder, or an album folder below a known artist: the
    // folders name both, and the file name holds the title.  Not in a folder of various
    // artists or a compilation, whose files often are named "artist-title".
    const int albumTexts = textPieces(pieces.Album);
    const QString &upper = albumFoldersOf(folderPath, added).Upper;
    s.LevelsGiveArtistAndAlbum = !compilation
        && (albumTexts >= 2
            || (albumTexts == 1 && !numeric::trimBlanks(upper).isEmpty() && IsKnownArtist(upper, false)));
    return s;
}

bool isContainerName(const QString &name)
{
    static const QSet<QString> words = {
        QStringLiteral("music"),       QStringLiteral("mp3"),        QStringLiteral("mp3s"),
        QStringLiteral("audio"),       QStringLiteral("downloads"),  QStringLiteral("download"),
        QStringLiteral("incoming"),    QStringLiteral("various"),    QStringLiteral("va"),
        QStringLiteral("compilation"), QStringLiteral("compilations"), QStringLiteral("soundtrack"),
        QStringLiteral("soundtracks"), QStringLiteral("ost"),        QStringLiteral("mix"),
        QStringLiteral("mixes"),       QStringLiteral("mixtape"),    QStringLiteral("mixtapes"),
        QStringLiteral("dj"),          QStringLiteral("sampler"),    QStringLiteral("singles"),
        QStringLiteral("playlist"),    QStringLiteral("playlists"),  QStringLiteral("hits"),
        QStringLiteral("charts"),      QStringLiteral("top"),        QStringLiteral("best"),
        QStringLiteral("misc"),        QStringLiteral("unsorted"),   QStringLiteral("new"),
    };
    // "2019", "80s", "'90s", "1990s", "2010-2019", "2010 - 2019".
    static const QRegularExpression period(QStringLiteral("^(\\d{4}|\\d{2}s|\\d{4}s|\\d{4}-\\d{4})$"));
    const QString key = SimplifyText(name, false);
    if (key.isEmpty() || key == u"mymusic" || IsVariousArtists(name))
        return true;
    static const QRegularExpression gaps(QStringLiteral("[^\\p{L}\\p{N}-]+"));
    const QStringList parts = name.toLower().split(gaps, Qt::SkipEmptyParts);
    bool any = false;
    for (const QString &part : parts) {
        if (part == u"-")
            continue;
        if (!words.contains(part) && !period.match(part).hasMatch())
            return false;
        any = true;
    }
    return any;
}

bool isPeriodName(const QString &name)
{
    static const QRegularExpression period(
        QStringLiteral("^\\s*'?(\\d{4}|\\d{2}s|\\d{4}s|\\d{4}\\s*-\\s*\\d{4})\\s*$"));
    return period.match(name).hasMatch();
}

namespace {

bool isVariousArtistsName(const QString &name)
{
    const QString key = SimplifyText(name, false);
    return key == u"various" || key == u"variousartists" || key == u"va" || key == u"compilations"
        || IsVariousArtists(name);
}

// The path of the folder n levels up from a folder path ending in '/' (1: the folder itself),
// ending in '/'; "" when the path has fewer levels.
QString folderPathAt(const QString &folderPath, int n)
{
    qsizetype end = folderPath.endsWith(u'/') ? folderPath.size() - 1 : folderPath.size();
    for (int level = 1; level < n; ++level) {
        const qsizetype slash = folderPath.lastIndexOf(u'/', end - 1);
        if (slash <= 0)
            return QString();
        end = slash;
    }
    return end > 0 ? folderPath.left(end + 1) : QString();
}

} // namespace

QString upperFolderOf(const QString &folderPath, const AddedFolders &added)
{
    return folderPathAt(folderPath, albumFoldersOf(folderPath, added).UpperLevel);
}

QString artistHolderOf(const QString &folderPath, const AddedFolders &added)
{
    return folderPathAt(folderPath, albumFoldersOf(folderPath, added).UpperLevel + 1);
}

QString AddedFolders::addedFolderOf(const QString &folderPath) const
{
    const QString *deepest = nullptr;
    for (const QString &chosen : Chosen) {
        if (folderPath.startsWith(chosen) && (!deepest || chosen.size() > deepest->size()))
            deepest = &chosen;
    }
    return deepest ? *deepest : Common;
}

namespace {

// A folder above album folders, the added folder or one inside it, is nobody's artist where
// it holds a mix of artist-title names, and, for a folder whose names give their own artists
// ("Musik/Party Mix 2010/01 - Foals-Spanish Sahara"), where it holds artist folders
// ("Musik/Arcade Fire/Funeral/"): it gathers, and the names are cut as if no folder named
// their artist.  Holding only album folders ("Marrow Lane/Harbour (2010)/", "Marrow
// Lane/Stones (2012)/"), it is their artist by its place.
bool gathers(const QString &upperPath, const AddedFolders &added, bool namesCarryArtists)
{
    return added.MixHolders.contains(upperPath) || (namesCarryArtists && added.ArtistHolders.contains(upperPath));
}

// A container name in a place: a name of years, decades or spans alone gathers only where the
// folder holds artist folders, mixes or the songs of several artists ("1990s/Blur/"); elsewhere
// it is a band's or an album's name ("1349/Hellfire (2005)/", "Taylor Swift/1989/").
bool isContainerHere(const QString &name, bool gathersArtists)
{
    return isContainerName(name) && (gathersArtists || !isPeriodName(name));
}

} // namespace

QString foldersArtistOf(const QString &folderPath, const AddedFolders &added, bool namesCarryArtists)
{
    const AlbumFolders &folders = albumFoldersOf(folderPath, added);
    const QString upper = numeric::trimBlanks(folders.Upper);
    const QString upperPath = folderPathAt(folderPath, folders.UpperLevel);
    const bool gathersArtists = namesCarryArtists || added.ArtistHolders.contains(upperPath);
    if (upper.isEmpty() || upper == u"/" || isContainerHere(upper, gathersArtists)
        || isContainerHere(folders.Album, namesCarryArtists))
        return QString();
    // "Rock/Foals/Holy Fire/" and "Pop/Singles 2019/01 - Lizzo-Juice": the genre gathers
    // artists; "Music/Primus/Frizzle Fry/" keeps its band.
    if (GenreIndex(upper) != GenreNone && gathersArtists)
        return QString();
    const QString addedFolder = added.addedFolderOf(folderPath);
    if (!addedFolder.isEmpty()) {
        const QString addedPath = addedFolder.endsWith(u'/') ? addedFolder : addedFolder + u'/';
        // A folder the user chose may be the artist's ("Danny Elfman/" holding one album); the
        // folder that merely holds files chosen one by one names none.
        const bool chosen = added.Chosen.contains(addedFolder);
        if (upperPath.size() < addedPath.size() + (chosen ? 0 : 1) || !upperPath.startsWith(addedPath))
            return QString();
    }
    if (gathers(upperPath, added, namesCarryArtists))
        return QString();
    return upper;
}

bool inVariousArtistsFolder(const QString &folderPath, const AddedFolders &added)
{
    const AlbumFolders &folders = albumFoldersOf(folderPath, added);
    return isVariousArtistsName(folders.Album) || isVariousArtistsName(folders.Upper);
}
