// Tags with more than the program shows (several values, a track's total, descriptions of a
// comment and a URL) made by mutagen, and every frame of a file as mutagen reads it: the
// judge of what a rewrite keeps.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <string>

namespace mutagenframes {

// Puts the same tag before the audio of each file, in version 2.3 or 2.4 (mutagen joins the
// several values with "/" in version 2.3): TIT2 "Title", TALB "Album", TPE1 "artist one" and
// "Artist Two", TCON "Rock" and "Jazz", TRCK "1/7", a COMM "deu" "Notiz" "Hallo" and a WXXX
// "Home" "http://x.example/".  False with the reason when mutagen is missing or fails.
bool tagFiles(const QStringList &paths, int version, QString *error = nullptr);

// Per file: "version" and, per frame id, what mutagen reads: "TPE1" etc. as lists of texts,
// "genres", "COMM" as [lang, desc, text...] lists, "WXXX" as [desc, url] lists, "TXXX" as
// [desc, text...] lists.  Empty when mutagen is missing or fails.
QList<QJsonObject> readFrames(const QStringList &paths, QString *error = nullptr);

// Per file: {"version": major version, "frames": {mutagen's key of each frame: its values}},
// the values being lists of texts: a text frame's texts (TXXX too), a TCON's genres, a COMM's
// or USLT's text, a URL, or for any other frame the MD5 of what mutagen reads.  Empty when
// mutagen is missing or fails.
QList<QJsonObject> readEveryFrame(const QStringList &paths, QString *error = nullptr);

// Per file: {"frames": {mutagen's key of each frame: the MD5 of what mutagen reads}, "values":
// {"TIT2", "TPE1", "TALB": the frame's texts, an empty list where there is none}}.  Empty
// when mutagen is missing or fails.
QList<QJsonObject> frameDigests(const QStringList &paths, QString *error = nullptr);

// The "frames" of a frameDigests result less those the tag job's record writes
// (TagRecordToID3v2 sets title, artist, album, track, year, genre, comment, copyright,
// composer, original artist, URL, encoder and disc, and no other): the frames a rewrite must
// keep as they read.
QJsonObject keptFrames(const QJsonObject &digests);

// What differs between two readEveryFrame results for the frames of `before` not named in
// `skip` (keys whose first four letters are there): a line per frame, empty when they read
// the same.  In a version-2.3 `after`, or with joined (after a 2.3 write, which a 2.4 one does
// not split again), several values count as joined with "/", as mutagen writes them in 2.3;
// a genre named twice counts once.
// alsoRight: per key, values that are right as well (what a frame holds where mutagen
// misreads it, or cannot read it at all).
QStringList framesThatDiffer(const QJsonObject &before, const QJsonObject &after,
                             const QStringList &skip = {}, bool joined = false,
                             const QJsonObject &alsoRight = {});

// Puts a version-2.4 tag before a copy of the audio file at each path: every frame kind that
// has a text encoding byte, its texts in the encoding given per path (3 UTF-8, 2 UTF-16BE):
// TIT2, TPE1, TPE2 (two values), TSOP, three TXXX (one "CATALOGNUMBER" "MC-1", one of two
// values), WXXX, two COMM, USLT, SYLT, APIC, GEOB, USER, OWNE, COMR, TIPL, TMCL, two CHAP
// (a title, a user text and a picture inside one) and a CTOC with a title.  Letters outside
// Latin-1 in most, plain ASCII in some.  False with the reason when mutagen is missing or
// fails.
bool tagEveryEncodedFrame(const QStringList &paths, const QList<int> &encodings,
                          const QString &audio, QString *error = nullptr);

// Per file: {"version": major version, "frames": {mutagen's key of each frame (COMR: its id):
// every field but the encoding}}, binary data as its MD5, several texts joined with "/" (as
// version 2.3 holds them), the frames inside a chapter the same way.  Empty when mutagen is
// missing or fails.
QList<QJsonObject> readFrameFields(const QStringList &paths, QString *error = nullptr);

// The frames of a version-2.3 tag at the start of the bytes (inside chapters and tables of
// contents too) whose text encoding byte is neither 0 nor 1, as "ID=byte"; "not 2.3" when
// the tag is of another version, "cut" where a frame runs past the tag.
QStringList strayV23Encodings(const QByteArray &file);

// The MD5 of what follows the ID3v2 tag at the start of the bytes.
QByteArray audioDigest(const QByteArray &file);

// A value as compact JSON, for messages that show what mutagen read.
std::string json(const QJsonValue &v);

// A JSON list of the texts, as mutagen's lists are compared.
QJsonArray texts(std::initializer_list<const char *> items);

} // namespace mutagenframes
