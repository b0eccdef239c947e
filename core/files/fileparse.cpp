// Cutting a file's path into pieces and deciding which piece is the artist, album, title,
// track, year and disc number.  Trust goes to the tags first, then the built-in database,
// then the folder's statistics, and last to the position of a piece.
#include "core/files/mp3file.h"

#include "core/fileservices.h"
#include "core/names/albumfolders.h"
#include "core/names/databasehooks.h"
#include "core/names/folderstats.h"
#include "core/names/namekinds.h"
#include "core/names/recentanswers.h"
#include "core/names/similarity.h"
#include "core/names/textnorm.h"
#include "core/settings.h"
#include "platform/numeric.h"
#include "platform/pathnames.h"

#include <algorithm>
#include <array>

namespace {

bool isFolderPiece(const PathSubset &p)
{
    return p.Source == 2 || p.Source == 4;
}

bool isNamePiece(const PathSubset &p)
{
    return p.Source == 1;
}

int classIn(const PathSubset &p, int context)
{
    switch (context) {
    case ContextArtist:
        return p.ArtistClass;
    case ContextAlbum:
        return p.AlbumClass;
    default:
        return p.TitleClass;
    }
}

void markJunk(PathSubset &p)
{
    p.ArtistClass = p.AlbumClass = p.TitleClass = TextClassJunk;
}

template <typename Origin>
bool anyWithRole(const QList<PathSubset> &list, Origin origin, int role)
{
    return std::any_of(list.cbegin(), list.cend(),
                       [&](const PathSubset &p) { return p.Role == role && origin(p); });
}

// File-name pieces that could still become the title (free, text or number, not a disc).
int freeTitleCandidates(const QList<PathSubset> &list)
{
    return int(std::count_if(list.begin(), list.end(), [](const PathSubset &p) {
        return isNamePiece(p) && p.Role == RoleNone && !p.IsCD
            && (p.TitleClass == TextClassText || p.TitleClass == TextClassNumber);
    }));
}

// The text piece of a name that holds nothing else but its track number before it and a
// disc ("08 - Variation"): the name's title.  Null for any other name.
const PathSubset *soleTitleAfterTrack(const QList<PathSubset> &list)
{
    const PathSubset *track = nullptr;
    const PathSubset *text = nullptr;
    for (const PathSubset &p : list) {
        if (!isNamePiece(p) || p.Role == RoleCD)
            continue;
        if (p.Role == RoleTrack && !track && !text) {
            track = &p;
            continue;
        }
        if (text || !track || p.Role != RoleNone || p.TitleClass != TextClassText)
            return nullptr;
        text = &p;
    }
    return text;
}

// "Gorillaz - Gorillaz - 11 - 19-2000": the one piece after the track number of a name that
// gives an artist's and an album's text before that number is the title, whatever it holds;
// a piece before the number (the artist, the album) is never the title while it is there.
// Null for any other name.
const PathSubset *titleAfterTrackNumber(const QList<PathSubset> &list)
{
    const PathSubset *track = nullptr;
    const PathSubset *after = nullptr;
    int textBefore = 0;
    for (const PathSubset &p : list) {
        if (!isNamePiece(p) || p.Role == RoleCD)
            continue;
        if (!track) {
            if (p.Role == RoleTrack)
                track = &p;
            else if (p.TitleClass == TextClassText)
                ++textBefore;
            continue;
        }
        if (after)
            return nullptr;
        after = &p;
    }
    if (textBefore < 2 || !after || after->Role != RoleNone || after->IsCD || after->TitleClass == TextClassEmpty)
        return nullptr;
    return after;
}

// IsSimilarName(piece, value, false) for a piece of the folders: the files of a folder compare
// the same folder names with much the same tag values, and the answer depends on the two
// texts alone.
bool similarFolderPiece(const QString &piece, const QString &value)
{
    // Equal texts are settled at once, so they are not kept.
    if (piece == value)
        return IsSimilarName(piece, value, false);
    thread_local RecentAnswers<std::pair<QString, QString>, bool> recent;
    std::pair<QString, QString> question(piece, value);
    if (const bool *similar = recent.find(question))
        return *similar;
    return recent.remember(std::move(question), IsSimilarName(piece, value, false));
}

// nameKindsOf for the tag values and folder names, which the files of a folder share; the
// answers depend on the text alone.
NameKinds sharedNameKindsOf(const QString &text)
{
    thread_local RecentAnswers<QString, NameKinds> recent;
    if (const NameKinds *kinds = recent.find(text))
        return *kinds;
    return recent.remember(text, nameKindsOf(text));
}

} // namespace

