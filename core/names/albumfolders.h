// The levels of a file's path that its name analysis reads: the album folder, the folder above
// it, a disc folder ("CD 2") holding the file, and what those levels say of the hyphens of
// each other's names and of the file names.
#pragma once

#include "core/names/namepieces.h"

#include <QList>
#include <QString>

struct AlbumFolders
{
    QString Upper; // the folder above the album folder
    QString Album; // the album folder
    QString Disc;  // the disc number of a disc folder holding the file, "" when there is none
    int UpperLevel = 2; // how many levels up from the file the upper folder is
};

// For the folder of a file as the file object keeps it (through ReplaceChars flag 1).
const AlbumFolders &albumFoldersOf(const QString &folderPath);

// The pieces of the upper folder (source 4) and of the album folder (source 2, with the disc
// number last), as the name analysis appends them after the file name's pieces.
struct AlbumFolderPieces
{
    QList<PathSubset> Upper;
    QList<PathSubset> Album;
};
// upperIsArtist: the file's name or tag gives the folder above as its artist, which keeps the
// album folder's hyphens inside words as a known artist above it does.  artists: the texts
// the folder's names (or the file's tag) give as the artist; an album folder "Artist-Album"
// of words joined by hyphens alone is cut after one of them or after an artist the database
// knows, and only there.
AlbumFolderPieces albumFolderPiecesOf(const QString &folderPath, bool upperIsArtist = false,
                                      const QStringList &artists = {});

// The hyphen of an album folder's name after which its artist ends: the name holds no
// separator but hyphens inside words ("The Rolling Stones-Get Yer Ya-Ya's Out!"), and the
// text before the hyphen is one of artists (case, blanks and punctuation aside) or an artist
// the database knows; the last such hyphen, the names of artists given taking precedence.
// -1 when there is none.
qsizetype albumFolderArtistHyphen(const QString &name, const QStringList &artists);

// What the folders say of the hyphens of the names of the files they hold; artists as for
// albumFolderPiecesOf.
NameSurroundings fileNameSurroundings(const QString &folderPath, const QStringList &artists = {});

// The artist the folders give a file by their place: the folder above the album folder, where
// that folder lies inside addedFolder (never that folder itself nor one above it; an empty
// addedFolder holds every folder) and is no container ("Music", "Downloads", "Various
// Artists").  Empty when there is none.
QString foldersArtistOf(const QString &folderPath, const QString &addedFolder);
// The album folder or a folder above it is named "Various", "Various Artists", "VA" or
// "Compilations".
bool inVariousArtistsFolder(const QString &folderPath);
