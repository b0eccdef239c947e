/*
 * Builds byte images of ID3 tags for tests and gathers tagged files made by real tools. Low-level
 * helpers produce size fields, text in the four ID3 encodings, frames for versions 2.2, 2.3 and
 * 2.4, whole tags, unsynchronised data, ID3v1 blocks and filler audio. builderFixtures combines
 * them into named Fixture entries whose tagEnd marks where the tag stops. toolFixtures renders a
 * short MP3 with sox and lame, retags copies of it with external taggers and reads the tag end
 * back from each header. mutagenValues runs a Python script over such files and returns mutagen's
 * reading as one string list per file, for comparison with the program's own record.
 */
#include "tests/support/id3fixtures.h"

#include "tests/support/tempdir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <zlib.h>

namespace id3fixtures {

QByteArray deflated(const QByteArray &bytes)
{
    // compressBound gives the worst-case output size; compress2 then writes the real size back
    // into size, which the resize below uses. A failure is recorded as a test failure, but the
    // buffer is still returned.
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                        reinterpret_cast<const Bytef *>(bytes.constData()), uLong(bytes.size()), 6),
              Z_OK);
    out.resize(qsizetype(size));
    return out;
}

QByteArray be32(quint32 v, bool syncsafe)
{
    QByteArray b(4, '\0');
    // Syncsafe keeps seven bits per byte with the top bit clear: 256 becomes 00 00 02 00, where
    // the plain form is 00 00 01 00. Values of 2^28 or more lose their high bits.
    if (syncsafe) {
        b[0] = char((v >> 21) & 0x7F);
        b[1] = char((v >> 14) & 0x7F);
        b[2] = char((v >> 7) & 0x7F);
        b[3] = char(v & 0x7F);
    } else {
        b[0] = char(v >> 24);
        b[1] = char(v >> 16);
        b[2] = char(v >> 8);
        b[3] = char(v);
    }
    return b;
}

QByteArray encoded(int encoding, const QString &text, bool terminate)
{
    QByteArray out;
    switch (encoding) {
    // Encoding 1 is UTF-16 with a little-endian byte-order mark, written code unit by code unit.
    case 1:
        out = QByteArray("\xFF\xFE", 2);
        for (QChar c : text) {
            out.append(char(c.unicode() & 0xFF));
            out.append(char(c.unicode() >> 8));
        }
        if (terminate)
            out.append(2, '\0');
        return out;
    // Encoding 2 is UTF-16 big-endian with no mark; both UTF-16 forms end in two zero bytes when
    // terminated.
    case 2:
        for (QChar c : text) {
            out.append(char(c.unicode() >> 8));
            out.append(char(c.unicode() & 0xFF));
        }
        if (terminate)
            out.append(2, '\0');
        return out;
    case 3:
        out = text.toUtf8();
        break;
    // Every value other than 1, 2 and 3, 0 included, is written as Latin-1 and takes a single zero
    // terminator, as UTF-8 does.
    default:
        out = text.toLatin1();
        break;
    }
    if (terminate)
        out.append('\0');
    return out;
}

QByteArray textBody(int encoding, const QString &text, bool terminate)
{
    // The first byte of a text frame body is the encoding number itself.
    return char(encoding) + encoded(encoding, text, terminate);
}

QByteArray frame22(const char *id, const QByteArray &body)
{
    const quint32 n = quint32(body.size());
    QByteArray f(id, 3);
    // Version 2.2 frames have a 3-byte id, a 24-bit big-endian size and no flags; a 10-byte body
    // gives 00 00 0A.
    f.append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    return f + body;
}

QByteArray frame23(const char *id, const QByteArray &body, quint8 formatFlags)
{
    QByteArray f(id, 4);
    f += be32(quint32(body.size()), false);
    // The first flag byte (status) is always zero; formatFlags fills the second.
    f.append('\0').append(char(formatFlags));
    return f + body;
}

QByteArray frame24(const char *id, const QByteArray &body, quint8 formatFlags, bool plainSize)
{
    QByteArray f(id, 4);
    // Version 2.4 sizes are syncsafe unless plainSize asks for the plain form some writers
    // produce.
    f += be32(quint32(body.size()), !plainSize);
    f.append('\0').append(char(formatFlags));
    return f + body;
}