void clsMP3File::ParseFileName()
{
    BuildSubsets();
    bVA_Album = false;
    bCompilation = false;
    if (HasTag[1]) {
        bVA_Album = sharedNameKindsOf(ID3v1Tag.Artist).VariousArtists;
        bCompilation = sharedNameKindsOf(ID3v1Tag.Album).Compilation;
    }
    if (HasTag[0] && !bVA_Album) {
        bVA_Album = sharedNameKindsOf(ID3v2Tag.Artist).VariousArtists;
        bCompilation = bCompilation || sharedNameKindsOf(ID3v2Tag.Album).Compilation;
    }
    for (const PathSubset &p : std::as_const(Subsets)) {
        if (bVA_Album && bCompilation)
            break;
        // The pieces of the file name change from file to file.
        const NameKinds kinds = isNamePiece(p) ? nameKindsOf(p.Text) : sharedNameKindsOf(p.Text);
        bVA_Album = bVA_Album || kinds.VariousArtists;
        bCompilation = bCompilation || kinds.Compilation;
    }
    MatchTagValues();
    AssignKnownArtist();
    AssignByPosition();
    // Artist and album read from a folder cut at a hyphen inside a word that nothing
    // confirmed ("Trans-Atlantic Nights") may as well be one album's name.
    if (std::any_of(Subsets.cbegin(), Subsets.cend(), [](const PathSubset &p) {
            return isFolderPiece(p) && p.HyphenDoubt && (p.Role == TagItem::Artist || p.Role == TagItem::Album);
        })) {
        WhyFlags[0] |= 4;
        WhyFlags[1] |= 4;
    }
    // A name cut at a hyphen that only its shape supports ("02 - Self-Esteem" among names all
    // so written): both its artist and its title are doubtful.
    if (std::any_of(Subsets.cbegin(), Subsets.cend(), [](const PathSubset &p) {
            return isNamePiece(p) && p.ShapeDoubt && (p.Role == TagItem::Artist || p.Role == TagItem::Title);
        })) {
        WhyFlags[0] |= 4;
        WhyFlags[2] |= 4;
    }
    // Artist, album or title read from letters guessed for bytes that are not UTF-8: "Êèíî"
    // may have been "Кино" written in another code page.
    for (const int item : {TagItem::Artist, TagItem::Album, TagItem::Title}) {
        const int k = FindSubsetForItem(item);
        if (k >= 0 && Subsets[k].GuessedLetters)
            WhyFlags[size_t(item)] |= 4;
    }
    // After the cut's marks: a shared run marks its artist alone.
    MarkUnconfirmedSharedArtist();
    MarkUnconfirmedHyphenArtist();
    MarkUnconfirmedNumberPiece();
    TrackFromTitle();
    YearFromAlbum();
}

// Whether something outside the folder's own names confirms an artist the names gave: the
// file's tag artist, the folders' artist or the built-in database.
bool clsMP3File::artistConfirmed(const QString &artist) const
{
    const QString tagArtist = BestTagValue(TagItem::Artist);
    if (!numeric::trimBlanks(tagArtist).isEmpty() && IsSameName(artist, tagArtist))
        return true;
    const QString upper = GetFoldersArtist(FolderPath, addedFolders());
    return (!upper.isEmpty() && IsSameName(artist, upper)) || IsKnownArtist(artist, false);
}

