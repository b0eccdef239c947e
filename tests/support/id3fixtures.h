// MP3 files with ID3 tags for tests: a small byte builder for what no tool writes, and
// fixtures made by the real taggers (id3v2, mid3v2, eyeD3) on audio made by sox and lame.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>

namespace id3fixtures {

// --- byte builder -------------------------------------------------------------------
QByteArray be32(quint32 value, bool syncsafe);
// Encoding byte + text (+ terminator): 0 Windows-1252, 1 UTF-16 LE with BOM, 2 UTF-16 BE,
// 3 UTF-8.
QByteArray textBody(int encoding, const QString &text, bool terminate = false);
QByteArray encoded(int encoding, const QString &text, bool terminate);
QByteArray frame22(const char *id, const QByteArray &body);
QByteArray frame23(const char *id, const QByteArray &body, quint8 formatFlags = 0);
// plainSize writes the size the way some broken writers do in version-2.4 tags.
QByteArray frame24(const char *id, const QByteArray &body, quint8 formatFlags = 0,
                   bool plainSize = false);
// Header + frames + padding zero bytes.  flags is the header's flag byte.
QByteArray tag(int version, const QByteArray &frames, quint8 flags = 0, int padding = 0);
// Version-2.3 text frames in UTF-16, the form every reader and tool reads: one per value
// that is not empty, in the order given.
QByteArray textFrames23(const QList<QPair<const char *, QString>> &values);
// The text's UTF-16 code units without a byte-order mark, little- or big-endian.
QByteArray utf16le(QStringView text);
QByteArray utf16be(QStringView text);
// A text frame's body in Windows-1252 holding several values, separated by zero bytes.
QByteArray latinValues(std::initializer_list<const char *> values);
// A COMM or USLT body in Windows-1252: language, description and text.
// The bytes deflated as a zlib stream, as a compressed frame holds them.
QByteArray deflated(const QByteArray &bytes);

QByteArray commentBody(const char *lang, const char *desc, const char *text);
// Inserts 00 after every FF (undone by any reader).
QByteArray unsynchronise(const QByteArray &bytes);
// A 128-byte ID3v1.1 tag.
QByteArray id3v1(const char *title, const char *artist, int track = 0, int genre = 255);
// Bytes that look like a few MPEG frames.
QByteArray fakeAudio(int bytes = 2000);

struct Fixture
{
    QString name;
    QByteArray bytes;
    // Where the interesting tag bytes end (prefix cuts up to here matter).
    qint64 tagEnd = 0;
};
// Every builder-made case: version 2.2, whole-tag and frame unsynchronisation, data-length
// indicator, extended headers, the plain-size bug, a tag appended with a footer, size 0,
// SEEK chains, update tags.
QList<Fixture> builderFixtures();
Fixture builderFixture(const QString &name);

// --- real tools ---------------------------------------------------------------------
// True when every program named is on the PATH.
bool haveTools(const QStringList &programs);
// Runs a program; true when it exits with 0.
bool run(const QString &program, const QStringList &args, QString *output = nullptr);
// A short MP3 made by sox and lame into dir; empty when the tools are missing.
QString makeAudio(const QString &dir);
// Tagged copies of makeAudio's file, one per tool and mode (name -> path); the tools that
// are missing are left out.
QList<Fixture> toolFixtures(const QString &dir, QStringList *missing = nullptr);

// The 13 values mutagen reads from each file (in TagRecord storage order), as our engine
// would present them; empty list when mutagen is missing.  Keyed by path.
QList<QStringList> mutagenValues(const QStringList &paths, QString *error = nullptr);

} // namespace id3fixtures
