// Tags we write, judged by the well-known readers: mutagen, TagLib and eyeD3 read back the
// same 13 values as our reader, frames we did not rewrite come through unchanged, and the
// audio is bit for bit the same.
#include "core/tags/id3v2reader.h"
#include "core/tags/id3v2writer.h"

#include "support/id3fixtures.h"
#include "support/tempdir.h"
#include "tests/support/tagtools.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
namespace fx = id3fixtures;

// Old tags as the tools write them (mutagen for 2.3 and 2.4), with frames we never write.
const char kMakeSources[] = R"PY(
import sys
from mutagen.id3 import (ID3, TIT2, TPE1, TALB, TYER, TDRC, TDOR, TORY, TCON, COMM, TXXX,
    TPE2, IPLS, TIPL, USLT, PRIV, UFID, POPM, WOAR, APIC, TSOP, Encoding)
v23, v24pic, v24bare = sys.argv[1:4]
t = ID3()
t.add(TIT2(encoding=1, text='Old title'))
t.add(TPE1(encoding=0, text='Old artist'))
t.add(TALB(encoding=1, text='Old album'))
t.add(TYER(encoding=0, text='1999'))
t.add(TCON(encoding=0, text='Jazz'))
t.add(COMM(encoding=1, lang='eng', desc='a', text='one'))
t.add(COMM(encoding=0, lang='deu', desc='b', text='two'))
t.add(TXXX(encoding=1, desc='Key', text='Value'))
t.add(TPE2(encoding=1, text='Band \u00e9'))
t.add(TORY(encoding=0, text='1998'))
t.add(IPLS(encoding=0, people=[['producer', 'P']]))
t.add(USLT(encoding=1, lang='eng', desc='', text='la la'))
t.add(PRIV(owner='owner', data=b'\x00\x01\x02'))
t.add(UFID(owner='http://id', data=b'abc'))
t.add(POPM(email='me@x', rating=128, count=3))
t.add(WOAR(url='http://artist.example'))
t.save(v23, v2_version=3)
def v24(path, picture, padding):
    t = ID3()
    t.add(TIT2(encoding=3, text='Old \u2603'))
    t.add(TPE1(encoding=3, text='Old artist'))
    t.add(TDRC(encoding=3, text='2001-04-01'))
    t.add(TDOR(encoding=3, text='2003-05-01'))
    t.add(TCON(encoding=3, text='Jazz'))
    t.add(COMM(encoding=3, lang='eng', desc='', text='old comment'))
    t.add(TXXX(encoding=3, desc='One', text='1'))
    t.add(TXXX(encoding=1, desc='Two', text='2'))
    t.add(TPE2(encoding=3, text='Band'))
    t.add(TIPL(encoding=3, people=[['mix', 'M']]))
    t.add(TSOP(encoding=3, text='Sort'))
    t.add(PRIV(owner='owner', data=b'\xff\x00\xff'))
    if picture:
        t.add(APIC(encoding=3, mime='image/png', type=3, desc='cover',
                   data=bytes(range(256)) * 40))
    t.save(path, v2_version=4, padding=lambda info: padding)
v24(v24pic, True, 500)
v24(v24bare, False, 0)
)PY";

// What each reader gives for the 13 values, and every frame's key and digest (mutagen).
const char kReadAll[] = R"PY(
import sys, json, hashlib, logging
logging.disable(logging.CRITICAL)
from mutagen.id3 import ID3
import eyed3
eyed3.log.setLevel(logging.CRITICAL)
import re
# A frame as mutagen reads it, its text encoding aside: a version-2.3 tag holds its texts
# in the two encodings it knows, whatever the frame came in.
def shown(f):
    return re.sub(r'encoding=<Encoding\.\w+: \d>', 'encoding=?', repr(f))
def first(t, fid):
    f = t.getall(fid)
    return str(f[0].text[0]) if f and f[0].text else ''
out = []
from mutagen.id3 import ID3NoHeaderError
for p in sys.argv[1:]:
    try:
        t = ID3(p)
    except ID3NoHeaderError:
        t = ID3()
    comm = '|'.join(str(c.text[0]) for c in t.getall('COMM') if c.text and not c.desc)
    wxxx = t.getall('WXXX')
    tcon = t.getall('TCON')
    m = [first(t, 'TPE1'), first(t, 'TALB'), first(t, 'TIT2'), first(t, 'TDRC')[:4],
         tcon[0].genres[0] if tcon and tcon[0].genres else '', comm, first(t, 'TRCK'),
         first(t, 'TCOP'), first(t, 'TCOM'), first(t, 'TOPE'), wxxx[0].url if wxxx else '',
         first(t, 'TENC'), first(t, 'TPOS')]
    frames = {}
    for f in t.values():
        frames[f.HashKey] = hashlib.md5(shown(f).encode()).hexdigest()
    a = eyed3.load(p)
    e = a.tag if a else None
    def fs(fid):
        fr = e.frame_set.get(fid) if e else None
        return str(fr[0].text) if fr else ''
    ey = []
    if e:
        date = e.recording_date
        ey = [e.artist or '', e.album or '', e.title or '', str(date)[:4] if date else '',
              e.genre.name if e.genre else '',
              '|'.join(c.text for c in e.comments if not c.description),
              fs(b'TRCK'), fs(b'TCOP'), e.composer or '', fs(b'TOPE'),
              e.user_url_frames[0].url if len(e.user_url_frames) else '',
              e.encoded_by or '', fs(b'TPOS')]
    out.append({'mutagen': m, 'eyed3': ey, 'frames': frames,
                'tdor': first(t, 'TDOR')})