// The text the folder's names share, set apart from the titles where no dash of the name ends
// it ("Night Ferry" of "01 Night Ferry Main Title"), is the artist by the names' shape alone:
// unless the tag's artist, the folder above the album (not a container such as "Music") or
// the database names it, the artist is doubtful, as a piece only the names' shape gives.
void clsMP3File::MarkUnconfirmedSharedArtist()
{
    const QString run = GetFolderRunWithoutDash(FolderPath, FileTitle);
    if (run.isEmpty())
        return;
    const int k = FindSubsetForItem(TagItem::Artist);
    if (k < 0 || !isNamePiece(Subsets[k]) || Subsets[k].Text != run)
        return;
    if (artistConfirmed(run))
        return;
    WhyFlags[0] |= 4;
    Subsets[k].ShapeDoubt = true;
}

// A text four names of the folder share before a hyphen inside a word ("The Rolling
// Stones" of "01 - The Rolling Stones-Carol") is the artist by the names' shape alone: unless
// the tag's artist, the folders' artist or the database names it, the artist and the piece
// cut from it (the title, or the album of an album folder "Artist-Album") are doubtful.
void clsMP3File::MarkUnconfirmedHyphenArtist()
{
    const QStringList shared = GetFolderNamesArtists(FolderPath);
    if (shared.isEmpty())
        return;
    const int k = FindSubsetForItem(TagItem::Artist);
    if (k < 0 || Subsets[k].Role != TagItem::Artist)
        return;
    const QString artist = numeric::trimBlanks(Subsets[k].Text);
    if (!std::any_of(shared.cbegin(), shared.cend(),
                     [&artist](const QString &t) { return t.compare(artist, Qt::CaseInsensitive) == 0; }))
        return;
    if (artistConfirmed(artist))
        return;
    // The mark shows on a name's piece only where it says the names' shape gave it.
    const int cut = isNamePiece(Subsets[k]) ? TagItem::Title : TagItem::Album;
    for (const int item : {int(TagItem::Artist), cut}) {
        WhyFlags[size_t(item)] |= 4;
        const int piece = FindSubsetForItem(item);
        if (piece >= 0 && isNamePiece(Subsets[piece]))
            Subsets[piece].ShapeDoubt = true;
    }
}

// A piece of the name that is or begins with a number no shape makes a track ("311 - Amber",
// "50 Cent - In da Club") may as well be a track before a title: the artist or title read from
// it is doubtful unless the tag or the database names it (or, for the artist, the folders).
// So are the track and the title of "99 Red Kites" cut at its number, unless the tag holds them.
void clsMP3File::MarkUnconfirmedNumberPiece()
{
    for (const int item : {int(TagItem::Artist), int(TagItem::Title), int(TagItem::Track)}) {
        const int k = FindSubsetForItem(item);
        if (k < 0 || !isNamePiece(Subsets[k]) || !Subsets[k].NumberDoubt)
            continue;
        const QString text = numeric::trimBlanks(Subsets[k].Text);
        if (item == TagItem::Artist && artistConfirmed(text))
            continue;
        const QString tagValue = numeric::trimBlanks(BestTagValue(item));
        if (item == TagItem::Title && !tagValue.isEmpty() && IsSameName(text, tagValue))
            continue;
        if (item == TagItem::Track && !tagValue.isEmpty())
            continue;
        WhyFlags[size_t(item)] |= 4;
        Subsets[k].ShapeDoubt = true;
    }
}