QByteArray tag(int version, const QByteArray &frames, quint8 flags, int padding)
{
    QByteArray t("ID3");
    t.append(char(version)).append('\0').append(char(flags));
    // The size counts frames and padding but not the 10-byte header: 40 bytes of frames with 16 of
    // padding store 56.
    t += be32(quint32(frames.size() + padding), true);
    t += frames;
    t.append(padding, '\0');
    return t;
}

QByteArray textFrames23(const QList<QPair<const char *, QString>> &values)
{
    QByteArray frames;
    for (const auto &[id, value] : values) {
        // Empty values produce no frame, so the list can carry optional fields.
        if (!value.isEmpty())
            frames += frame23(id, textBody(1, value));
    }
    return frames;
}

QByteArray unsynchronise(const QByteArray &bytes)
{
    QByteArray out;
    for (char c : bytes) {
        out.append(c);
        // A zero follows every FF, including a final one: FF E0 becomes FF 00 E0.
        if (uchar(c) == 0xFF)
            out.append('\0');
    }
    return out;
}

QByteArray id3v1(const char *title, const char *artist, int track, int genre)
{
    // A 128-byte block: TAG, a 30-byte title field from offset 3, the artist from offset 33, and
    // track and genre in the last two bytes, with the byte before them left zero. The title has to
    // fit in 30 bytes or it runs into the artist field.
    QByteArray t(128, '\0');
    t.replace(0, 3, "TAG");
    t.replace(3, qsizetype(qstrlen(title)), title);
    t.replace(33, qsizetype(qstrlen(artist)), artist);
    t[126] = char(track);
    t[127] = char(genre);
    return t;
}

QByteArray utf16le(QStringView text)
{
    QByteArray out;
    // One UTF-16 code unit per QChar, with no byte-order mark or terminator.
    for (QChar c : text) {
        out += char(c.unicode() & 0xFF);
        out += char(c.unicode() >> 8);
    }
    return out;
}

QByteArray utf16be(QStringView text)
{
    QByteArray out;
    for (QChar c : text) {
        out += char(c.unicode() >> 8);
        out += char(c.unicode() & 0xFF);
    }
    return out;
}

QByteArray latinValues(std::initializer_list<const char *> values)
{
    // Starts with encoding byte 0, joins the values with single zeros and drops the last one:
    // {"a","b"} gives 00 a 00 b, and an empty list gives an empty array.
    QByteArray out(1, '\0');
    for (const char *v : values)
        out += QByteArray(v) + '\0';
    out.chop(1);
    return out;
}

QByteArray commentBody(const char *lang, const char *desc, const char *text)
{
    // Encoding 0, then lang as given (three characters expected), a zero-terminated description
    // and the text without a terminator.
    return QByteArray(1, '\0') + lang + desc + '\0' + text;
}

QByteArray fakeAudio(int bytes)
{
    QByteArray a;
    // Whole 417-byte blocks, each starting with the same four bytes and filled with 0x55, are
    // repeated and then cut to exactly bytes.
    while (a.size() < bytes) {
        QByteArray frame(417, '\x55');
        frame[0] = '\xFF';
        frame[1] = '\xFB';
        frame[2] = '\x90';
        frame[3] = '\x64';
        a += frame;
    }
    return a.left(bytes);
}

namespace {

QByteArray comm(int encoding, const QString &desc, const QString &text, const char *lang = "eng")
{
    // Only the description is terminated; the text runs to the end of the frame.
    return char(encoding) + QByteArray(lang, 3) + encoded(encoding, desc, true) +
           encoded(encoding, text, false);
}

Fixture make(const QString &name, const QByteArray &tagBytes, const QByteArray &rest)
{
    // tagEnd is the size of the leading tag, which is where the audio begins.
    return Fixture{name, tagBytes + rest, tagBytes.size()};
}

} // namespace