print(json.dumps(out))
)PY";

// Frames the writer owns: every value the record carries.
const QStringList kRewritten = {"TPE1", "TALB", "TIT2", "TYER", "TDRC", "TCON", "COMM",
                                "TRCK", "TCOP", "TCOM", "TOPE", "WXXX", "TENC", "TPOS"};

// The test counts a frame as rewritten by the first four characters of its mutagen key, so
// "COMM:iTunNORM:eng" counts as COMM and is never checked for being kept unchanged, while
// "TXXX:Key" gives "TXXX", which is not in the list, so it must come through unchanged.
bool rewritten(const QString &key)
{
    return kRewritten.contains(key.left(4));
}

// The record is built so that several values fall outside ASCII, and the title's euro sign falls
// outside Latin-1 too. The readers can only give the title back if the writer picks an encoding
// that holds it, even when utf16 is false. Track and disc are kept as "3/12" and "1/2" text, and
// every reader must return them that way.
TagRecord thirteen()
{
    TagRecord r;
    r.Artist = QStringLiteral("Zo\u00eb & the \u201cBand\u201d");
    r.Album = QStringLiteral("\u00c6ther");
    r.Title = QStringLiteral("Caf\u00e9 \u20ac");
    r.Year = QStringLiteral("2004");
    r.Genre = QStringLiteral("Rock");
    r.Comment = QStringLiteral("A comment");
    r.Track = QStringLiteral("3/12");
    r.Copyright = QStringLiteral("2004 Label");
    r.Composer = QStringLiteral("Composer \u00df");
    r.OrigArtist = QStringLiteral("Orig");
    r.URL = QStringLiteral("http://example.com/a");
    r.Encoder = QStringLiteral("Enc");
    r.DiscNr = QStringLiteral("1/2");
    return r;
}

// The order here is the contract with the 13-entry lists built in kReadAll for mutagen and eyeD3
// and with fromTaglib below. Change one and all three must change with it, or every comparison
// fails.
QStringList asList(const TagRecord &r)
{
    return {r.Artist, r.Album,    r.Title,      r.Year, r.Genre,   r.Comment, r.Track,
            r.Copyright, r.Composer, r.OrigArtist, r.URL, r.Encoder, r.DiscNr};
}

// A missing key gives an empty array and so an empty string. A non-string entry becomes an empty
// field. The '|' join lets one EXPECT_EQ compare all 13 values and print them together when they
// differ.
std::string jsonList(const QJsonValue &v)
{
    QStringList out;
    for (const auto &x : v.toArray())
        out << x.toString();
    return out.join(u'|').toStdString();
}

std::string joined(const QStringList &l)
{
    return l.join(u'|').toStdString();
}

// A version-2.4 tag written without padding, given a footer.
QByteArray withFooter(const QByteArray &file)
{
    // The footer goes at the offset GetID3v2Size reports, which is where the tag ends. The source
    // was saved by mutagen with zero padding, so the footer follows the last frame directly, as
    // version 2.4 allows no padding beside a footer.
    const int64_t size = GetID3v2Size(MemoryByteSource(file), 0, false);
    QByteArray out = file;
    // Byte 5 is the header's flag byte, and 0x10 is the 2.4 footer-present bit.
    out[5] = char(out[5] | 0x10);
    // The footer is taken as a copy of the header after the flag is set, so it carries the same
    // version, flags and size bytes. Only its three-byte identifier differs.
    QByteArray footer = out.left(10);
    footer.replace(0, 3, "3DI");
    out.insert(size, footer);
    return out;
}

QByteArray versionTwoTwoTag()
{
    // This is a 2.2 PIC body: encoding 0, a three-letter image format, picture type 3, the
    // description "c" with its terminating zero, then 300 bytes of data. The explicit length of 7
    // keeps the embedded zeros.
    const QByteArray pic = QByteArray("\x00" "PNG\x03" "c\x00", 7) + QByteArray(300, 'p');
    // Version 2.2 uses three-letter frame ids. The COM body is 9 bytes: encoding 0, "eng",
    // description "d" with its zero, and text "c22". Because it has a description, kReadAll's
    // comment field does not pick it up.
    return fx::tag(2, fx::frame22("TT2", fx::textBody(0, "Old 22"))
                          + fx::frame22("TP1", fx::textBody(1, "Old artist"))
                          + fx::frame22("TYE", fx::textBody(0, "1997"))
                          + fx::frame22("TP2", fx::textBody(0, "Band 22"))
                          + fx::frame22("COM", QByteArray("\x00" "eng" "d\x00" "c22", 9))
                          + fx::frame22("PIC", pic));
}

