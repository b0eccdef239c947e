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
    // A folder's piece from a cut at a hyphen inside a word that nothing confirmed
    // ("Trans-Atlantic Nights" below a folder no one knows): artist and album read from it
    // are doubtful.
    bool HyphenDoubt = false;
    // A file name's piece of a cut at a hyphen inside a word that only the shape of the
    // folder's names supports ("02 - Self-Esteem" among ten such names): artist and title read
    // from it are doubtful.
    bool ShapeDoubt = false;
    // A piece holding a letter read for a byte that is not UTF-8 (pathnames::guessedLetters):
    // the code page the name was written in is a guess, so what is read from it is doubtful.
    bool GuessedLetters = false;
    // A file name's piece that is or begins with a number no shape makes a track ("311" of
    // "311 - Amber", "50 Cent" of "50 Cent - In da Club"): the artist or title read from it
    // is doubtful unless something outside the names confirms it.
    bool NumberDoubt = false;
};

int ClassifyText(const QString &text, int context);
int ClassifyText(const QString &text, int context, const QList<NoiseWord> &noiseWords);
bool IsJunkText(const QString &text, int context);
// ClassifyText (text, title context) for a title as a tag holds it, the user's own text: a
// number at its end after a word is one of its words ("Disco 2000" is no junk for the noise
// word "disc" and its digits), and digits joined by hyphens are a number ("24-7", "19-2000").
int ClassifyTagTitle(const QString &text);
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
    // "05 - Metallica-One": the last hyphen inside a word of the name's last piece still
    // cuts where the text before it is the artist the file's tag gives; doubtfully, where
    // no folders' artist stands and it is a text that at least four names of the folder have
    // before such a hyphen, or anything, where the folder's names are nearly all of that
    // shape (NumberedArtistHyphenNames).
    QString TagArtist;
    QStringList HyphenArtists;
    bool NumberedArtistHyphenNames = false;
    // Most names of the folder begin "1-01 " or "2.03 ": a disc and a track.
    bool DiscTrackNames = false;
    // What tells an artist's hyphen from a title's in a name without a separator of its own
    // ("Voulez-Vous", "Queen-Bohemian Rhapsody") and in "NN - X-Y": the artist the folders
    // give by their place (foldersArtistOf), a folder of various artists above, the name
    // being the only one of its folder, and nine in ten of the folder's names (at least four)
    // being "X-Y" alone.
    QString FoldersArtist;
    bool VariousArtistsFolder = false;
    bool AloneInFolder = false;
    bool BareArtistHyphenNames = false;
    // More than half the folder's names read artist and title ("A - B", "X-Y"): an "X-Y" name
    // among them is cut as they are, doubtfully.
    bool ArtistTitleNames = false;
    // Most names of the folder are "NN - Artist - Title" whose last piece names no version
    // (namesAreNumberedArtistTitle): a last piece "Stereo" or "Live" is a title there.
    bool NumberedArtistTitleNames = false;
    // No other name of the folder begins with a number (namesAreUnnumbered): "5 Years" among
    // "Soul Love" and "Starman" is a title of its own, not track 5 (one digit only).
    bool UnnumberedNames = false;
    // Most names of the folder end in a version piece (namesEndInVersions): a last piece
    // "Edit" or "Remix" is read as theirs, doubtfully unless the folders' artist is
    // another than the name's.
    bool VersionNames = false;
    // The texts two names or more of the folder have between their number and their last
    // piece (sharedNameMiddles): "Joy Division" of "01 - Joy Division - Digital" and "02 - Joy
    // Division - Warsaw" is an artist, and "Digital" a title.
    QStringList SharedMiddles;
    // Most names of the folder open with numbers that run in sequence
    // (namesOpenWithNumbersInSequence): "1 Porch Light" beside "2 Long Table" is track 1, as
    // "101 - Intro" beside "102", "201" is disc 1, track 1.  Elsewhere a leading number without
    // a leading zero is one of its piece's words ("50 Cent", "311 - Amber").
    bool NumbersInSequence = false;

    bool operator==(const NameSurroundings &) const = default;
};