QList<Fixture> builderFixtures()
{
    QList<Fixture> list;
    const QByteArray audio = fakeAudio();

    // Version 2.2: three-character ids; CRM, PIC and LNK for collect mode.
    {
        QByteArray f;
        f += frame22("TT2", textBody(0, "Title22"));
        f += frame22("TP1", textBody(1, "Artist22"));
        f += frame22("TAL", textBody(0, "Album22"));
        f += frame22("TYE", textBody(0, "1987"));
        f += frame22("TCO", textBody(0, "(8)"));
        f += frame22("COM", comm(0, "", "Comment22"));
        f += frame22("TRK", textBody(0, "4/9"));
        f += frame22("TPA", textBody(0, "1/1"));
        f += frame22("TCM", textBody(0, "Composer22"));
        f += frame22("TCP", textBody(0, "1"));
        // Raw bodies, kept as they stand, for frames the fixture expects to be collected rather
        // than parsed.
        f += frame22("CRM", QByteArray("owner\0desc\0data", 15));
        f += frame22("PIC", QByteArray("\0JPG\x03pic\0", 9) + QByteArray(20, '\xAB'));
        f += frame22("LNK", QByteArray("TT2http://x.example/", 20));
        f += frame22("XYZ", textBody(0, "unknown"));
        list << make("v22", tag(2, f, 0, 64), audio);
    }
    // Version 2.3, whole tag unsynchronised: FF bytes in text and picture.
    {
        QByteArray f;
        // fromLatin1 keeps FF and E0 as characters, so Latin-1 encoding turns them back into FF
        // bytes that need unsynchronising.
        f += frame23("TIT2", textBody(0, QString::fromLatin1("Y\xFF\xE0-\xFF")));
        f += frame23("TPE1", textBody(1, QString::fromUtf16(u"\u00FF\u00FF Art")));
        f += frame23("APIC", QByteArray("\0image/png\0\x03\0", 13) + QByteArray("\xFF\xE0\xFF\x00\xFF", 5));
        f += frame23("TALB", textBody(0, "AlbumU"));
        // Flag 0x80 marks the whole tag unsynchronised; the header size counts the bytes after
        // unsynchronising.
        list << make("v23-unsync", tag(3, unsynchronise(f), 0x80, 32), audio);
    }
    // Version 2.4, one frame unsynchronised with a data-length indicator.
    {
        const QByteArray body = textBody(1, QString::fromUtf16(u"\u00FF\u00E0 Unsync"));
        // The data-length indicator is the body size before unsynchronising, stored as a syncsafe
        // number ahead of the stored bytes.
        const QByteArray stored = be32(quint32(body.size()), true) + unsynchronise(body);
        QByteArray f;
        // Format flags 0x03 set both the unsynchronisation bit and the data-length-indicator bit.
        f += frame24("TIT2", stored, 0x03);
        f += frame24("TPE1", textBody(3, QString::fromUtf16(u"Ärtist")));
        // Data-length flag only: 9 is the body size, one encoding byte plus eight characters.
        f += frame24("TALB", be32(9, true) + textBody(0, "Album24D"), 0x01);
        list << make("v24-frame-unsync-dli", tag(4, f, 0, 20), audio);
    }
    // Version 2.3 with an extended header (plain size, 6 bytes after the size field).
    {
        // Tag flag 0x40 announces the extended header, here a plain size of 6 followed by six zero
        // bytes.
        const QByteArray ext = be32(6, false) + QByteArray(6, '\0');
        QByteArray f = frame23("TIT2", textBody(0, "ExtTitle")) + frame23("TPE1", textBody(0, "ExtArtist"));
        list << make("v23-extended", tag(3, ext + f, 0x40, 16), audio);
    }
    // Version 2.4 with an extended header (syncsafe size counting itself).
    {
        // The size 6 covers the four size bytes, the flag-byte count of 1 and one zero flag byte.
        const QByteArray ext = be32(6, true) + QByteArray("\x01\x00", 2);
        QByteArray f = frame24("TIT2", textBody(3, "Ext24")) + frame24("TYER", textBody(0, "1990"));
        list << make("v24-extended", tag(4, ext + f, 0x40, 16), audio);
    }
    // Version 2.4 written with plain frame sizes: 256 reads as 128 when taken as syncsafe.
    {
        const QString longTitle = QString(254, u'x');
        // With its terminator the body is 1 + 254 + 1 = 256 bytes, stored plain as 00 00 01 00;
        // read as syncsafe that gives 1 << 7 = 128.
        QByteArray f = frame24("TIT2", textBody(0, longTitle, true), 0, true);
        f += frame24("TPE1", textBody(0, "PlainArtist"), 0, true);
        f += frame24("TALB", textBody(0, "PlainAlbum"), 0, true);
        list << make("v24-plain-size", tag(4, f, 0, 10), audio);
    }
    // A version-2.4 tag appended at the end with its footer, before an ID3v1 tag.
    {
        const QByteArray frames = frame24("TIT2", textBody(3, "Appended")) +
                                  frame24("TPE1", textBody(3, "AppArtist"));
        // Tag flag 0x10 announces a footer; the footer is the header with its first three bytes
        // replaced by 3DI.
        QByteArray t = tag(4, frames, 0x10, 0);
        QByteArray footer = t.left(10);
        footer.replace(0, 3, "3DI");
        const QByteArray v1 = id3v1("V1Title", "V1Artist", 5, 17);
        // The tag follows the audio, so tagEnd is set to the whole size rather than taken from
        // make.
        Fixture fx{"v24-appended-footer", audio + t + footer + v1, 0};
        fx.tagEnd = fx.bytes.size();
        list << fx;
    }
    // A header whose size field is 0.
    list << make("size-zero", QByteArray("ID3\x03\0\0\0\0\0\0", 10), audio);
    // Two version-2.4 tags chained by SEEK; the second is an update tag.
    {
        const QByteArray first = tag(4, frame24("TPE1", textBody(3, "SeekArtist")) +
                                            frame24("TALB", textBody(3, "SeekAlbum")) +
                                            frame24("SEEK", be32(100, false)), 0, 8);
        // Extended-header flag byte 0x40 marks the second tag as an update.
        const QByteArray ext = be32(6, true) + QByteArray("\x01\x40", 2);
        const QByteArray second = tag(4, ext + frame24("TIT2", textBody(3, "UpdateTitle")), 0x40, 8);
        list << make("v24-seek-update", first + QByteArray(100, '\x11') + second, audio);
    }
    // Version 2.3: the frame kinds and flag rules of the text fields.
    {
        QByteArray f;
        f += frame23("TYER", textBody(0, "1999"));
        f += frame23("TDRC", textBody(0, "2001-04-01"));
        f += frame23("TCON", textBody(0, "(RX)"));
        f += frame23("COMM", comm(0, "first", "Comment one"));
        f += frame23("COMM", comm(1, "second", "Comment two"));
        f += frame23("TXXX", textBody(1, "desc", true) + encoded(1, "txxx value", false));
        f += frame23("WXXX", textBody(1, "link", true) + QByteArray("http://w.example/"));
        f += frame23("WOAR", QByteArray("http://artist.example/"));
        f += frame23("TRCK", textBody(2, "07"));
        f += frame23("TPE2", textBody(0, "Band"));
        f += frame23("TENC", QByteArray("\x00", 1) + QByteArray("LAME", 4), 0x80);  // compressed
        f += frame23("TCOP", QByteArray("\x07", 1) + textBody(0, "(C) Grp"), 0x20); // group byte
        f += frame23("USLT", comm(3, "", "line1\nline2"));
        f += frame23("TDRL", textBody(0, "2005-06-07"));
        f += frame23("TOPE", textBody(7, "Enc7"));  // unknown encoding byte: single-byte
        list << make("v23-frames", tag(3, f, 0, 200), audio);
    }
    // Version 2.4: several values in one frame, TDOR, TDRC only.
    {
        QByteArray f;
        // The explicit length of 7 keeps the embedded zero, so the frame holds two values
        // separated by it.
        f += frame24("TPE1", textBody(3, QString::fromUtf16(u"One\0Two", 7)));
        f += frame24("TDRC", textBody(3, "2001-04-01"));
        f += frame24("TDOR", textBody(0, "2003-05-01"));
        f += frame24("TIPL", textBody(0, QString::fromUtf16(u"producer\0P", 10)));
        f += frame24("TCON", textBody(3, "Jazz"));
        f += frame24("TPOS", textBody(3, "2/3"));
        f += frame24("TENC", textBody(3, "Enc"), 0x08);  // compressed: skipped
        list << make("v24-frames", tag(4, f, 0, 100), audio);
    }
    return list;
}