void clsMP3File::BuildSubsets()
{
    // The folder statistics split the name while counting; the first file object of the name
    // takes that split.
    const QString tagArtist = BestTagValue(TagItem::Artist);
    Subsets = TakeFolderNameSubsets(FolderPath, FileTitle, tagArtist);

    // Pieces that recur in most names of the folder are its artist or album, not a title;
    // unless two pieces of this name resemble each other, which says the name repeats itself.
    bool similarPair = false;
    for (qsizetype a = 0; a < Subsets.size() && !similarPair; ++a) {
        if (Subsets[a].TitleClass != TextClassText)
            continue;
        for (qsizetype b = a + 1; b < Subsets.size(); ++b) {
            if (Subsets[b].TitleClass == TextClassText
                && IsSimilarName(Subsets[a].Text, Subsets[b].Text, false)) {
                similarPair = true;
                break;
            }
        }
    }
    if (!similarPair) {
        // "02 - Variation" where six names of ten hold it and the others "Theme" or
        // "Interlude": taken as the artist, it would leave the name no title.  Where every
        // name holds it, or the database knows it as an artist, it stays the folder's.
        const PathSubset *title = soleTitleAfterTrack(Subsets);
        if (title) {
            const int count = GetFolderSubsetCount(title->Text, FolderPath, 100);
            if (count < 4 || count >= GetFolderFileCount(FolderPath) || IsKnownArtist(title->Text, false))
                title = nullptr;
        }
        for (PathSubset &p : Subsets) {
            if (&p != title && GetFolderSubsetCount(p.Text, FolderPath, 100) >= 4)
                p.IsCD = true;
        }
    }

    const QStringList namesArtists = GetFolderNamesArtists(FolderPath);
    AlbumFolderPieces folders = albumFolderPiecesOf(FolderPath, addedFolders(), false, namesArtists, GetFoldersArtist(FolderPath, addedFolders()));
    // An album folder cut at a hyphen inside a word that nothing confirmed: where the tag or
    // the name gives the folder above as the artist, the hyphen is the album's; where they
    // give the text before a hyphen, the folder is cut there and only there.
    const auto hasDoubt = [](const QList<PathSubset> &level) {
        return std::any_of(level.cbegin(), level.cend(), [](const PathSubset &p) { return p.HyphenDoubt; });
    };
    if (hasDoubt(folders.Album)) {
        const auto givesArtist = [&](const QString &text) {
            if (!numeric::trimBlanks(tagArtist).isEmpty() && IsSimilarName(text, tagArtist, true))
                return true;
            return std::any_of(Subsets.cbegin(), Subsets.cend(), [&text](const PathSubset &p) {
                return isNamePiece(p) && p.ArtistClass == TextClassText && IsSimilarName(text, p.Text, true);
            });
        };
        const QString upper = albumFoldersOf(FolderPath, addedFolders()).Upper;
        QStringList artists = namesArtists;
        if (!numeric::trimBlanks(tagArtist).isEmpty())
            artists << tagArtist;
        for (const PathSubset &p : std::as_const(Subsets)) {
            if (isNamePiece(p) && p.ArtistClass == TextClassText)
                artists << p.Text;
        }
        if (!numeric::trimBlanks(upper).isEmpty() && givesArtist(upper)) {
            folders = albumFolderPiecesOf(FolderPath, addedFolders(), true);
        } else if (AlbumFolderPieces cut = albumFolderPiecesOf(FolderPath, addedFolders(), false, artists); !hasDoubt(cut.Album)) {
            folders = std::move(cut);
        } else if (const auto doubtful = std::find_if(folders.Album.cbegin(), folders.Album.cend(),
                                                      [](const PathSubset &p) { return p.HyphenDoubt; });
                   givesArtist(doubtful->Text)) {
            for (PathSubset &p : folders.Album)
                p.HyphenDoubt = false;
        }
    }
    Subsets.reserve(Subsets.size() + folders.Upper.size() + folders.Album.size());
    Subsets += folders.Upper;
    Subsets += folders.Album;
    Subsets.squeeze();
    markGuessedLetters();
}