// Every combination of source tag, written version and text encoding is read back by our reader,
// mutagen, eyeD3 and a TagLib helper. Each must see the same 13 values, the frames that were not
// rewritten must be unchanged, and the audio digest must match the source's. The test skips when a
// tool or the Python interpreter is missing.
TEST(ID3v2Oracles, EveryReaderReadsWhatWeWrite)
{
    REQUIRE_TOOL("lame");
    REQUIRE_TOOL("sox");
    REQUIRE_TOOL("ffmpeg");
    if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "needs /usr/bin/python3 with mutagen and eyed3";
    // The helper's "dump" output is parsed below as KEY=value lines.
    const QString taglib = QStringLiteral(VERBENO_BIN_DIR "/taglib-tagger");
    if (!tagtools::haveTool(taglib))
        GTEST_SKIP() << "taglib-tagger was not built (needs libtag1-dev)";

    TempDir dir;
    const QString wav = tagtools::makeWav(dir.path(), QStringLiteral("s.wav"), 2, 44100, 2);
    const QString base = tagtools::lameEncode(wav, dir.file(QStringLiteral("base.mp3")),
                                              {"-b", "128"});
    // An empty path means the encode failed, and every source below is built on this audio.
    ASSERT_FALSE(base.isEmpty());
    // These are the plain MP3 bytes. They are used as-is for the untagged source and behind the
    // hand-built 2.2 tag.
    const QByteArray audio = readFile(base);

    // The five kinds of file we start from.
    const QString v23 = dir.file(QStringLiteral("src-v23.mp3"));
    const QString v24pic = dir.file(QStringLiteral("src-v24pic.mp3"));
    const QString v24bare = dir.file(QStringLiteral("bare.mp3"));
    // The Python script saves its tags into existing files, so the three targets must hold the
    // audio before it runs.
    for (const QString &p : {v23, v24pic, v24bare})
        QFile::copy(base, p);
    // The script takes its paths in this order: 2.3 first, then 2.4 with a picture and 500 bytes
    // of padding, then 2.4 bare with no padding.
    const auto made = tagtools::python(QString::fromUtf8(kMakeSources), {v23, v24pic, v24bare});
    ASSERT_TRUE(made.ok()) << made.err.constData();
    const QString none = dir.file(QStringLiteral("src-none.mp3"));
    const QString v22 = dir.file(QStringLiteral("src-v22.mp3"));
    const QString v24footer = dir.file(QStringLiteral("src-v24footer.mp3"));
    writeFile(none, audio);
    writeFile(v22, versionTwoTwoTag() + audio);
    // The footer source has to be derived from the zero-padding file written above, so it can only
    // be built after the script has run.
    writeFile(v24footer, withFooter(readFile(v24bare)));
    // A source's index here is its index in the Python results, because sources are passed before
    // outputs at 247. sourceOf relies on this.
    const QStringList sources = {none, v22, v23, v24pic, v24footer};

    const TagRecord want = thirteen();
    QStringList outputs;
    QList<int> sourceOf, versionOf;
    // Five sources times two versions times two encodings give 20 outputs. sourceOf and versionOf
    // grow in step with outputs, so entry i of each describes the same file.
    for (int s = 0; s < sources.size(); ++s) {
        for (int version : {ID3v2WriteVersion::V23, ID3v2WriteVersion::V24}) {
            for (bool utf16 : {false, true}) {
                // A name such as "out-2-24-u.mp3" marks the third source (2.3) written as 2.4 with
                // UTF-16 text.
                const QString out = dir.file(QStringLiteral("out-%1-%2-%3.mp3")
                                                 .arg(s)
                                                 .arg(version ? "24" : "23")
                                                 .arg(utf16 ? "u" : "s"));
                QFile::copy(sources[s], out);
                // The write goes over the copy, so the source's other frames and audio are there
                // for the writer to keep.
                ASSERT_TRUE(WriteID3v2(out, TagRecordToID3v2(want), version, false, utf16, false))
                    << out.toStdString();
                outputs << out;
                sourceOf << s;
                versionOf << version;
            }
        }
    }

    // A single Python run reads every file: the first sources.size() results are the sources and
    // the rest are the outputs in order. Its frame digests are taken with the text encoding masked
    // out, so a frame re-encoded for 2.3 still matches.
    const auto read = tagtools::python(QString::fromUtf8(kReadAll), sources + outputs);
    ASSERT_TRUE(read.ok()) << read.err.constData();
    const QJsonArray results = QJsonDocument::fromJson(read.out).array();
    // There must be exactly one JSON object per path, or the index arithmetic below would pair the
    // wrong files.
    ASSERT_EQ(results.size(), sources.size() + outputs.size());

    QList<QByteArray> sourceDigests;
    for (const QString &s : sources) {
        sourceDigests << tagtools::audioDigest(s);
        // An empty digest means the audio could not be read, and the audio check at the end would
        // then compare nothing.
        ASSERT_FALSE(sourceDigests.last().isEmpty()) << s.toStdString();
    }

    // This gives the expected line, e.g. "Zoë & the “Band”|Æther|Café €|2004|Rock|…|1/2", which
    // every reader's 13 values must equal.
    const std::string wanted = joined(asList(want));
    for (int i = 0; i < outputs.size(); ++i) {
        const QString &out = outputs[i];
        SCOPED_TRACE(out.toStdString());
        ID3v2Record ours;
        int version = 0;
        // The version reported is the major number, so V24 must read back as 4 and V23 as 3.
        ASSERT_TRUE(ReadID3v2(out, ours, &version));
        EXPECT_EQ(version, versionOf[i] == ID3v2WriteVersion::V24 ? 4 : 3);
        EXPECT_EQ(joined(asList(ID3v2ToTagRecord(ours))), wanted) << "our reader";

        const QJsonObject r = results[sources.size() + i].toObject();
        // mutagen's year is the first four characters of TDRC, and its genre is the first parsed
        // genre, so "Rock" matches however TCON stores it. Only comments without a description are
        // joined.
        EXPECT_EQ(jsonList(r.value("mutagen")), wanted) << "mutagen";
        EXPECT_EQ(jsonList(r.value("eyed3")), wanted) << "eyeD3";

        const auto t = tagtools::run(taglib, {QStringLiteral("dump"), out});
        ASSERT_TRUE(t.ok());
        QMap<QString, QString> tl;
        // SkipEmptyParts drops the empty piece after the final newline. section() splits at the
        // first '=' only, so a value that contains '=' is kept whole.
        for (const QString &line : QString::fromUtf8(t.out).split(u'\n', Qt::SkipEmptyParts))
            tl.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
        // YEAR and GENRE are the helper's own keys. The others are frame ids.
        const QStringList fromTaglib = {tl["TPE1"], tl["TALB"], tl["TIT2"], tl["YEAR"],
                                        tl["GENRE"], tl["COMM"], tl["TRCK"], tl["TCOP"],
                                        tl["TCOM"], tl["TOPE"], tl["WXXX"], tl["TENC"],
                                        tl["TPOS"]};
        EXPECT_EQ(joined(fromTaglib), wanted) << "TagLib";

        // Frames we did not rewrite: as they were (TDOR is cut to its year in 2.3).
        const QJsonObject before = results[sourceOf[i]].toObject().value("frames").toObject();
        const QJsonObject after = r.value("frames").toObject();
        for (auto it = before.begin(); it != before.end(); ++it) {
            if (rewritten(it.key()))
                continue;
            // A 2.3 tag keeps only the year of the original release date, so "2003-05-01" from the
            // 2.4 sources must read back as "2003".
            if (it.key() == QStringLiteral("TDOR") && versionOf[i] == ID3v2WriteVersion::V23) {
                EXPECT_EQ(r.value("tdor").toString(),
                          results[sourceOf[i]].toObject().value("tdor").toString().left(4));
                continue;
            }
            EXPECT_EQ(after.value(it.key()).toString(), it.value().toString())
                << "frame " << it.key().toStdString();
        }
        // The converse check: the writer may add only frames it owns. Any other key present after
        // the write must already have been in the source.
        for (auto it = after.begin(); it != after.end(); ++it)
            EXPECT_TRUE(rewritten(it.key()) || before.contains(it.key()))
                << "new frame " << it.key().toStdString();

        // The tag rewrite must leave the audio alone, so its digest must equal the source's even
        // though the tag size changed.
        EXPECT_EQ(tagtools::audioDigest(out), sourceDigests[sourceOf[i]]) << "audio";
    }
}