Fixture builderFixture(const QString &name)
{
    // Rebuilds the whole list on every call; an unknown name gives a default Fixture.
    for (const Fixture &f : builderFixtures()) {
        if (f.name == name)
            return f;
    }
    return {};
}

bool haveTools(const QStringList &programs)
{
    for (const QString &p : programs) {
        // Each program is looked up on PATH; an empty list counts as all present.
        if (QStandardPaths::findExecutable(p).isEmpty())
            return false;
    }
    return true;
}

bool run(const QString &program, const QStringList &args, QString *output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // Two minutes at most; a timeout returns false and leaves output untouched.
    if (!p.waitForFinished(120000))
        return false;
    if (output)
        *output = QString::fromUtf8(p.readAll());
    // Merged channels put stderr into output as well; success needs a normal exit with code 0.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString makeAudio(const QString &dir)
{
    if (!haveTools({"sox", "lame"}))
        return QString();
    // dir is joined without a separator, so it has to end in one already.
    const QString wav = dir + "base.wav";
    const QString mp3 = dir + "base.mp3";
    // A base MP3 left by an earlier call in the same dir is reused.
    if (QFile::exists(mp3))
        return mp3;
    // 0.3 seconds of a 440 Hz sine, stereo 16-bit at 44.1 kHz, then encoded at 128 kbit/s.
    if (!run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "0.3", "sine", "440"}) ||
        !run("lame", {"--quiet", "-b", "128", wav, mp3}))
        return QString();
    return mp3;
}