void clsMP3File::markGuessedLetters()
{
    if (!pathnames::holdsRawBytes(srcFile))
        return;
    // The letters read for the bytes of the file's name, and of the folders its pieces come
    // from (the album folder, the folder above it, a disc folder), that are not UTF-8.
    const QString name = pathnames::guessedLetters(GetFileTitle(srcFile));
    const QString folder = GetFolderOfPath(srcFile);
    QString folders;
    for (int level = 1; level <= albumFoldersOf(FolderPath, addedFolders()).UpperLevel; ++level)
        folders += pathnames::guessedLetters(GetNthParentFolder(folder, level));
    for (PathSubset &p : Subsets) {
        const QString &guessed = isNamePiece(p) ? name : folders;
        p.GuessedLetters = std::any_of(guessed.cbegin(), guessed.cend(),
                                       [&p](QChar c) { return p.Text.contains(c); });
    }
}

QString clsMP3File::BestTagValue(int item) const
{
    for (int i = 0; i < 2; ++i) {
        if (HasTag[size_t(i)] && !tagValueIsJunk(i, item))
            return GetRecordItem(i == 0 ? ID3v2Tag : ID3v1Tag, item);
    }
    return QString();
}

void clsMP3File::MatchTagValues()
{
    bool artistInFolder = false;
    for (int i = 0; i <= 5; ++i) {
        const QString v = BestTagValue(i);
        if (v.isEmpty())
            continue;
        const bool folderAllowed = i == TagItem::Artist || i == TagItem::Year
            || i == TagItem::DiscNr || (i == TagItem::Album && artistInFolder);
        // The last free piece of the name is kept for the title.
        bool nameAllowed = true;
        if (i != TagItem::Title && !anyWithRole(Subsets, isNamePiece, TagItem::Title)) {
            const auto free = std::count_if(Subsets.begin(), Subsets.end(), [](const PathSubset &p) {
                return isNamePiece(p) && p.Role == RoleNone && p.TitleClass != TextClassEmpty
                    && !p.IsCD;
            });
            nameAllowed = free > 1;
        }
        bool nameDone = !nameAllowed;
        bool folderDone = !folderAllowed;
        for (PathSubset &p : Subsets) {
            if (nameDone && folderDone)
                break;
            if (isNamePiece(p) && !nameDone) {
                if (p.IsCD && (i == TagItem::Title || i == TagItem::Track))
                    continue;
                if (IsSimilarName(p.Text, v, false)) {
                    p.Role = i;
                    nameDone = true;
                }
            } else if (isFolderPiece(p) && !folderDone && similarFolderPiece(p.Text, v)) {
                p.Role = i;
                folderDone = true;
                if (i == TagItem::Artist)
                    artistInFolder = true;
            }
        }
    }
}