// kReadAll's result for each path; empty, with the reason, when it could not run.
QJsonArray readAll(const QStringList &paths, std::string &problem)
{
    // On failure the result is empty and problem holds the script's stderr. On success problem is
    // left as it was, so callers should pass it in empty.
    const auto read = tagtools::python(QString::fromUtf8(kReadAll), paths);
    if (!read.ok()) {
        problem = read.err.toStdString();
        return {};
    }
    return QJsonDocument::fromJson(read.out).array();
}

// A copy of source at out with the record written over its tag.
bool copyAndWrite(const QString &source, const QString &out, const TagRecord &record, int version)
{
    // QFile::copy does not overwrite an existing file, and the && means the write only runs on a
    // fresh copy. Text is written without UTF-16.
    return QFile::copy(source, out)
           && WriteID3v2(out, TagRecordToID3v2(record), version, false, false, false);
}

// Frames squeezed with zlib, which old taggers wrote (covers above all), or unsynchronised:
// a new title must leave every other frame as mutagen reads it from the old tag.
TEST(ID3v2Oracles, CompressedAndUnsynchronisedFramesSurviveARewrite)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "needs /usr/bin/python3 with mutagen";
    // The picture has 0xFF at every multiple of 251 and i % 7 elsewhere, e.g. i = 251 gives 0xFF
    // followed by 252 % 7 = 0. An 0xFF followed by 0x00 is a pair that unsynchronisation must
    // escape, so the unsynchronised forms below really differ from the plain ones.
    QByteArray picture;
    for (int i = 0; i < 5000; ++i)
        picture.append(char(i % 251 == 0 ? 0xFF : i % 7));
    // The APIC body is 18 bytes: encoding 0, "image/png" and its zero, picture type 3, then
    // "cover" and its zero, followed by the picture.
    const QByteArray apic = QByteArray("\0image/png\0\x03" "cover\0", 18) + picture;
    // Encoding 1 is UTF-16, whose description ends in two zero bytes rather than one.
    const QByteArray txxx = fx::textBody(1, QStringLiteral("Key")) + QByteArray(2, '\0')
                            + fx::encoded(1, QStringLiteral("Value"), false);
    // USLT body: encoding 3, "eng", an empty description ending in a zero, then the lyrics.
    const QByteArray uslt = QByteArray("\x03" "eng\0", 5) + "la la la";
    // COMM body: encoding 0, "eng", description "d", then the text.
    const QByteArray comm = QByteArray("\0engd\0", 6) + "comment";
    const QByteArray priv = QByteArray("owner\0\x01\x02", 8);
    // qCompress puts a four-byte big-endian uncompressed length before the zlib stream, which is
    // exactly the 2.3 layout of a compressed frame, so its output is stored unchanged with the
    // 0x80 compression flag.
    const auto zip23 = [](const QByteArray &body) { return qCompress(body); };
    // Version 2.4 wants a syncsafe data-length indicator instead, so Qt's own length prefix is cut
    // off and a syncsafe one is put in front.
    const auto zip24 = [](const QByteArray &body) {
        return fx::be32(quint32(body.size()), true) + qCompress(body).mid(4);
    };
    // The third argument to fx::tag is the header flag byte, which is 0 here and 0x80
    // (unsynchronised) for unsync23.
    const QByteArray v23 = fx::tag(3, fx::frame23("TIT2", fx::textBody(0, "Old"))
                                          + fx::frame23("APIC", zip23(apic), 0x80)
                                          + fx::frame23("TXXX", zip23(txxx), 0x80)
                                          + fx::frame23("USLT", zip23(uslt), 0x80)
                                          + fx::frame23("COMM", zip23(comm), 0x80)
                                          + fx::frame23("PRIV", priv), 0, 100);
    // Version 2.4 with the data-length indicator, and without it, as the flag needs but old
    // taggers left out; the picture comes first, as it is stored.
    const auto squeezed24 = [&](const QByteArray &picture, auto zip, quint8 flags) {
        // In 2.4 frame flags, 0x08 is compression, 0x02 unsynchronisation and 0x01 the data-length
        // indicator. The callers pass 0x09 for compressed with an indicator and 0x08 for
        // compressed without one.
        return fx::tag(4, fx::frame24("TIT2", fx::textBody(3, "Old")) + picture
                              + fx::frame24("TXXX", zip(txxx), flags)
                              + fx::frame24("USLT", zip(uslt), flags)
                              + fx::frame24("COMM", zip(comm), flags)
                              + fx::frame24("PRIV", priv), 0, 100);
    };
    // Here the picture is compressed, then unsynchronised, and flagged 0x0B (compression,
    // unsynchronisation and indicator), so a reader must undo both steps in the reverse order.
    const QByteArray v24 =
        squeezed24(fx::frame24("APIC", fx::unsynchronise(zip24(apic)), 0x0B), zip24, 0x09);
    // This is the bare zlib stream without a length of any kind, as stored by the taggers that
    // left the indicator out.
    const auto zipBare = [](const QByteArray &body) { return qCompress(body).mid(4); };
    const QByteArray v24bare = squeezed24(fx::frame24("APIC", zipBare(apic), 0x08), zipBare, 0x08);
    // The same frames stored plain but unsynchronised: the whole tag (2.3), each frame
    // (2.4, with and without a data-length indicator), and the 2.4 tag flag.
    const QByteArray plain23 = fx::frame23("TIT2", fx::textBody(0, "Old"))
                               + fx::frame23("APIC", apic) + fx::frame23("TXXX", txxx)
                               + fx::frame23("USLT", uslt) + fx::frame23("COMM", comm)
                               + fx::frame23("PRIV", priv);
    // Here the whole frame area is unsynchronised at once, as header flag 0x80 means in 2.3.
    const QByteArray unsync23 = fx::tag(3, fx::unsynchronise(plain23), 0x80, 100);
    // The indicator holds the size before unsynchronisation. The flags argument only marks what
    // was done, and every body except the title's is unsynchronised whatever it says.
    const auto frames24 = [&](quint8 flags, bool dli) {
        QByteArray out = fx::frame24("TIT2", fx::textBody(3, "Old"));
        for (const auto &[id, body] : {std::pair{"APIC", apic}, std::pair{"TXXX", txxx},
                                       std::pair{"USLT", uslt}, std::pair{"COMM", comm},
                                       std::pair{"PRIV", priv}}) {
            const QByteArray stored = (dli ? fx::be32(quint32(body.size()), true) : QByteArray())
                                      + fx::unsynchronise(body);
            out += fx::frame24(id, stored, flags);
        }
        return out;
    };
    const QByteArray frameUnsync24 = fx::tag(4, frames24(0x02, false), 0, 100);
    const QByteArray frameUnsyncDli24 = fx::tag(4, frames24(0x03, true), 0, 100);
    // Frame flags are 0, but the bodies are unsynchronised and header flag 0x80 declares that for
    // the whole 2.4 tag.
    const QByteArray tagUnsync24 = fx::tag(4, frames24(0, false), 0x80, 100);
    const QList<std::pair<const char *, QByteArray>> kinds = {
        {"v23", v23},           {"v24", v24},           {"v24-zlib-no-dli", v24bare},
        {"v23-unsync", unsync23}, {"v24-frame-unsync", frameUnsync24},
        {"v24-frame-unsync-dli", frameUnsyncDli24}, {"v24-tag-unsync", tagUnsync24}};
    TempDir dir;
    QStringList sources, outputs;
    // Each source yields two outputs, so output i comes from source i / 2.
    for (const auto &[name, bytes] : kinds) {
        sources << dir.file(QString::fromLatin1(name) + ".mp3");
        ASSERT_TRUE(writeFile(sources.last(), bytes + fx::fakeAudio()));
        for (int version : {ID3v2WriteVersion::V23, ID3v2WriteVersion::V24}) {
            outputs << dir.file(QStringLiteral("%1-to-%2.mp3").arg(name).arg(version));
            TagRecord r;
            r.Title = QStringLiteral("New");
            ASSERT_TRUE(copyAndWrite(sources.last(), outputs.last(), r, version));
        }
    }
    std::string problem;
    const QJsonArray results = readAll(sources + outputs, problem);
    // The read script imports eyed3 as well as mutagen, so a missing module of either kind skips
    // rather than fails.
    if (problem.find("No module named") != std::string::npos)
        GTEST_SKIP() << "needs mutagen and eyed3: " << problem;
    ASSERT_EQ(results.size(), sources.size() + outputs.size()) << problem;
    for (int i = 0; i < outputs.size(); ++i) {
        SCOPED_TRACE(outputs[i].toStdString());
        // For example, output 5 maps to source 2, the 2.4 tag compressed without an indicator.
        const QJsonObject before = results[i / 2].toObject().value("frames").toObject();
        const QJsonObject after = results[sources.size() + i].toObject().value("frames").toObject();
        // There are six frames: the title, picture, TXXX, USLT, COMM and PRIV. All six must be
        // readable in the source, which proves that each stored form built above is one mutagen
        // accepts.
        EXPECT_EQ(before.size(), 6);
        EXPECT_EQ(after.size(), before.size());
        for (auto it = before.begin(); it != before.end(); ++it) {
            if (it.key() == QStringLiteral("TIT2"))
                continue;
            EXPECT_EQ(after.value(it.key()).toString(), it.value().toString())
                << "frame " << it.key().toStdString();
        }
        // With the artist and album empty and the title "New", the first three fields join to "" +
        // "|" + "" + "|" + "New" + "|", which is the six characters compared.
        EXPECT_EQ(jsonList(results[sources.size() + i].toObject().value("mutagen")).substr(0, 6),
                  "||New|");
    }
}

