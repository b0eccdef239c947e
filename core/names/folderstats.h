// How common each name piece is among the files of a folder.  The add job gathers the table
// once per folder before it creates the file objects; the file-name analysis then asks how
// many names share a piece and for the cleaned form of a name.
#pragma once

#include "core/jobcontext.h"
#include "core/names/albumfolders.h"
#include "core/names/namepieces.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct FolderSubset
{
    QString Text;
    int Count = 0;
};

struct FolderStatsEntry
{
    QString Key;                 // the folder, through ReplaceChars flag 1
    QList<FolderSubset> Pieces;  // in the order first seen
    int FileCount = 0;           // ".mp3" files found in the folder
    QStringList Names;           // file titles, through ReplaceChars flag 1
    QStringList CleanNames;      // Names after SeparateCommonText
    // For each name, the text SeparateCommonText set apart where no dash of the name ends it
    // ("Pink Floyd" of "Pink Floyd Money"): only the names' shape parts it from the title.
    QStringList RunsWithoutDash;
    // The texts at least four names have before a hyphen inside a word ("NN - Artist-Title"):
    // the artist an album folder "Artist-Album" may name.  Only the names' shape says so: an
    // artist read from one is doubtful unless something else names it.  A hyphenated word
    // the album folder begins with ("Spider-Man" of "Spider-Man/01 - Spider-Man Main Title")
    // is none.
    QStringList NamesArtists;

    qsizetype PieceCount() const { return Pieces.size(); }

    // Lookups by text: pieces are unique, and a name found twice answers with its first.
    QHash<QString, int> pieceIndex;
    QHash<QString, int> nameIndex;
    // The split of each clean name made while counting, until the file object of that name
    // takes it (TakeFolderNameSubsets) or the add job is done with them; empty once taken.
    QList<QList<PathSubset>> splits;
    // What the folders and the names of the folder say of each name's hyphens and numbers.
    NameSurroundings Surroundings;
};

// Folders with more files than this are counted without setting common text apart.
constexpr int separateCommonTextLimit = 50;

void ResetFolderStats();
// A folder as the table keys it and the file objects name their folder: its letters, each
// byte that is not UTF-8 read as a letter (pathLetters), through ReplaceChars flag 1.  Every
// key is made here, so that the added folder, the folders counted and each file's folder
// compare alike whatever bytes their names hold.
QString FolderStatsKey(const QString &folder);
// Tells the table the paths an add job was given and the folders the user chose, whose files
// they are (none where files were chosen one by one: then the folder holding them all stands
// for the added folder).  No folder above the added folder names an artist.  Until told,
// every folder may.
void SetAddedFolder(const QStringList &paths, const QStringList &chosenFolders = {});
// What the add job last told (SetAddedFolder) knows of its folders: a file object keeps it, so
// that its path reads the same after later jobs.
std::shared_ptr<const AddedFolders> CurrentAddedFolders();
// The artist the folders give the files of a folder by their place (foldersArtistOf), inside
// the folder the user added, by what the add job that listed them knew of their folders.
QString GetFoldersArtist(const QString &folderPath, const AddedFolders &added);
// Adds the folder of a file once; does nothing when its key is already there.  Lists the
// folder through the job (progress, cancel) and drives its second add bar while counting.
void AddFolderStats(const QString &filePath, core::JobContext &job);
// The Count of a piece in a folder; -1 when the folder is unknown, has more than maxFiles
// files, or lacks the piece.
int GetFolderSubsetCount(const QString &pieceText, const QString &folderKey, int maxFiles);
// The number of ".mp3" files of the folder; -1 when the folder is unknown.
int GetFolderFileCount(const QString &folderKey);
// The artists the folder's names share before a hyphen inside a word; empty when the folder
// is unknown.
QStringList GetFolderNamesArtists(const QString &folderKey);
// The text set apart from the name where no dash of its own ends it; "" when none, or when
// the folder or the name is unknown.
QString GetFolderRunWithoutDash(const QString &folderKey, const QString &name);
// The cleaned form of a name of the folder, or the name itself when either is unknown.
QString GetFolderCleanName(const QString &folderKey, const QString &name);
// SplitIntoSubsets(GetFolderCleanName(folderKey, name), 1): the split made while counting,
// handed over once while the year and the noise words it was made with still hold.  A file
// whose tag gives an artist has a name with a hyphen inside a word split again with that
// artist ("05 - Metallica-One").
QList<PathSubset> TakeFolderNameSubsets(const QString &folderKey, const QString &name,
                                        const QString &tagArtist = QString());
// Forgets the splits no file object took.  The add job calls it once it has made its file
// objects: a later database load could change a split's pieces.
void ReleaseFolderSplits();
// The table as gathered (tests, benchmarks).
const QList<FolderStatsEntry> &folderStatsList();

// Sets apart with dashes a stretch of 10 or more characters that at least five other names
// share at the same positions, in the first n names (in place).  artistNames gives the names
// of the artist the folders may name, which tell where a stretch without a dash ends the
// artist's name; it is asked at most once, and only where a cut needs it.  runsWithoutDash,
// when given, receives for each of the n names the text set apart where no dash of the name
// ends it (trimmed), "" for the others.
void SeparateCommonText(QStringList &names, qsizetype n, const std::function<QStringList()> &artistNames = {},
                        QStringList *runsWithoutDash = nullptr);
// Sets to NUL every position of s where t has the same character, except a digit at the
// fifth position or later (track numbers stay apart); only positions both texts have.
void MaskEqualChars(QString &s, const QString &t);