void clsMP3File::AssignKnownArtist()
{
    QStringList known;
    // Past two different artists only "more than one" matters.
    for (auto p = Subsets.cbegin(); p != Subsets.cend() && known.size() < 2; ++p) {
        // A text met before in the path was answered then: when known, it or a name like it
        // is in the list already.
        const bool repeated = std::any_of(Subsets.cbegin(), p, [&](const PathSubset &o) {
            return o.Text == p->Text;
        });
        if (repeated || !IsKnownArtist(p->Text, false))
            continue;
        const bool seen = std::any_of(known.begin(), known.end(), [&](const QString &k) {
            return IsSimilarName(k, p->Text, true);
        });
        if (!seen)
            known << p->Text;
    }

    if (known.size() > 1) {
        WhyFlags[0] |= 1;
    } else if (known.size() == 1) {
        const QString &K = known.first();
        const QString tagArtist = BestTagValue(TagItem::Artist);
        const auto differsFromTag = [&]() {
            return !numeric::trimBlanks(tagArtist).isEmpty() && !IsSimilarName(tagArtist, K, true);
        };
        // A piece that resembles K already serves another role: a conflict unless a piece
        // like it holds the artist anyway.
        const auto otherRoleConflict = [&](const PathSubset &piece) {
            if (piece.ArtistClass == TextClassNumber)
                return false;
            for (const PathSubset &o : std::as_const(Subsets)) {
                if (&o != &piece && o.Role == TagItem::Artist && IsSimilarName(piece.Text, o.Text, false))
                    return false;
            }
            return true;
        };
        bool conflict = false;

        const bool folderHasArtist = anyWithRole(Subsets, isFolderPiece, TagItem::Artist);
        for (PathSubset &p : Subsets) {
            if (!isFolderPiece(p) || !IsSimilarName(p.Text, K, true))
                continue;
            if (p.Role == RoleNone) {
                if (!folderHasArtist) {
                    p.Role = TagItem::Artist;
                    conflict = conflict || differsFromTag();
                } else {
                    conflict = true;
                }
            } else if (p.Role != TagItem::Artist) {
                conflict = conflict || otherRoleConflict(p);
            }
            break;
        }

        const bool nameHasArtist = anyWithRole(Subsets, isNamePiece, TagItem::Artist);
        for (PathSubset &p : Subsets) {
            if (!isNamePiece(p) || !IsSimilarName(p.Text, K, true))
                continue;
            if (p.Role == RoleNone) {
                if (nameHasArtist) {
                    conflict = true;
                } else if (!p.IsCD && !anyWithRole(Subsets, isNamePiece, TagItem::Title)
                           && freeTitleCandidates(Subsets) < 2) {
                    // It may be the only title the name has.
                } else {
                    p.Role = TagItem::Artist;
                    conflict = conflict || differsFromTag();
                }
            } else if (p.Role != TagItem::Artist) {
                conflict = conflict || otherRoleConflict(p);
            }
            break;
        }
        if (conflict)
            WhyFlags[0] |= 2;
    }

    // The album of a known artist among the remaining pieces.
    QString a;
    for (const PathSubset &p : std::as_const(Subsets)) {
        if (p.Role == TagItem::Artist) {
            a = numeric::trimBlanks(p.Text);
            break;
        }
    }
    if (a.isEmpty())
        return;
    if (anyWithRole(Subsets, isFolderPiece, TagItem::Artist)
        && !anyWithRole(Subsets, isFolderPiece, TagItem::Album)) {
        for (PathSubset &p : Subsets) {
            if (isFolderPiece(p) && p.Role == RoleNone && IsKnownAlbum(a, p.Text, false)) {
                p.Role = TagItem::Album;
                break;
            }
        }
    }
    if (!anyWithRole(Subsets, isNamePiece, TagItem::Album)) {
        const bool titleTaken = anyWithRole(Subsets, isNamePiece, TagItem::Title);
        const bool spare = freeTitleCandidates(Subsets) > 1;
        for (PathSubset &p : Subsets) {
            if (isNamePiece(p) && p.Role == RoleNone && p.AlbumClass != TextClassEmpty
                && IsKnownAlbum(a, p.Text, false)) {
                if (titleTaken || spare || p.IsCD)
                    p.Role = TagItem::Album;
                break;
            }
        }
    }
}

int clsMP3File::FindFreePiece(int from, int to, int step, int originMask, int context) const
{
    // Text before junk before a number, each the first in walking order: one walk notes the
    // first junk and number piece and returns at the first text piece.
    int firstJunk = -1;
    int firstNumber = -1;
    const int n = int(Subsets.size());
    for (int k = from; step > 0 ? k <= to : k >= to; k += step) {
        if (k < 0 || k >= n)
            continue;
        const PathSubset &p = Subsets[k];
        if (!(p.Source & originMask) || p.Role != RoleNone || (context == ContextTitle && p.IsCD))
            continue;
        const int c = classIn(p, context);
        if (c == TextClassText)
            return k;
        if (c == TextClassJunk && firstJunk < 0)
            firstJunk = k;
        else if (c == TextClassNumber && firstNumber < 0)
            firstNumber = k;
    }
    return firstJunk >= 0 ? firstJunk : firstNumber;
}