namespace {

struct ToolCase
{
    const char *name;
    const char *program;
    QStringList args;
};

qint64 tagEndOf(const QByteArray &bytes)
{
    if (!bytes.startsWith("ID3") || bytes.size() < 10)
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    // Syncsafe header size plus the 10 header bytes: size bytes 00 00 02 01 give 257 + 10 = 267. A
    // footer is not counted.
    return 10 + ((p[6] << 21) | (p[7] << 14) | (p[8] << 7) | p[9]);
}

} // namespace

QList<Fixture> toolFixtures(const QString &dir, QStringList *missing)
{
    QList<Fixture> list;
    // Without sox or lame no base file exists and the list stays empty.
    const QString base = makeAudio(dir);
    if (base.isEmpty()) {
        if (missing)
            *missing << "sox/lame";
        return list;
    }
    const QString art = QString::fromUtf16(u"Ärtist");
    const QString alb = QString::fromUtf16(u"Albüm \U0001F3B5");
    const QString tit = QString::fromUtf16(u"Tïtle");
    const QString com = QString::fromUtf16(u"Cömment");
    const ToolCase cases[] = {
        {"id3v2-v23-latin1", "id3v2",
         {"-a", "Artist", "-A", "Album", "-t", "Title", "-y", "1999", "-g", "17", "-c",
          "A comment", "-T", "3/12", "--TCOM", "Composer", "--TPOS", "1/2", "--TOPE", "Orig",
          "--TCOP", "Copy", "--TENC", "Enc", "--WXXX", "http://x.example/"}},
        {"mid3v2-v24-utf8", "mid3v2",
         {"-a", art, "-a", "Second", "-A", alb, "-t", tit, "-y", "2001-04-01", "-g", "Rock",
          "-c", "desc:" + com + ":eng", "-T", "3/12", "--TPOS", "1/2", "--TCOM", "Comp",
          "--TOPE", "Orig", "--TCOP", "Copy", "--TENC", "Enc", "--WXXX", "http://x.example/"}},
        {"eyed3-v23-utf16", "eyeD3",
         {"-Q", "--to-v2.3", "--encoding", "utf16", "-a", art, "-A", alb, "-t", tit,
          "--recording-date", "2003", "-G", "Jazz", "-c", com, "-n", "3", "-N", "12", "-d", "1",
          "-D", "2", "--text-frame", "TCOM:Comp", "--text-frame", "TOPE:Orig", "--text-frame",
          "TCOP:Copy", "--text-frame", "TENC:Enc", "--user-url-frame", "desc:http\\://x.example/"}},
        {"eyed3-v24-utf16be", "eyeD3",
         {"-Q", "--to-v2.4", "--encoding", "utf16-be", "-a", art, "-A", alb, "-t", tit,
          "--recording-date", "2004-02-03", "-G", "Blues", "-c", com, "-n", "5", "-d", "2",
          "--text-frame", "TCOM:Comp", "--text-frame", "TENC:Enc"}},
    };
    for (const ToolCase &c : cases) {
        if (!haveTools({c.program})) {
            if (missing)
                *missing << c.program;
            continue;
        }
        const QString path = dir + c.name + ".mp3";
        // Each case starts from a fresh copy of the untagged base.
        QFile::remove(path);
        if (!QFile::copy(base, path))
            continue;
        QString out;
        // The file path is passed as the last argument; on failure the first 300 characters of the
        // tool's output go into missing.
        if (!run(c.program, c.args + QStringList{path}, &out)) {
            if (missing)
                *missing << QString("%1 failed: %2").arg(c.name, out.left(300));
            continue;
        }
        const QByteArray bytes = testsupport::readFile(path);
        // Here the fixture name is the file path, not the case name.
        list << Fixture{path, bytes, tagEndOf(bytes)};
    }
    return list;
}