// A frame with both flag bytes as given; the size is syncsafe in version 2.4.
QByteArray flaggedFrame(int version, const char *id, const QByteArray &body, quint8 status,
                        quint8 format)
{
    // The frame header is ten bytes: the id, the body size, the status flag byte and the format
    // flag byte. The size covers everything in body, including any group, encryption or length
    // bytes put before the payload.
    QByteArray f(id, 4);
    f += fx::be32(quint32(body.size()), version == 4);
    f.append(char(status)).append(char(format));
    return f + body;
}

// Every frame as mutagen sees it, and the raw bytes of those it cannot read (encrypted).
const char kReadRaw[] = R"PY(
import sys, json, hashlib
from mutagen.id3 import ID3
import re
# A frame as mutagen reads it, its text encoding aside: a version-2.3 tag holds its texts
# in the two encodings it knows, whatever the frame came in.
def shown(f):
    return re.sub(r'encoding=<Encoding\.\w+: \d>', 'encoding=?', repr(f))
out = []
for p in sys.argv[1:]:
    t = ID3(p)
    frames = {f.HashKey: hashlib.md5(shown(f).encode()).hexdigest() for f in t.values()}
    out.append({'frames': frames, 'unknown': [u.hex() for u in t.unknown_frames]})
print(json.dumps(out))
)PY";

