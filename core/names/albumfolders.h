// The levels of a file's path that its name analysis reads: the album folder, the folder above
// it, a disc folder ("CD 2") holding the file, and what those levels say of the hyphens of
// each other's names and of the file names.
#pragma once

#include "core/names/namepieces.h"
#include "core/names/numbershapes.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

struct AlbumFolders
{
    QString Upper; // the folder above the album folder
    QString Album; // the album folder
    QString Disc;  // the disc number of a disc folder holding the file, "" when there is none
    int UpperLevel = 2; // how many levels up from the file the upper folder is
};

// What an add job knows of the folders it was given, as folder keys (through ReplaceChars
// flag 1, ending in '/').
struct AddedFolders
{
    // The folders the user chose (the main window's folder chooser, the bench's DIR).
    QStringList Chosen;
    // For files no chosen folder holds (files or a playlist chosen one by one): the folder
    // holding them all.  "" holds every folder.
    QString Common;
    // The folders two levels above an album folder of the job: they hold artist folders
    // ("Rock" of "Rock/Foals/Holy Fire/").
    QSet<QString> ArtistHolders;
    // The folders above a mix of the job (an album folder whose names give three artists or
    // more): such a folder gathers, it names no artist.
    QSet<QString> MixHolders;
    // The folders named by a bare number that are discs of the album above them: among the
    // folders beside them on disk, those that hold audio files are bare numbers in sequence
    // ("White Album (1968)/1/", "2/" beside "Scans/").  Any other bare number is an album
    // ("Adele/21/").  Each file object keeps the facts of its own add job, so a later job's
    // folders never change how its path reads.
    QSet<QString> BareDiscFolders;

    // The added folder of a folder: the deepest chosen folder holding it, else Common.
    QString addedFolderOf(const QString &folderPath) const;
};
// For the folder of a file as the file object keeps it (through ReplaceChars flag 1).  The
// folder holding the file is a disc of the album above it where its name has the shape of a
// disc folder (isDiscFolderName: "CD 2", "Disc 2 - Name"), or is a bare number the add job
// found a disc (added.BareDiscFolders).
const AlbumFolders &albumFoldersOf(const QString &folderPath, const AddedFolders &added);

// The pieces of the upper folder (source 4) and of the album folder (source 2, its year where
// it stood, albumFolderYear, and the disc number last), as the name analysis appends them
// after the file name's pieces.
struct AlbumFolderPieces
{
    QList<PathSubset> Upper;
    QList<PathSubset> Album;
};
// upperIsArtist: the file's name or tag gives the folder above as its artist, which keeps the
// album folder's hyphens inside words as a known artist above it does.  artists: the texts
// the folder's names (or the file's tag) give as the artist; an album folder "Artist-Album"
// of words joined by hyphens alone is cut after one of them or after an artist the database
// knows, and only there.  foldersArtist: the artist the folders give by their place
// (foldersArtistOf); where there is one, the album folder is the album, whole, unless it
// begins with that artist ("Radiohead/Radiohead-OK Computer"): "The Ferris Wheels/Twenty-One
// Candles" is no album of "Twenty".
AlbumFolderPieces albumFolderPiecesOf(const QString &folderPath, const AddedFolders &added,
                                      bool upperIsArtist = false, const QStringList &artists = {},
                                      const QString &foldersArtist = QString());

// An album folder's name without a disc in brackets at its end ("Big Record (Disc 2)",
// "Big Record [CD 2]"), that disc's number in `disc`; the name unchanged and `disc` empty
// where it has none.
QString withoutDiscInBrackets(const QString &name, QString &disc);

// The hyphen of an album folder's name after which its artist ends: the name holds no
// separator but hyphens inside words ("The Rolling Stones-Get Yer Ya-Ya's Out!"), and the
// text before the hyphen is one of artists (case, blanks and punctuation aside) or an artist
// the database knows; the last such hyphen, the names of artists given taking precedence.
// -1 when there is none.
qsizetype albumFolderArtistHyphen(const QString &name, const QStringList &artists);

// What the folders say of the hyphens of the names of the files they hold; artists and
// foldersArtist as for albumFolderPiecesOf.
NameSurroundings fileNameSurroundings(const QString &folderPath, const AddedFolders &added,
                                      const QStringList &artists = {}, const QString &foldersArtist = QString());

// The folder above the album folder of a folder path (ending in '/'), as albumFoldersOf
// reads the levels; "" where the path has no such level.
QString upperFolderOf(const QString &folderPath, const AddedFolders &added);
// The folder two levels above the album folder of a folder path (ending in '/'); "" where
// the path has no such level.
QString artistHolderOf(const QString &folderPath, const AddedFolders &added);

// The artist the folders give a file by their place: the folder above the album folder, where
// that folder is the chosen added folder or lies inside the added folder (never a folder above
// it; an empty added folder holds every folder) and is no container.  That folder names no
// artist where it holds mixes (MixHolders), nor, for names that give their own artists, where
// it holds artist folders (ArtistHolders); where it holds only album folders, it is their
// artist.  A container, in that place only, is a
// folder named with the words of isContainerName, or a genre of the genre table where it holds
// artist folders or mixes (namesCarryArtists: the album folder's names give their own
// artists).  Empty when there is none.
QString foldersArtistOf(const QString &folderPath, const AddedFolders &added, bool namesCarryArtists = false);
// A folder that gathers music rather than naming an artist: its name is made of the words
// "Music", "MP3", "Audio", "Downloads", "Incoming", "Various", "Various Artists", "VA",
// "Compilation(s)", "Soundtrack(s)", "OST", "Mix(es)", "Mixtape(s)", "DJ", "Sampler",
// "Singles", "Playlist(s)", "Hits", "Charts", "Top", "Best", "Misc", "Unsorted", "New", of years,
// decades and spans ("2019", "80s", "1990s", "2010-2019").
bool isContainerName(const QString &name);
// A name made of a year, a decade or a span alone ("1349", "1990s", "'80s", "2010-2019"): a
// container only where the folder gathers artists (foldersArtistOf).
bool isPeriodName(const QString &name);
// The album folder or a folder above it is named "Various", "Various Artists", "VA" or
// "Compilations".
bool inVariousArtistsFolder(const QString &folderPath, const AddedFolders &added);