namespace {

// What mutagen reads, presented the way our record presents it: the first value of a
// frame, the later of two frames, the year from TYER or else TDRC, genre names from TCON,
// the comment without a description when there is one, and the program's CR LF line ends.
const char kMutagenScript[] = R"PY(
import json, sys
from mutagen.id3 import ID3
def fix(s):
    return s.replace('\r', '').replace('\n', '\r\n')
def text(tags, fid):
    frames = tags.getall(fid)
    if not frames or not frames[-1].text:
        return ''
    return fix(str(frames[-1].text[0]))
out = []
for path in sys.argv[1:]:
    try:
        t = ID3(path, translate=False)
    except Exception:
        out.append(None)
        continue
    year = text(t, 'TYER').strip() and text(t, 'TYER') or text(t, 'TDRC')[:4]
    genre = ''
    if t.getall('TCON'):
        g = t.getall('TCON')[-1].genres
        genre = g[0] if g else ''
    plain = [c for c in t.getall('COMM') if not c.desc]
    comm = fix(str(plain[-1].text[0])) if plain and plain[-1].text else text(t, 'COMM')
    wxxx = t.getall('WXXX')
    url = wxxx[-1].url if wxxx else ''
    out.append([text(t, 'TPE1'), text(t, 'TALB'), text(t, 'TIT2'), year, genre, comm,
                text(t, 'TRCK'), text(t, 'TCOP'), text(t, 'TCOM'), text(t, 'TOPE'), url,
                text(t, 'TENC'), text(t, 'TPOS')])
print(json.dumps(out))
)PY";

} // namespace

QList<QStringList> mutagenValues(const QStringList &paths, QString *error)
{
    QList<QStringList> result;
    QProcess p;
    // The script and the paths go on the command line; if mutagen cannot be imported the script
    // exits with an error and its stderr becomes the error text.
    p.start("/usr/bin/python3", QStringList{"-c", kMutagenScript} + paths);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(p.readAllStandardError());
        return result;
    }
    const QJsonArray files = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    // A file mutagen could not read comes back as null and gives an empty list; any other file
    // gives the thirteen values in the script's order.
    for (const auto &f : files) {
        QStringList values;
        for (const auto &v : f.toArray())
            values << v.toString();
        result << values;
    }
    return result;
}

} // namespace id3fixtures