// Frames whose flags change their bytes (encrypted, grouped) or mark their state (read-only,
// file alter) survive a rewrite byte for byte, their flags moved to the layout of the
// version written; a frame marked to be discarded when the tag is altered goes; and an
// encrypted frame the version written cannot describe makes the write fail, the file as it
// was.
TEST(ID3v2Oracles, FlaggedFramesSurviveARewrite)
{
    // The secret holds 0xFF 0x00 and 0xFF 0xE0, both pairs that unsynchronisation escapes, so the
    // unsynchronised 2.4 source form is longer than the plain one the writer must produce.
    const QByteArray secret("\x80" "secret\xff\x00\xff\xe0" "data", 13);
    const QByteArray opaque("opaque\xff", 7);
    const QByteArray owned("\x07" "owner\0data", 11);
    const QByteArray ufid("http://id\0abc", 13);
    const QByteArray gone("gone\0x", 6);
    const QByteArray hidden("\x80hidden");
    // This is encryption method byte 0x80 followed by a syncsafe indicator of 7, the length of
    // "payload". With format 0x05 (encryption plus indicator) the frame is encrypted but not
    // compressed.
    const QByteArray dli = QByteArray("\x80", 1) + fx::be32(7, true) + "payload";
    // Per version: the encrypted PRIV, the grouped, compressed and encrypted TXXX, the
    // grouped PRIV, the read-only UFID kept when the file changes, an encrypted title, and
    // the PRIV to discard.
    const auto frames = [&](int v, bool stored) {
        const bool v4 = v == 4;
        // The same bytes are laid out in each version's order. In 2.4 (flags 0x4D: grouping,
        // compression, encryption, indicator) they are group 0x05, method 0x81, then a syncsafe
        // 100. In 2.3 (flags 0xE0: compression, encryption, grouping) they are a plain 100, method
        // 0x81, then group 0x05. The writer has to reorder them when it changes version.
        const QByteArray txxx = v4 ? QByteArray("\x05\x81", 2) + fx::be32(100, true) + opaque
                                   : fx::be32(100, false) + QByteArray("\x81\x05", 2) + opaque;
        // stored true builds the source frames and false builds the expected output. For a 2.4
        // source the encrypted PRIV is stored unsynchronised with 0x06, but it is expected back
        // plain with 0x04. The UFID status flags are 0x30 in 2.4 and 0x60 in 2.3, marking file
        // alter preservation and read-only.
        QList<QByteArray> out = {
            stored && v4 ? flaggedFrame(4, "PRIV", fx::unsynchronise(secret), 0, 0x06)
                         : flaggedFrame(v, "PRIV", secret, 0, v4 ? 0x04 : 0x40),
            flaggedFrame(v, "TXXX", txxx, 0, v4 ? 0x4D : 0xE0),
            flaggedFrame(v, "PRIV", owned, 0, v4 ? 0x40 : 0x20),
            flaggedFrame(v, "UFID", ufid, v4 ? 0x30 : 0x60, 0),
        };
        // A title never read goes all the same when a new title is written: a tag holds one.
        if (stored)
            out << flaggedFrame(v, "TIT2", hidden, 0, v4 ? 0x04 : 0x40)
                << flaggedFrame(v, "PRIV", gone, v4 ? 0x40 : 0x80, 0);
        // The last PRIV carries the tag alter preservation bit (0x40 in 2.4, 0x80 in 2.3), which
        // asks for it to be discarded when the tag is altered, so it is absent from the expected
        // lists.
        return out;
    };
    const QByteArray title23 = fx::frame23("TIT2", fx::textBody(0, "Old"));
    const QByteArray title24 = fx::frame24("TIT2", fx::textBody(3, "Old"));
    const struct {
        const char *name;
        QByteArray tag;
        QList<QByteArray> expected23;  // empty: the write fails
        QList<QByteArray> expected24;
    } cases[] = {
        {"v23", fx::tag(3, title23 + frames(3, true).join(), 0, 50), frames(3, false),
         frames(4, false)},
        {"v24", fx::tag(4, title24 + frames(4, true).join(), 0, 50), frames(3, false),
         frames(4, false)},
        // A data-length indicator on a frame that is not compressed has no place in 2.3.
        {"v24-dli", fx::tag(4, title24 + flaggedFrame(4, "PRIV", dli, 0, 0x05), 0, 50), {},
         {flaggedFrame(4, "PRIV", dli, 0, 0x05)}},
    };
    TempDir dir;
    QStringList sources, outputs;
    QList<QByteArray> expected;
    for (const auto &c : cases) {
        sources << dir.file(QString::fromLatin1(c.name) + ".mp3");
        const QByteArray original = c.tag + fx::fakeAudio();
        ASSERT_TRUE(writeFile(sources.last(), original));
        for (int version : {ID3v2WriteVersion::V23, ID3v2WriteVersion::V24}) {
            SCOPED_TRACE(std::string(c.name) + " to version " + std::to_string(version));
            const QString out = dir.file(QStringLiteral("%1-to-%2.mp3").arg(c.name).arg(version));
            const QList<QByteArray> &want = version == ID3v2WriteVersion::V23 ? c.expected23
                                                                              : c.expected24;
            TagRecord r;
            r.Title = QStringLiteral("New");
            ASSERT_TRUE(QFile::copy(sources.last(), out));
            const bool written = WriteID3v2(out, TagRecordToID3v2(r), version, false, false, false);
            // The write must fail without touching the file, so the bytes must be exactly those
            // written before the copy.
            if (want.isEmpty()) {
                EXPECT_FALSE(written);
                EXPECT_EQ(readFile(out), original);
                continue;
            }
            ASSERT_TRUE(written);
            const QByteArray bytes = readFile(out);
            // Each frame must appear whole, with its header, size and flags in the layout of the
            // version written, not just with the same payload.
            for (const QByteArray &frame : want)
                EXPECT_TRUE(bytes.contains(frame)) << "missing " << frame.toHex().toStdString();
            EXPECT_FALSE(bytes.contains(gone));
            EXPECT_FALSE(bytes.contains(hidden));
            // Only successful writes are recorded, so the "source version" string keeps each
            // output tied to its source. For example, v24-dli appears once, for V24.
            outputs << out;
            expected << QByteArray::number(qsizetype(sources.size() - 1)) + ' '
                            + QByteArray::number(version);
        }
    }
    // The byte checks above need no Python, so they have already run when this skips.
    if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "needs /usr/bin/python3 with mutagen";
    const auto read = tagtools::python(QString::fromUtf8(kReadRaw), sources + outputs);
    if (read.err.contains("No module named"))
        GTEST_SKIP() << "needs mutagen: " << read.err.toStdString();
    ASSERT_TRUE(read.ok()) << read.err.toStdString();
    const QJsonArray results = QJsonDocument::fromJson(read.out).array();
    ASSERT_EQ(results.size(), sources.size() + outputs.size());
    for (int i = 0; i < outputs.size(); ++i) {
        SCOPED_TRACE(outputs[i].toStdString());
        const QList<QByteArray> origin = expected[i].split(' ');
        const int source = origin[0].toInt();
        const QJsonObject before = results[source].toObject();
        const QJsonObject after = results[sources.size() + i].toObject();
        QJsonObject beforeFrames = before.value("frames").toObject();
        QJsonObject afterFrames = after.value("frames").toObject();
        // The title was replaced on purpose, so it is left out of both sides.
        beforeFrames.remove(QStringLiteral("TIT2"));
        afterFrames.remove(QStringLiteral("TIT2"));
        // keys() returns a copy, so removing entries while looping over it is fine. The frame
        // flagged for discard is dropped from the expected set.
        for (const QString &key : beforeFrames.keys()) {
            if (key.startsWith(QStringLiteral("PRIV:gone")))
                beforeFrames.remove(key);
        }
        EXPECT_EQ(afterFrames, beforeFrames);
        // Written in the version read, the frames mutagen cannot read are the same bytes.
        // The encrypted title is the one replaced.
        QJsonArray unknownBefore;
        for (const QJsonValue &u : before.value("unknown").toArray()) {
            // Unknown frames come back as hex of the whole raw frame, so the prefix test matches
            // on a frame's leading bytes. The entry skipped here is the encrypted title, which the
            // write replaces.
            if (!u.toString().startsWith(QStringLiteral("54495432")))
                unknownBefore << u;
        }
        // This follows the order of cases: index 0 is the 2.3 source, and the others hold 2.4
        // tags.
        const int readVersion = source == 0 ? 3 : 4;
        const int writtenVersion = origin[1].toInt() == ID3v2WriteVersion::V23 ? 3 : 4;
        // The "v24" source stores its encrypted PRIV unsynchronised but is expected to be written
        // plain, so its raw bytes differ even in the same version. For it, and across versions,
        // only the count is compared.
        if (readVersion == writtenVersion && cases[source].name != std::string("v24")) {
            EXPECT_EQ(after.value("unknown").toArray(), unknownBefore);
        }
        EXPECT_EQ(after.value("unknown").toArray().size(), unknownBefore.size());
    }
}