int clsMP3File::NthFreeTitlePiece(int k) const
{
    for (int i = 0; i < int(Subsets.size()); ++i) {
        const PathSubset &p = Subsets[i];
        if (isNamePiece(p) && p.Role == RoleNone && !p.IsCD && p.TitleClass == TextClassText
            && k-- == 0)
            return i;
    }
    return -1;
}

void clsMP3File::AssignByPosition()
{
    const int last = int(Subsets.size()) - 1;

    if (!anyWithRole(Subsets, isNamePiece, TagItem::Title)) {
        // Artist and album, where the name still lacks them, come before the title.
        const int m = (anyWithRole(Subsets, isNamePiece, TagItem::Artist) ? 0 : 1)
            + (anyWithRole(Subsets, isNamePiece, TagItem::Album) ? 0 : 1);
        int title = -1;
        if (const PathSubset *afterTrack = titleAfterTrackNumber(Subsets))
            title = int(afterTrack - Subsets.constData());
        for (int k = m; k >= 0 && title < 0; --k)
            title = NthFreeTitlePiece(k);
        if (title < 0)
            title = FindFreePiece(last, 0, -1, 1, ContextTitle);
        if (title < 0) {
            // "1979.mp3" or "05 - 1979.mp3": a year as written is all the title the name has.
            for (int k = 0; k <= last; ++k) {
                const PathSubset &p = Subsets[k];
                if (isNamePiece(p) && p.Role == TagItem::Year && FileTitle.contains(p.Text)) {
                    title = k;
                    break;
                }
            }
        }
        if (title >= 0)
            Subsets[title].Role = TagItem::Title;
    }

    if (!anyWithRole(Subsets, isNamePiece, TagItem::Artist)) {
        // A number is an artist only where the name's shape says so ("311 - Amber"): the
        // "2000" of "12 - Gorillaz-19-2000" is none.
        const int k = FindFreePiece(0, last, 1, 1, ContextArtist);
        if (k >= 0 && Subsets[k].ArtistClass != TextClassNumber)
            Subsets[k].Role = TagItem::Artist;
    }

    if (!anyWithRole(Subsets, isFolderPiece, TagItem::Artist)) {
        bool found = false;
        const auto nameArtist = std::find_if(Subsets.cbegin(), Subsets.cend(), [](const PathSubset &p) {
            return isNamePiece(p) && p.Role == TagItem::Artist;
        });
        if (nameArtist != Subsets.cend()) {
            const QString artist = nameArtist->Text;
            for (PathSubset &p : Subsets) {
                if (p.Source == 4 && p.Role == RoleNone && IsSimilarName(p.Text, artist, false)) {
                    p.Role = TagItem::Artist;
                    found = true;
                    break;
                }
            }
        }
        if (!found) {
            const auto textPieces = std::count_if(Subsets.begin(), Subsets.end(), [](const PathSubset &p) {
                return p.Source == 2 && p.ArtistClass == TextClassText;
            });
            if (textPieces < 2) {
                // Only its place says the folder above the album names the artist.
                const int k = FindFreePiece(0, last, 1, 4, ContextArtist);
                if (k >= 0) {
                    Subsets[k].Role = TagItem::Artist;
                    markJunk(Subsets[k]);
                    WhyFlags[0] |= 4;
                }
            } else {
                const int k = FindFreePiece(0, last, 1, 2, ContextArtist);
                if (k >= 0)
                    Subsets[k].Role = TagItem::Artist;
            }
        }
    }

    if (!anyWithRole(Subsets, isNamePiece, TagItem::Album)) {
        const int k = FindFreePiece(0, last, 1, 1, ContextAlbum);
        if (k >= 0)
            Subsets[k].Role = TagItem::Album;
    }

    if (!anyWithRole(Subsets, isFolderPiece, TagItem::Album)
        && anyWithRole(Subsets, isFolderPiece, TagItem::Artist)) {
        const auto folderArtist = std::find_if(Subsets.cbegin(), Subsets.cend(), [](const PathSubset &p) {
            return isFolderPiece(p) && p.Role == TagItem::Artist;
        });
        int k = FindFreePiece(0, last, 1, 2, ContextAlbum);
        // "Artist/Artist - Album": the album folder repeats the artist before its album.
        if (k >= 0 && IsSimilarName(Subsets[k].Text, folderArtist->Text, false)) {
            const int other = FindFreePiece(k + 1, last, 1, 2, ContextAlbum);
            if (other >= 0 && Subsets[other].AlbumClass == TextClassText)
                k = other;
        }
        if (k >= 0) {
            Subsets[k].Role = TagItem::Album;
            if (folderArtist->ArtistClass == TextClassJunk || folderArtist->ArtistClass == TextClassEmpty) {
                markJunk(Subsets[k]);
                WhyFlags[1] |= 4;
            }
        }
    }
}

