// When two names are the same: a common-substring percentage on simplified texts, the
// name-specific rules on top of it, and finding a file's track in a looked-up album.
#pragma once

#include "core/names/albumrecord.h"
#include "core/tags/tagrecord.h"

#include <QString>
#include <QStringView>

// Kinds of lookup source passed to GetAlbumTrackTag.
namespace LookupKind {
enum : int { Cddb = 1, MusicBrainz = 2, BuiltIn = 3 };
}

// Names are compared by their first SimilarityPrefix UTF-16 units.  Real names are far
// shorter; the matching table grows with the product of the two lengths, and one tag value
// of 75,000 characters must not hold the add job for minutes.
inline constexpr qsizetype SimilarityPrefix = 256;

// Percentage 0-100 (Ratcliff/Obershelp) of SimplifyText(a) and SimplifyText(b), each name
// cut to its first SimilarityPrefix units.
int GetSimilarity(const QString &a, const QString &b);

// Characters the two texts have in common: the longest common run (earliest in a, then in
// b), plus the same count on the parts right and left of it.  Ranges are 0-based and
// inclusive; an empty or inverted range counts 0.
int CountCommonChars(QStringView a, QStringView b, qsizetype aFirst, qsizetype aLast,
                     qsizetype bFirst, qsizetype bLast);

// The threshold IsSimilarName applies for names of longer length L.
int similarityThreshold(qsizetype longerLength, bool strict);

// Names longer than SimilarityPrefix units are compared by that prefix.  Names that differ in
// a number (NamesDifferInNumber) are never similar.
bool IsSimilarName(const QString &a, const QString &b, bool strict);
// IsSimilarName(a, b, true) for two comparison keys (SimplifyText(name, false)), which hold
// only what none of its steps changes; the database compares its keys with it.
bool IsSimilarKey(QStringView a, QStringView b);

// The letters and digits of a name in every script, case and accents folded, without blanks
// and punctuation, "&" read as "and", a leading "The" left out and an article written behind a
// comma ("Beatles, The", "Ärzte, Die") put in front: "AC/DC" gives "acdc", "Sigur Rós"
// "sigurros", "Кино" "кино".  Two names whose keys are equal are the same name.
QString NameKey(const QString &name);
// True when two names are the same on all their letters, in any script: their NameKeys are
// equal.  Names without a letter or digit are the same only where they read alike.
bool IsSameName(const QString &a, const QString &b);

// True when the two names hold other numbers: runs of digits ("1" is "01") and Roman numerals
// from II to XX standing as words ("IV" is "4"), outside brackets, a four-digit year aside.
// Such names are neither the same nor similar.
bool NamesDifferInNumber(const QString &a, const QString &b);

// How a name found in a source stands to the file's own: the same (IsSameName), related
// (similar, or equal but for a number: another release of the family), or another name.
enum class NameRelation { Same, Related, Other };
NameRelation RelationOfNames(const QString &found, const QString &own);

// The 1-based number of the album's track that the file is, or 0.  Where the file's title
// names several tracks alike ("Intro" twice), the one of the file's own number trackNo wins;
// where that number is none of them, numberSure becomes false and the first is returned (its
// title is the file's, its number is not known).
int FindAlbumTrack(const AlbumRecord &album, const QString &title, int trackNo);
int FindAlbumTrack(const AlbumRecord &album, const QString &title, int trackNo, bool &numberSure);

// The file's tag from an album; empty when no track was found.  For a single from
// MusicBrainz or the built-in database with MarkSingles on, the album's own Album text
// becomes "(single)", so later files taken from the same record see it too.  Where the track
// number is not sure (FindAlbumTrack), the tag has a title and no track, so the file keeps
// its own number, or shows that it has none.
// For a release of several media, discNo (1-based; 0 when the file's disc is not known) picks
// the medium whose tracks the file's title and number are matched with; with no known disc
// only a title names a track, since a number alone names one on each medium.  The track
// number given is the track's number on its medium.  A record of one medium (a CDDB record is
// one disc) may be another disc of the file's set: for a file of a second or later disc only
// a title names a track there too.
// A release whose name is only related to the file's (album.Related) gives values not sure
// (NotSure), unless the file's own title, case and blanks aside, is one of its track titles.
TagRecord GetAlbumTrackTag(AlbumRecord &album, const QString &title, int trackNo, int kind,
                           int discNo = 0);