// A new comment replaces the comment read, in its place, and no other: not the comments with
// a description beside it (iTunes' volume and gapless data), nor one in another language.
// It takes the language of the one it replaces where "eng" without a description is taken.
TEST(ID3v2Oracles, NewCommentReplacesOnlyTheCommentRead)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "needs /usr/bin/python3 with mutagen";
    // A 2.3 COMM body is encoding 0, "eng", an empty description ending in a zero, then "Mine", 9
    // bytes in all. The explicit lengths keep the embedded zeros.
    const QByteArray plain = fx::frame23("COMM", QByteArray("\0eng\0Mine", 9));
    const QByteArray plainDeu = fx::frame23("COMM", QByteArray("\0deu\0Meins", 10));
    const QByteArray norm = fx::frame23("COMM", QByteArray("\0engiTunNORM\0 0000044E", 22));
    const QByteArray smpb = fx::frame23("COMM", QByteArray("\x01" "eng")
                                                    + fx::encoded(1, QStringLiteral("iTunSMPB"), true)
                                                    + fx::encoded(1, " 00000000 00000210", false));
    const QByteArray note = fx::frame23("COMM", QByteArray("\0engnote\0Noted", 14));
    // In "itunes" and "two languages" the comment replaced is the later of the two without a
    // description, and the new one takes its language. The "note" comment is expected to be gone
    // while the iTunNORM one stays.
    const struct {
        const char *name;
        QByteArray frames;
        QStringList kept;  // mutagen's keys of the old comments still there
        const char *added;  // and of the new one
    } cases[] = {
        {"itunes", norm + plain + smpb + plainDeu,
         {"COMM::eng", "COMM:iTunNORM:eng", "COMM:iTunSMPB:eng"}, "COMM::deu"},
        {"two languages", plainDeu + plain, {"COMM::deu"}, "COMM::eng"},
        {"note-only", note, {}, "COMM::eng"},
        {"described-only", norm + note, {"COMM:iTunNORM:eng"}, "COMM::eng"},
    };
    TempDir dir;
    QStringList sources, outputs;
    for (const auto &c : cases) {
        sources << dir.file(QString::fromLatin1(c.name) + ".mp3");
        // The tags are 2.3 and written back as 2.3, so mutagen's keys compare directly.
        ASSERT_TRUE(writeFile(sources.last(), fx::tag(3, c.frames, 0, 50) + fx::fakeAudio()));
        outputs << dir.file(QString::fromLatin1(c.name) + "-out.mp3");
        TagRecord r;
        r.Comment = QStringLiteral("New");
        ASSERT_TRUE(copyAndWrite(sources.last(), outputs.last(), r, ID3v2WriteVersion::V23));
    }
    std::string problem;
    const QJsonArray results = readAll(sources + outputs, problem);
    if (problem.find("No module named") != std::string::npos)
        GTEST_SKIP() << "needs mutagen and eyed3: " << problem;
    ASSERT_EQ(results.size(), sources.size() + outputs.size()) << problem;
    for (int i = 0; i < outputs.size(); ++i) {
        // Each case has one source and one output, so i indexes cases, sources and outputs alike.
        SCOPED_TRACE(cases[i].name);
        const QJsonObject before = results[i].toObject().value("frames").toObject();
        const QJsonObject after = results[sources.size() + i].toObject().value("frames").toObject();
        QStringList keys = after.keys();
        QStringList expectedKeys = cases[i].kept;
        expectedKeys << QString::fromLatin1(cases[i].added);
        keys.sort();
        expectedKeys.sort();
        // The keys are sorted and joined so that a missing or extra comment shows up in one
        // readable message.
        EXPECT_EQ(keys.join(u' ').toStdString(), expectedKeys.join(u' ').toStdString());
        // Kept comments must keep their digests, and not just their keys.
        for (const QString &k : cases[i].kept)
            EXPECT_EQ(after.value(k).toString(), before.value(k).toString()) << k.toStdString();
        ID3v2Record ours;
        ASSERT_TRUE(ReadID3v2(outputs[i], ours));
        // Our own reader must also see the new text as the comment.
        EXPECT_EQ(ours[ID3v2Slot::COMM].toStdString(), "New");
    }
}

} // namespace