void clsMP3File::TrackFromTitle()
{
    if (anyWithRole(Subsets, isNamePiece, TagItem::Track))
        return;
    const int k = FindSubsetForItem(TagItem::Title);
    if (k < 0 || Subsets[k].TitleClass != TextClassJunk)
        return;
    const QString number = numeric::trimBlanks(ExtractTrackNumber(Subsets[k].Text));
    if (number.isEmpty())
        return;
    PathSubset track;
    track.Text = number;
    track.Source = 1;
    track.ArtistClass = track.AlbumClass = track.TitleClass = TextClassNumber;
    track.Role = TagItem::Track;
    track.IsCD = true;
    Subsets.insert(k + 1, track);
}

// "Album (2019)" as an album folder or album piece of the name: the year in brackets is the
// year, not part of the album; otherwise the untagged files of a folder name another album
// than its tagged ones.  Tag values are never cut so.
void clsMP3File::YearFromAlbum()
{
    for (qsizetype k = 0; k < Subsets.size(); ++k) {
        if (Subsets[k].Role != TagItem::Album)
            continue;
        QString year;
        const QString album = SplitTrailingYear(Subsets[k].Text, Subsets[k].Source, year);
        if (year.isEmpty())
            continue;
        PathSubset &p = Subsets[k];
        p.Text = album;
        // A folder album taken by position under a junk artist stays marked as junk.
        if (p.Source == 1 || !(WhyFlags[1] & 4)) {
            p.ArtistClass = ClassifyText(album, ContextArtist);
            p.AlbumClass = ClassifyText(album, ContextAlbum);
            p.TitleClass = ClassifyText(album, ContextTitle);
        }
        PathSubset y;
        y.Text = year;
        y.Source = p.Source;
        y.ArtistClass = y.AlbumClass = y.TitleClass = TextClassNumber;
        y.Role = TagItem::Year;
        Subsets.insert(++k, y);
    }
}

QList<int> clsMP3File::getSubsetFlags() const
{
    QList<int> flags(Subsets.size(), RoleNone);
    for (int item = 0; item <= 5; ++item) {
        const int k = FindSubsetForItem(item);
        if (k >= 0)
            flags[k] = item;
    }
    return flags;
}

void clsMP3File::setSubsetFlags(const QList<int> &newFlags, int newFlagCnt)
{
    const qsizetype n = std::min({qsizetype(newFlagCnt), Subsets.size(), newFlags.size()});
    for (qsizetype i = 0; i < n; ++i)
        Subsets[i].Role = newFlags[i];
}

QStringList clsMP3File::getSubsetCaptions() const
{
    QStringList captions;
    captions.reserve(Subsets.size());
    for (const PathSubset &p : Subsets) {
        if (p.Role == TagItem::Track || p.Role == TagItem::DiscNr)
            captions << FormatTrackNumber(p.Text, TrackNumberForm);
        else
            captions << p.Text;
    }
    return captions;
}
