// What a piece of a file or folder name is worth, and how a name falls into pieces.
#pragma once

#include "core/settings.h"

#include <QList>
#include <QString>

// Result of ClassifyText.
enum TextClass { TextClassText = 0, TextClassNumber = 1, TextClassJunk = 2, TextClassEmpty = 3 };

// Classification contexts; any other value (callers pass -1) is the strict context.
enum { ContextArtist = 0, ContextAlbum = 1, ContextTitle = 2, ContextStrict = -1 };

// Roles of a piece (TagItem codes).
enum { RoleNone = -1, RoleTrack = 3, RoleYear = 4, RoleCD = 5 };

// Origin of a name: 1 the file name, 2 the album folder, 4 the folder above it.
struct PathSubset
{
    QString Text;
    int Source = 0;
    int ArtistClass = TextClassEmpty;
    int AlbumClass = TextClassEmpty;
    int TitleClass = TextClassEmpty;
    int Role = RoleNone;
    bool IsCD = false;
};

int ClassifyText(const QString &text, int context);
int ClassifyText(const QString &text, int context, const QList<NoiseWord> &noiseWords);
bool IsJunkText(const QString &text, int context);
QString SplitLeadingNumber(const QString &text, QString &number);

// True when the "-" at `at` has a letter or digit (of any script) right on both sides, as in
// "Voulez-Vous", "V-2" or "matin-là".
bool IsWordHyphen(QStringView name, qsizetype at);

// What the other levels of a path say of the hyphens of a name.  A hyphen inside a word is
// part of the word wherever the name can be read another way: the name has a separator of
// its own (" - ", a dash beside a blank or a bracket) or a leading number set apart, which
// SplitIntoSubsets sees for itself, or the other levels already give the artist and album,
// which the caller tells it here.  A name with no other structure ("artist-title") is cut at
// its hyphens as any dash.
struct NameSurroundings
{
    bool LevelsGiveArtistAndAlbum = false;
    // Names the other levels give (the folders' artist and album): a hyphen right after one
    // of them still cuts, as in "01-pink floyd-in the flesh" below "Pink Floyd/The Wall/".
    QStringList GivenNames;

    bool operator==(const NameSurroundings &) const = default;
};

// This year by the local clock, as SplitIntoSubsets takes it.
int currentLocalYear();
// currentYear 0 means this year by the clock; tests pass a fixed one.
QList<PathSubset> SplitIntoSubsets(const QString &name, int source, int currentYear = 0);
QList<PathSubset> SplitIntoSubsets(const QString &name, int source, int currentYear,
                                   const QList<NoiseWord> &noiseWords,
                                   const NameSurroundings &surroundings = {});
// SplitIntoSubsets(name, source) for a folder name, reusing the split of a recent call.
QList<PathSubset> SplitFolderName(const QString &name, int source,
                                  const NameSurroundings &surroundings = {});
// The text without a trailing "(YYYY)" or "[YYYY]" whose number the rules of the origin take
// for a year, that year in `year`; the text unchanged and `year` empty otherwise, or when
// nothing would be left before the brackets.
QString SplitTrailingYear(const QString &text, int source, QString &year, int currentYear = 0);
bool HasSubsetRole(const QList<PathSubset> &list, int sourceMask, int role);