// The hyphens inside words of the last piece of a name (after its last separator, or after
// its leading number where it has none), each with the text before it in that piece:
// "07 - Jay-Z-Izzo" gives "Jay" and "Jay-Z".  Numbered: the name is a leading number and
// that one piece ("NN - X-Y").
struct ArtistHyphens
{
    QList<qsizetype> At;
    QStringList Before;
    bool Numbered = false;
    // The name has no separator and no leading number, and its dashes are all hyphens inside
    // words ("Voulez-Vous", "Queen-Bohemian Rhapsody"): At and Before hold every one of them.
    bool Bare = false;
};
ArtistHyphens artistHyphensOf(const QString &name);
// The folder's names without a separator or leading number that have a hyphen inside a word
// are so many (at least four names, nine in ten of them, with three different texts before
// their hyphens) that the shape is the folder's.
bool namesAreBareArtistHyphens(const QStringList &names);
// The folder's names of the "NN - X-Y" shape are so many (at least four names, nine in ten
// of them, with three different X) that their hyphens part an artist from a title: a mix.
bool namesAreNumberedArtistHyphens(const QStringList &names);
// The texts at least four of the names have before a hyphen of artistHyphensOf.
QStringList sharedHyphenArtists(const QStringList &names);
// The name begins with a disc digit 1..9, '-' or '.', two track digits, then a blank, a
// dash or its end ("1-01 Title", "2.03").
bool isDiscTrackName(QStringView name);
// Most of the names are isDiscTrackName.
bool namesAreDiscTrack(const QStringList &names);
// The name without download junk at its end: a text in brackets that names a web site
// ("[www.example]", "(site.com)") and a bit rate ("192kbps", "320 kbps", "VBR").
QString withoutDownloadJunk(const QString &name);

// The text names a version of a recording and nothing else: version words (Remaster(ed),
// Digital, Version, Mix, Edit, Remix, Live, Mono, Stereo, Demo, Acoustic, ...) and years
// only, two words at least or one and a year ("Radio Edit", "Remastered 2011", "2003
// Digital Remaster"), or one of the words that are hardly ever a title ("Remastered",
// "Remaster", "Instrumental", "Live", "Demo", "Acoustic", "Unplugged"), or "Live" at, in or
// from a place, with or without a year ("Live in Tokyo 1985").
bool isVersionText(QStringView text);
// "01 - One of These Days - 2011 Remaster" as "01 - One of These Days (2011 Remaster)": a
// last piece that only names a version (isVersionText) after a track number and one text
// piece, or after an artist's piece and a title's ("Artist - Title - Extended Mix", "01
// Artist - Title - Original Mix"), joins the piece before it in brackets.  eitherReading:
// the folder's other names end in version pieces, and a single version word that is as
// often a title ("Edit", "Remix") is read as theirs.  Any other name unchanged.
QString withVersionInBrackets(const QString &name, bool eitherReading = false);
// The piece between the leading number and the last piece of "NN - X - Y" or "NN X - Y";
// "" for any other name.
QString numberedNameMiddle(const QString &name);
// The numberedNameMiddle texts two names or more share (case aside), names whose last piece
// is a version (isVersionText) left out.
QStringList sharedNameMiddles(const QStringList &names);
// More than half of the names end in a version piece that withVersionInBrackets joins, or
// in a version word that is as often a title ("Mono") which half of the names end in.
bool namesEndInVersions(const QStringList &names);
// The name is a track number, an artist and a title ("01 - Pavement - Stereo"), its last
// piece no version piece.
bool isNumberedArtistTitle(const QString &name);
// More than half of the names are isNumberedArtistTitle: their last pieces are titles, and no
// version joins them.
bool namesAreNumberedArtistTitle(const QStringList &names);
// At least three names, of which at most one begins with a digit.
bool namesAreUnnumbered(const QStringList &names);
// More than half of the names (at least two) open with a number, and at least half of those
// numbers have a neighbour (one less or one more) among them.
bool namesOpenWithNumbersInSequence(const QStringList &names);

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
