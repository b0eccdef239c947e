// Valid tags written by mutagen the way taggers leave files, rewritten by our writer as the
// tag job does: none may be refused (nor by a clear or a removal of the tag), and every byte
// after the old tag must survive.  UTF-16
// text is full of what looks like MPEG-1 layer I headers (the byte-order mark FF FE before a
// digit or a letter), so the writer must not take a tag's own frames for audio.  The tags are
// drawn from a fixed seed: the same 1,200 files every run.
#include "core/tags/genre.h"
#include "core/tags/id3v2reader.h"
#include "core/tags/id3v2writer.h"
#include "core/tags/mpeginfo.h"

#include "support/id3fixtures.h"
#include "support/mutagenframes.h"
#include "support/tagtools.h"
#include "support/tempdir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <random>

namespace {

using testsupport::readFile;
namespace fx = id3fixtures;

// Digits, letters outside ASCII and other scripts: what collections are made of.
const char *const kWords[] = {
    "1", "2", "7", "9", "12", "1984", "2001", "07", "3/12", "100", "Broken", "Iron", "Velvet",
    "Motörhead", "Björk", "Sigur", "Rós", "Ça", "naïve", "Straße", "İstanbul", "Ελλάδα",
    "Москва", "Кино", "東京", "北京", "音楽", "שלום", "مرحبا", "서울", "Love", "Night", "Blue",
    "The", "of", "x", "Ünïcødé", "Œuvre", "Ørsted", "Łódź", "Ñandú", "Zoë", "☃", "€uro",
    "Live", "Mix", "Part", "II", "Σ", "Я",
};

// mt19937's output is fixed by the standard (its distributions are not): the same tags on
// every machine.
class Pick
{
public:
    explicit Pick(uint32_t seed) : m_rng(seed) {}
    int below(int n) { return int(m_rng() % uint32_t(n)); }
    template <class T, size_t N>
    const T &from(const T (&items)[N])
    {
        return items[below(int(N))];
    }
    QString words(int most)
    {
        QStringList out;
        const int n = 1 + below(most);
        for (int i = 0; i < n; ++i)
            out << QString::fromUtf8(from(kWords));
        return out.join(u' ');
    }

private:
    std::mt19937 m_rng;
};

QJsonArray frame(const char *id, int encoding, const QString &text)
{
    return QJsonArray{QString::fromLatin1(id), encoding, text};
}

// Random bytes for a binary frame, with headers of free-format audio planted in them: the
// audio's own (freeHeader), once or twice a frame (freeLength) apart, and other streams'.
QString binaryData(Pick &pick, const QByteArray &freeHeader, int freeLength)
{
    QByteArray data(16 + pick.below(3000), '\0');
    for (char &c : data)
        c = char(pick.below(256));
    const QByteArray others[] = {QByteArray("\xFF\xFB\x04\x44", 4), QByteArray("\xFF\xF3\x00\xC4", 4),
                                 QByteArray("\xFF\xFD\x00\x00", 4), QByteArray("\xFF\xFF\x08\x64", 4)};
    for (int n = pick.below(5); n > 0; --n) {
        const int at = pick.below(int(data.size()) - 3);
        QByteArray h = pick.below(2) ? freeHeader : others[pick.below(4)];
        if (pick.below(2))
            h[2] = char(h[2] | 2); // the padding bit
        data.replace(at, 4, h);
        const int next = at + freeLength + ((h[2] & 2) ? 1 : 0);
        if (h.startsWith(freeHeader.left(2)) && pick.below(2) && next + 4 <= data.size())
            data.replace(next, 4, freeHeader);
    }
    return QString::fromLatin1(data.toHex());
}

// PRIV, GEOB and APIC frames of binaryData, in one file out of two.
QJsonArray binaryFrames(Pick &pick, const QByteArray &freeHeader, int freeLength)
{
    QJsonArray out;
    if (pick.below(2) == 0)
        return out;
    const char *const ids[] = {"PRIV", "GEOB", "APIC"};
    for (int n = 1 + pick.below(3); n > 0; --n)
        out << QJsonArray{QString::fromLatin1(pick.from(ids)), binaryData(pick, freeHeader, freeLength)};
    return out;
}

// One tag a file: version, padding and frames (id, encoding, text).  Binary frames and the
// audio (0 constant bit rate, 1 free format) come from a pick of their own, so that the text
// frames stay those of every run before.
QJsonArray plans(int count, const QString &dir, const QByteArray &freeHeader, int freeLength)
{
    Pick binaryPick(77331);
    QJsonArray out;
    // The kind of tag that was refused: audio right after a version-2.3 tag in UTF-16, a
    // track number and a year behind byte-order marks.
    out << QJsonObject{{"path", dir + "0.mp3"}, {"version", 3}, {"padding", 0},
                       {"frames", QJsonArray{frame("TIT2", 1, "Broken Iron Velvet"),
                                             frame("TPE1", 1, QString::fromUtf8("Motörhead")),
                                             frame("TRCK", 1, "1"), frame("TDRC", 1, "1984")}}};
    Pick pick(20240532);
    const int encodings[] = {0, 1, 3};
    const int paddings[] = {0, 64, 1024};
    for (int i = 1; i < count; ++i) {
        const int version = 3 + pick.below(2);
        const auto enc = [&] { return encodings[pick.below(3)]; };
        QJsonArray frames;
        frames << frame("TIT2", enc(), pick.words(4)) << frame("TPE1", enc(), pick.words(3));
        if (pick.below(3) != 0)
            frames << frame("TALB", enc(), pick.words(3));
        const QString track = QString::number(1 + pick.below(24));
        frames << frame("TRCK", enc(), pick.below(3) == 0 ? track + QStringLiteral("/24") : track);
        const QString year = QString::number(1950 + pick.below(75));
        if (pick.below(4) != 0)
            frames << frame(version == 3 ? "TYER" : "TDRC", enc(), year);
        if (pick.below(3) == 0)
            frames << frame("TCON", enc(), pick.below(2) ? QStringLiteral("Rock") : pick.words(2));
        if (pick.below(4) == 0)
            frames << frame("COMM", enc(), pick.words(5));
        out << QJsonObject{{"path", dir + QString::number(i) + ".mp3"}, {"version", version},
                           {"padding", pick.from(paddings)}, {"frames", frames},
                           {"binary", binaryFrames(binaryPick, freeHeader, freeLength)},
                           {"audio", binaryPick.below(2)}};
    }
    return out;
}

// Writes each tag with mutagen in front of the audio.  Text that Latin-1 cannot hold goes in
// UTF-16, as a tagger would choose; version 2.3 has no UTF-8, mutagen writes UTF-16 there.
const char kWriteScript[] = R"PY(
import json, sys
from mutagen.id3 import ID3, Frames, COMM, PRIV, GEOB, APIC
audios = [open(a, 'rb').read() for a in sys.argv[1:]]
for plan in json.load(sys.stdin):
    with open(plan['path'], 'wb') as f:
        f.write(audios[plan.get('audio', 0)])
    t = ID3()
    for fid, enc, text in plan['frames']:
        if enc == 0:
            try:
                text.encode('latin-1')
            except UnicodeEncodeError:
                enc = 1
        if fid == 'COMM':
            t.add(COMM(encoding=enc, lang='eng', desc='', text=[text]))
        else:
            t.add(Frames[fid](encoding=enc, text=[text]))
    for n, (fid, data) in enumerate(plan.get('binary', [])):
        data = bytes.fromhex(data)
        if fid == 'PRIV':
            t.add(PRIV(owner='owner%d' % n, data=data))
        elif fid == 'GEOB':
            t.add(GEOB(encoding=0, mime='application/octet-stream', filename='f.bin',
                       desc='object %d' % n, data=data))
        else:
            t.add(APIC(encoding=0, mime='image/jpeg', type=3 + n, desc='cover %d' % n, data=data))
    t.save(plan['path'], v2_version=plan['version'], padding=lambda info: plan['padding'])
)PY";

int64_t declaredEnd(const QByteArray &bytes)
{
    if (!bytes.startsWith("ID3") || bytes.size() < 10)
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    return 10 + ((p[6] << 21) | (p[7] << 14) | (p[8] << 7) | p[9]);
}

QByteArray md5(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

// The tone of makeAudio's file in free format (bit rate index 0), made by lame from its
// wave in dir; empty when lame fails.
QString freeFormatAudio(const testsupport::TempDir &dir)
{
    const QString freeAudio = dir.file(QStringLiteral("free.mp3"));
    if (!fx::run(QStringLiteral("lame"), {"--quiet", "--freeformat", "-b", "320",
                                          dir.file(QStringLiteral("base.wav")), freeAudio}))
        return QString();
    return freeAudio;
}

// makeAudio's constant-bit-rate tone and the same tone in free format, with the length of
// one frame of each.
struct TwoStreams
{
    QString audio, freeAudio;
    QByteArray audioBytes, freeBytes;
    int frameLength = 0;
    int freeLength = 0;
};

// Makes both streams in dir; returns why it cannot (a tool missing), or "" when made.
QString makeTwoStreams(const testsupport::TempDir &dir, TwoStreams &streams)
{
    streams.audio = fx::makeAudio(dir.path());
    if (streams.audio.isEmpty())
        return QStringLiteral("needs sox and lame (installed by ./test)");
    streams.freeAudio = freeFormatAudio(dir);
    if (streams.freeAudio.isEmpty())
        return QStringLiteral("needs lame (installed by ./test)");
    streams.audioBytes = readFile(streams.audio);
    streams.freeBytes = readFile(streams.freeAudio);
    streams.frameLength = int(mpeg::frameLength(reinterpret_cast<const uchar *>(streams.audioBytes.constData())));
    streams.freeLength = int(mpeg::freeFormatLength(MemoryByteSource(streams.freeBytes), 0));
    return QString();
}

// Runs kWriteScript over the plans, the audio files being makeAudio's and the free-format
// one.  `skip` tells why when python3 or mutagen is missing; a failing script fails.
void writeWithMutagen(const QJsonArray &plans, const QString &audio, const QString &freeAudio,
                      QString &skip)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(kWriteScript), audio, freeAudio});
    if (!python.waitForStarted()) {
        skip = QStringLiteral("needs /usr/bin/python3 with mutagen");
        return;
    }
    python.write(QJsonDocument(plans).toJson(QJsonDocument::Compact));
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(300000));
    const QByteArray err = python.readAllStandardError();
    if (err.contains("No module named")) {
        skip = QStringLiteral("needs mutagen: ") + QString::fromUtf8(err);
        return;
    }
    ASSERT_EQ(python.exitCode(), 0) << err.toStdString();
}

TEST(MutagenWrites, EveryValidTagIsRewrittenAndKeepsItsAudio)
{
    testsupport::TempDir dir;
    const QString audio = fx::makeAudio(dir.path());
    if (audio.isEmpty())
        GTEST_SKIP() << "needs sox and lame (installed by ./test)";
    // The same tone in free format: its frame length is only the distance between its
    // headers.
    const QString freeAudio = freeFormatAudio(dir);
    if (freeAudio.isEmpty())
        GTEST_SKIP() << "needs lame (installed by ./test)";
    const QByteArray freeBytes = readFile(freeAudio);
    const int freeLength = int(mpeg::freeFormatLength(MemoryByteSource(freeBytes), 0));
    ASSERT_GT(freeLength, 1000);
    constexpr int kFiles = 1200;
    const QJsonArray tags = plans(kFiles, dir.path(), freeBytes.left(4), freeLength);
    QString skip;
    ASSERT_NO_FATAL_FAILURE(writeWithMutagen(tags, audio, freeAudio, skip));
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();

    TagWriteBuffer buffer(64 * 1024);
    QStringList refused, damaged, refusedDropping;
    int paddings[3] = {};
    int binaryOnFreeFormat = 0;
    for (int i = 0; i < tags.size(); ++i) {
        const QJsonObject plan = tags[i].toObject();
        const QString path = plan["path"].toString();
        const QByteArray before = readFile(path);
        const int64_t end = declaredEnd(before);
        ASSERT_GT(end, 10) << path.toStdString();
        const int padding = plan["padding"].toInt();
        ++paddings[padding == 0 ? 0 : padding == 64 ? 1 : 2];
        QList<QByteArray> binary;
        for (const QJsonValue &f : plan["binary"].toArray())
            binary << QByteArray::fromHex(f.toArray()[1].toString().toLatin1());
        if (!binary.isEmpty() && plan["audio"].toInt() == 1)
            ++binaryOnFreeFormat;
        // A clear and a removal keep none of the binary frames, and may replace the same tag.
        for (ID3v2Change change : {ID3v2Change::Clear, ID3v2Change::Remove}) {
            if (EstablishedID3v2Size(MemoryByteSource(before), change) != end)
                refusedDropping << QStringLiteral("%1 (%2)").arg(path, change == ID3v2Change::Clear ? "clear" : "remove");
        }
        // The tag job's record: the file's own values with a new title.
        ID3v2Record read;
        ASSERT_TRUE(ReadID3v2(path, read));
        TagRecord values = ID3v2ToTagRecord(read);
        values.Title = QStringLiteral("New title %1").arg(i);
        const int version = i % 2 ? ID3v2WriteVersion::V23 : ID3v2WriteVersion::V24;
        const bool utf16 = i % 3 == 0;
        if (!WriteID3v2(path, TagRecordToID3v2(values), version, false, utf16, false, &buffer)) {
            refused << QStringLiteral("%1 (audio %2, %3 binary frames): %4")
                           .arg(i)
                           .arg(plan["audio"].toInt())
                           .arg(binary.size())
                           .arg(QString::fromUtf8(QJsonDocument(plan["frames"].toArray())
                                                      .toJson(QJsonDocument::Compact)));
            EXPECT_EQ(readFile(path), before) << "refused but changed: " << path.toStdString();
            continue;
        }
        const QByteArray after = readFile(path);
        const int64_t newEnd = GetID3v2Size(MemoryByteSource(after), 0, false);
        if (md5(QByteArrayView(after).sliced(newEnd)) != md5(QByteArrayView(before).sliced(end)))
            damaged << path;
        ID3v2Record back;
        ASSERT_TRUE(ReadID3v2(MemoryByteSource(after), back));
        EXPECT_EQ(back[ID3v2Slot::TIT2], values.Title);
        for (const QByteArray &data : binary)
            EXPECT_TRUE(after.left(newEnd).contains(data)) << "a binary frame lost: " << path.toStdString();
    }
    EXPECT_TRUE(refused.isEmpty()) << refused.size() << " refused, the first:\n"
                                   << refused.mid(0, 5).join(u'\n').toStdString();
    EXPECT_TRUE(refusedDropping.isEmpty()) << refusedDropping.size() << " refused, the first:\n"
                                           << refusedDropping.mid(0, 5).join(u'\n').toStdString();
    EXPECT_TRUE(damaged.isEmpty()) << damaged.size() << " lost audio bytes, the first: "
                                   << damaged.value(0).toStdString();
    // Every padding came up often.
    for (int n : paddings)
        EXPECT_GT(n, kFiles / 5);
    EXPECT_GT(binaryOnFreeFormat, kFiles / 5);
}

// ---------------------------------------------------------------------------------------------
// Values a rewrite keeps as they read: several strings in UTF-16 of either byte order, with and
// without further byte-order marks (a bare string takes the order of the nearest one before it
// that had a mark), now and then a lone surrogate among them; genres that refer to the table,
// and texts, in both versions, version-2.4 values holding references in the 2.3 form
// ("(17)(8)", "(17)Rock"); several comments, lyrics, user texts and URLs with and without
// descriptions, in several languages.  Each file is written three times (2.3, 2.4, 2.3) with a
// new title, and after each write every other frame reads in mutagen as it did before the first
// (several values joined with "/", as mutagen writes them in 2.3, which 2.4 does not split
// again; a genre named twice counts once).

namespace untouched {

namespace fx = id3fixtures;

QByteArray utf16(const QString &s, bool little)
{
    QByteArray out;
    for (QChar c : s) {
        const char hi = char(c.unicode() >> 8);
        const char lo = char(c.unicode() & 0xFF);
        out += little ? lo : hi;
        out += little ? hi : lo;
    }
    return out;
}

// A text of kWords (no surrogates) with a lone surrogate put in (neither mutagen nor any
// strict reader decodes it), and the same text as it is to read: U+FFFD in its place.
QString withLoneSurrogate(Pick &pick, const QString &text, QString &read)
{
    const qsizetype at = pick.below(int(text.size()) + 1);
    const char16_t lone = char16_t((pick.below(2) ? 0xD800 : 0xDC00) + pick.below(0x400));
    read = text;
    read.insert(at, QChar(QChar::ReplacementCharacter));
    QString out = text;
    out.insert(at, QChar(lone));
    return out;
}

bool hasLoneSurrogate(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        else if (s[i].isSurrogate())
            return true;
    }
    return false;
}

bool isLatin1(const QString &s)
{
    for (QChar c : s) {
        if (c.unicode() > 0xFF || (c.unicode() >= 0x80 && c.unicode() < 0xA0))
            return false;
    }
    return true;
}

// The strings of a frame (a description first, where it has one) in an encoding the version
// knows, each terminated but the last.  In UTF-16 the first string has a byte-order mark of
// either order; each further one its own or none, when it takes the order of the nearest one
// before it that had one.  mutagen reads a string without a mark as little-endian, and cannot
// read a lone surrogate (texts with one go in UTF-16): misread tells where it is wrong.
QByteArray strings(Pick &pick, int version, const QStringList &texts, bool &misread)
{
    bool latin = true;
    bool lone = false;
    for (const QString &t : texts) {
        latin = latin && isLatin1(t);
        lone = lone || hasLoneSurrogate(t);
    }
    const int choices[] = {0, 1, 3};
    int e = choices[pick.below(version == 4 ? 3 : 2)];
    if ((e == 0 && !latin) || lone)
        e = 1;
    QByteArray out(1, char(e));
    misread = lone;
    bool little = pick.below(2);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            out += e == 1 ? QByteArray(2, '\0') : QByteArray(1, '\0');
        if (e == 0) {
            out += texts[i].toLatin1();
        } else if (e == 3) {
            out += texts[i].toUtf8();
        } else {
            const bool ownMark = i == 0 || pick.below(2);
            if (ownMark && i > 0)
                little = pick.below(2);
            if (ownMark)
                out += little ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
            else if (!little)
                misread = true;
            out += utf16(texts[i], little);
        }
    }
    return out;
}

// The genres mutagen reads in one value of a version-2.4 TCON: a reference alone ("17",
// "RX"), or references in parentheses ("(17)(8)") and a text after them unless it names one
// of them ("(17)Rock").
QStringList genresOf(const QString &value)
{
    if (ParseGenre(value) != value && !value.startsWith(u'('))
        return {ParseGenre(value)};
    static const QRegularExpression form(QStringLiteral("^((?:\\((?:[0-9]+|RX|CR)\\))*)(.*)$"));
    const QRegularExpressionMatch m = form.match(value);
    QStringList out;
    for (const QString &r : m.captured(1).split(u')', Qt::SkipEmptyParts))
        out << ParseGenre(r + u')');
    if (!m.captured(2).isEmpty() && !out.contains(m.captured(2)))
        out << m.captured(2);
    return out;
}

QJsonArray jsonTexts(const QStringList &texts)
{
    QJsonArray out;
    for (const QString &t : texts)
        out << t;
    return out;
}

struct Plan
{
    QString path;
    int version = 4;
    QByteArray tag;
    QJsonObject alsoRight;  // per mutagen key: the values where mutagen misreads them
    // What a rewrite once re-encoded wrong: a lone surrogate, a mark after the first string,
    // a version-2.4 genre value holding references in the 2.3 form.
    bool lone = false;
    bool laterMark = false;
    bool genreForm23 = false;
};

// n distinct items of the list.
template <class T, size_t N>
QList<T> distinct(Pick &pick, const T (&items)[N], int n)
{
    QList<T> out;
    while (out.size() < n && out.size() < int(N)) {
        const T &item = pick.from(items);
        if (!out.contains(item))
            out << item;
    }
    return out;
}

Plan plan(Pick &pick, const QString &path)
{
    Plan p;
    p.path = path;
    p.version = 3 + pick.below(2);
    const bool v4 = p.version == 4;
    QByteArray frames;
    const auto add = [&](const char *id, const QByteArray &body) {
        frames += v4 ? fx::frame24(id, body) : fx::frame23(id, body);
    };
    bool misread = false;
    add("TIT2", fx::textBody(0, "Title"));
    add("TRCK", fx::textBody(0, pick.below(2) ? "3/12" : "7"));
    // Text frames of several values, some the record writes, some it does not.
    const char *const textIds[] = {"TPE1", "TALB", "TCOM", "TOPE", "TPE2", "TIT1", "TIT3"};
    const QList<const char *> ids = distinct(pick, textIds, 1 + pick.below(4));
    for (const char *id : ids) {
        QStringList values;
        for (int n = 1 + pick.below(3); n > 0; --n)
            values << pick.words(2);
        QStringList read = values;
        if (pick.below(10) == 0) {
            const int at = pick.below(int(values.size()));
            values[at] = withLoneSurrogate(pick, values[at], read[at]);
            p.lone = true;
        }
        add(id, strings(pick, p.version, values, misread));
        if (misread)
            p.alsoRight.insert(QString::fromLatin1(id), jsonTexts(read));
    }
    // A later mark: "Zwei" without one after a big-endian mark, "Vier" after a little-endian.
    const char *later = pick.from(textIds);
    if (pick.below(4) == 0 && !ids.contains(later)) {
        add(later, "\x01" + QByteArray("\xFE\xFF", 2) + utf16(QStringLiteral("Eins"), false)
                       + QByteArray(2, '\0') + utf16(QStringLiteral("Zwei"), false)
                       + QByteArray(2, '\0') + QByteArray("\xFF\xFE", 2)
                       + utf16(QStringLiteral("Drei"), true) + QByteArray(2, '\0')
                       + utf16(QStringLiteral("Vier"), true));
        p.alsoRight.insert(QString::fromLatin1(later), jsonTexts({"Eins", "Zwei", "Drei", "Vier"}));
        p.laterMark = true;
    }
    // Genres: references and texts (names apart, as mutagen folds a name its reference gives).
    if (v4) {
        const char *const genres[] = {"17",   "8",        "RX",       "CR",       "0",
                                      "(13)", "Krautrock", "Trip Hop", "Ελληνικά", "(17)(8)",
                                      "(RX)", "(17)Rock", "(0)(13)Jazz", "Jazz"};
        QStringList values;
        for (const char *g : distinct(pick, genres, 1 + pick.below(4)))
            values << QString::fromUtf8(g);
        for (const QString &v : values)
            p.genreForm23 = p.genreForm23 || (values.size() > 1 && v.startsWith(u'('));
        const int e = pick.below(2) ? 3 : 0;
        QByteArray body(1, char(e));
        body += e == 3 ? values.join(QChar(0)).toUtf8() : values.join(QChar(0)).toLatin1();
        if (e == 0 && !isLatin1(values.join(QString())))
            body = strings(pick, 4, values, misread);
        add("TCON", body);
        if (e == 0 && misread) {
            QStringList names;
            for (const QString &v : values)
                names << genresOf(v);
            p.alsoRight.insert(QStringLiteral("TCON"), jsonTexts(names));
        }
    } else {
        const char *const genres[] = {"(17)(8)", "(17)Jazz Fusion", "(RX)(CR)", "Rock", "(8)",
                                      "Krautrock", "(0)(13)(17)"};
        add("TCON", fx::textBody(0, QString::fromLatin1(pick.from(genres))));
    }
    // Comments and lyrics, each language and description once.
    const char *const langs[] = {"eng", "deu", "fra", "jpn"};
    const char *const descs[] = {"", "note", "iTunNORM", "Notiz", "\u30B3\u30E1\u30F3\u30C8"};
    for (const char *id : {"COMM", "USLT"}) {
        QSet<QString> keys;
        for (int n = pick.below(id == QByteArrayView("COMM") ? 4 : 3); n > 0; --n) {
            const QString lang = QString::fromLatin1(pick.from(langs));
            const QString desc = QString::fromUtf8(pick.from(descs));
            const QString key = QStringLiteral("%1:%2:%3").arg(QString::fromLatin1(id), desc, lang);
            if (keys.contains(key))
                continue;
            keys.insert(key);
            QString text = pick.words(4);
            QString read = text;
            if (pick.below(10) == 0) {
                text = withLoneSurrogate(pick, text, read);
                p.lone = true;
            }
            QByteArray body = strings(pick, p.version, {desc, text}, misread);
            body.insert(1, lang.toLatin1());
            add(id, body);
            if (misread)
                p.alsoRight.insert(key, jsonTexts({read}));
        }
    }
    // User texts of one or two values, and URLs, each description once.
    const char *const userDescs[] = {"", "CATALOG", "Notiz", "MusicBrainz Album Id", "\u00F1"};
    for (const char *desc : distinct(pick, userDescs, pick.below(4))) {
        QStringList texts{QString::fromUtf8(desc), pick.words(2)};
        if (pick.below(2))
            texts << pick.words(2);
        add("TXXX", strings(pick, p.version, texts, misread));
        if (misread)
            p.alsoRight.insert(QStringLiteral("TXXX:") + texts.first(), jsonTexts(texts.mid(1)));
    }
    for (const char *desc : distinct(pick, userDescs, pick.below(3))) {
        QByteArray body = strings(pick, p.version, {QString::fromUtf8(desc)}, misread);
        body += (body[0] == 1 ? QByteArray(2, '\0') : QByteArray(1, '\0'))
                + "http://x.example/" + QByteArray::number(pick.below(1000));
        add("WXXX", body);
    }
    p.tag = fx::tag(p.version, frames, 0, pick.below(2) ? 0 : 256);
    return p;
}

} // namespace untouched

TEST(MutagenWrites, ThreeWritesLeaveEveryFrameTheRecordDoesNotChange)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "needs /usr/bin/python3 with mutagen";
    testsupport::TempDir dir;
    constexpr int kFiles = 400;
    Pick pick(43001);
    QList<untouched::Plan> plans;
    QStringList paths;
    QList<QByteArray> audio;
    for (int i = 0; i < kFiles; ++i) {
        plans << untouched::plan(pick, dir.file(QStringLiteral("u%1.mp3").arg(i)));
        audio << fx::fakeAudio(2000 + i);
        ASSERT_TRUE(testsupport::writeFile(plans.last().path, plans.last().tag + audio.last()));
        paths << plans.last().path;
    }
    QString error;
    const QList<QJsonObject> before = mutagenframes::readEveryFrame(paths, &error);
    if (error.contains(QStringLiteral("No module named")))
        GTEST_SKIP() << "needs mutagen: " << error.toStdString();
    ASSERT_EQ(before.size(), kFiles) << error.toStdString();

    // The title the record changes, and the year frames each version writes its own way.
    const QStringList skip = {"TIT2", "TYER", "TDRC", "TDAT", "TIME", "TORY", "TDOR"};
    TagWriteBuffer buffer(64 * 1024);
    int misread = 0, lone = 0, laterMark = 0, genreForm23 = 0;
    for (const untouched::Plan &p : plans) {
        misread += p.alsoRight.isEmpty() ? 0 : 1;
        lone += p.lone ? 1 : 0;
        laterMark += p.laterMark ? 1 : 0;
        genreForm23 += p.genreForm23 ? 1 : 0;
    }
    EXPECT_GT(misread, kFiles / 20);  // the byte order mutagen gets wrong came up
    EXPECT_GT(lone, kFiles / 20);
    EXPECT_GT(laterMark, kFiles / 20);
    EXPECT_GT(genreForm23, kFiles / 20);
    for (int version : {ID3v2WriteVersion::V23, ID3v2WriteVersion::V24, ID3v2WriteVersion::V23}) {
        SCOPED_TRACE(version == ID3v2WriteVersion::V23 ? "2.3" : "2.4");
        QStringList refused;
        for (int i = 0; i < kFiles; ++i) {
            ID3v2Record read;
            ASSERT_TRUE(ReadID3v2(paths[i], read));
            TagRecord values = ID3v2ToTagRecord(read);
            values.Title = QStringLiteral("New title %1").arg(i);
            if (!WriteID3v2(paths[i], TagRecordToID3v2(values), version, false, false, false,
                            &buffer))
                refused << paths[i];
        }
        EXPECT_TRUE(refused.isEmpty()) << refused.size() << " refused, the first "
                                       << refused.value(0).toStdString();
        const QList<QJsonObject> after = mutagenframes::readEveryFrame(paths, &error);
        ASSERT_EQ(after.size(), kFiles) << error.toStdString();
        QStringList differ;
        for (int i = 0; i < kFiles; ++i) {
            const QStringList d = mutagenframes::framesThatDiffer(before[i], after[i], skip, true,
                                                                  plans[i].alsoRight);
            if (!d.isEmpty())
                differ << QStringLiteral("%1 (from 2.%2): %3")
                              .arg(i)
                              .arg(plans[i].version)
                              .arg(d.join(QStringLiteral("; ")));
            const QByteArray bytes = readFile(paths[i]);
            EXPECT_TRUE(bytes.endsWith(audio[i])) << paths[i].toStdString();
            EXPECT_EQ(bytes.size() - GetID3v2Size(MemoryByteSource(bytes), 0, false),
                      audio[i].size())
                << paths[i].toStdString();
        }
        EXPECT_TRUE(differ.isEmpty()) << differ.size() << " files read otherwise, the first:\n"
                                      << differ.mid(0, 8).join(u'\n').toStdString();
    }
}

// --- Frames a rewrite keeps whole, written three times over ------------------------------
// Binary frames holding the audio's own header at every distance from the tag's end (a
// header whose frame ends exactly there is the tag's, not the audio), and compressed frames
// past what one read may inflate, with the title among them.  Each file is written in
// version 2.3, 2.4 and 2.3 again with a new title each time; after each write mutagen reads
// every frame the record does not write as it did before the first.

// One tag a file: a title, an artist and a PRIV or a picture (the last frame mutagen writes;
// withObjects: an object in one file of three)
// whose data holds the audio's header `distance` bytes before the tag's end, now and then
// the header of the frame before it too.  Every distance up to two frames and a little more
// of the constant bit rate audio; of the free-format audio (one file in three), those near
// one and two of its frames.
QJsonArray distancePlans(const QString &dir, const QByteArray &header, int frameLength,
                         const QByteArray &freeHeader, int freeLength, bool withObjects = false)
{
    Pick pick(4170417);
    QJsonArray out;
    QList<QPair<int, bool>> distances;
    for (int distance = 4; distance <= 2 * frameLength + 24; ++distance)
        distances << qMakePair(distance, false);
    for (int frames : {1, 2}) {
        for (int distance = frames * freeLength - 24; distance <= frames * freeLength + 24; ++distance)
            distances << qMakePair(distance, true);
    }
    for (const auto &[distance, free] : distances) {
        const QByteArray h = free ? freeHeader : header;
        const int length = free ? freeLength : frameLength;
        const int padding = pick.below(4) == 0 ? pick.below(distance - 3) : 0;
        const int inData = distance - padding;
        QByteArray data(inData + length + pick.below(600), '\0');
        for (char &c : data)
            c = char(pick.below(256));
        data.replace(data.size() - inData, 4, h);
        if (pick.below(4) == 0)
            data.replace(data.size() - inData - length, 4, h);
        const char *id = withObjects && distance % 3 == 0 ? "GEOB" : distance % 2 ? "APIC" : "PRIV";
        out << QJsonObject{
            {"path", dir + QStringLiteral("d%1%2.mp3").arg(distance).arg(free ? "f" : "")},
            {"distance", distance},
            {"free", free},
            {"version", 3 + pick.below(2)},
            {"padding", padding},
            {"frames", QJsonArray{frame("TIT2", 0, pick.words(3)), frame("TPE1", 1, pick.words(2))}},
            {"binary", QJsonArray{QJsonArray{QString::fromLatin1(id), QString::fromLatin1(data.toHex())}}},
            {"audio", free ? 1 : 0}};
    }
    return out;
}

// A compressed frame of the form: version 2.3, version 2.4 with a data-length indicator, or
// version 2.4 without one (as old taggers left it out).
enum class Packing { V23, V24Indicator, V24Bare };

QByteArray packedFrame(Packing packing, const char *id, const QByteArray &body, const QByteArray &stream)
{
    const quint32 size = quint32(body.size());
    switch (packing) {
    case Packing::V23: return fx::frame23(id, fx::be32(size, false) + stream, 0x80);
    case Packing::V24Indicator: return fx::frame24(id, fx::be32(size, true) + stream, 0x09);
    case Packing::V24Bare: break;
    }
    return fx::frame24(id, stream, 0x08);
}

// Tags of compressed frames (mutagen reads them but writes none): five texts of 3.3 MiB
// each, more than one read may inflate, a compressed picture and PRIV, and the compressed
// title before them or behind them all.
QList<QPair<QString, QByteArray>> compressedTags(const QString &dir)
{
    QByteArray text = QByteArray(1, '\0');
    while (text.size() < 3 * (1 << 20) + (1 << 18))
        text += "words of a very long note " + QByteArray::number(text.size()) + ", ";
    const QByteArray textStream = qCompress(text).mid(4);
    QByteArray picture = QByteArray("\0image/png\0\3\0", 13);
    for (int i = 0; picture.size() < 300000; ++i)
        picture += QByteArray::number(i * 7919 % 65521);
    const QByteArray pictureStream = qCompress(picture).mid(4);
    const QByteArray priv = QByteArray("owner\0", 6) + picture.mid(13);
    const QByteArray privStream = qCompress(priv).mid(4);
    const QByteArray title = fx::textBody(1, QStringLiteral("Old Compressed Title"));
    const QByteArray titleStream = qCompress(title).mid(4);
    const char *const texts[] = {"TIT1", "TIT3", "TMED", "TKEY", "TEXT"};
    QList<QPair<QString, QByteArray>> out;
    for (Packing packing : {Packing::V23, Packing::V24Indicator, Packing::V24Bare}) {
        const int version = packing == Packing::V23 ? 3 : 4;
        for (int at : {0, 5}) {
            QByteArray frames = version == 3 ? fx::frame23("TPE1", fx::textBody(0, "Artist"))
                                             : fx::frame24("TPE1", fx::textBody(0, "Artist"));
            for (int i = 0; i <= 5; ++i) {
                if (i == at)
                    frames += packedFrame(packing, "TIT2", title, titleStream);
                if (i < 5)
                    frames += packedFrame(packing, texts[i], text, textStream);
            }
            frames += packedFrame(packing, "APIC", picture, pictureStream);
            frames += packedFrame(packing, "PRIV", priv, privStream);
            out << qMakePair(dir + QStringLiteral("c%1-%2.mp3").arg(int(packing)).arg(at),
                             fx::tag(version, frames, 0, at * 100));
        }
    }
    return out;
}

TEST(MutagenWrites, FramesKeptWholeThroughThreeWrites)
{
    testsupport::TempDir dir;
    TwoStreams streams;
    if (const QString missing = makeTwoStreams(dir, streams); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const QString &audio = streams.audio;
    const QString &freeAudio = streams.freeAudio;
    const QByteArray &audioBytes = streams.audioBytes;
    const QByteArray &freeBytes = streams.freeBytes;
    const int frameLength = streams.frameLength;
    const int freeLength = streams.freeLength;
    ASSERT_EQ(frameLength, 417);
    ASSERT_GT(freeLength, 1000);

    const QJsonArray plans = distancePlans(dir.path(), audioBytes.left(4), frameLength,
                                           freeBytes.left(4), freeLength);
    QString skip;
    ASSERT_NO_FATAL_FAILURE(writeWithMutagen(plans, audio, freeAudio, skip));
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    QStringList paths;
    for (const QJsonValue &plan : plans)
        paths << plan.toObject()["path"].toString();
    for (const auto &[path, tag] : compressedTags(dir.path())) {
        ASSERT_TRUE(testsupport::writeFile(path, tag + audioBytes));
        paths << path;
    }

    // Each file's tag before the first write and after each write, for mutagen to read.
    const int versions[] = {ID3v2WriteVersion::V23, ID3v2WriteVersion::V24, ID3v2WriteVersion::V23};
    const QString titles[] = {QStringLiteral("New title"), QStringLiteral("A second, longer new title"),
                              QStringLiteral("Third")};
    TagWriteBuffer buffer(64 * 1024);
    QStringList states, refused, damaged, doubled;
    for (const QString &path : paths) {
        const QByteArray before = readFile(path);
        const QByteArray audioPart = before.mid(declaredEnd(before));
        states << path + QStringLiteral(".0.id3");
        ASSERT_TRUE(testsupport::writeFile(states.last(), before.left(declaredEnd(before))));
        for (int w = 0; w < 3; ++w) {
            ID3v2Record read;
            ASSERT_TRUE(ReadID3v2(path, read));
            TagRecord values = ID3v2ToTagRecord(read);
            values.Title = titles[w];
            const QByteArray old = readFile(path);
            if (!WriteID3v2(path, TagRecordToID3v2(values), versions[w], false, false, false, &buffer)) {
                refused << QStringLiteral("%1 (write %2)").arg(path).arg(w + 1);
                EXPECT_EQ(readFile(path), old) << "refused but changed: " << path.toStdString();
                break;
            }
            const QByteArray after = readFile(path);
            const int64_t end = GetID3v2Size(MemoryByteSource(after), 0, false);
            if (md5(QByteArrayView(after).sliced(end)) != md5(audioPart))
                damaged << path;
            KeptFrames frames;
            CollectKeptFrames(MemoryByteSource(after), frames);
            if (std::count_if(frames.begin(), frames.end(), [](const KeptFrame &k) { return k.id == "TIT2"; }) != 1)
                doubled << path;
            states << path + QStringLiteral(".%1.id3").arg(w + 1);
            ASSERT_TRUE(testsupport::writeFile(states.last(), after.left(end)));
        }
    }
    EXPECT_TRUE(refused.isEmpty()) << refused.size() << " refused, the first: "
                                   << refused.mid(0, 5).join(u' ').toStdString();
    EXPECT_TRUE(damaged.isEmpty()) << damaged.size() << " lost audio bytes, the first: "
                                   << damaged.value(0).toStdString();
    EXPECT_TRUE(doubled.isEmpty()) << doubled.size() << " without exactly one title, the first: "
                                   << doubled.value(0).toStdString();
    ASSERT_EQ(states.size(), 4 * paths.size());

    QString error;
    const QList<QJsonObject> all = mutagenframes::frameDigests(states, &error);
    ASSERT_EQ(all.size(), states.size()) << error.toStdString();
    int changed = 0;
    for (qsizetype i = 0; i < all.size(); i += 4) {
        const QJsonObject first = mutagenframes::keptFrames(all[i]);
        for (int w = 1; w <= 3; ++w) {
            const QJsonObject kept = mutagenframes::keptFrames(all[i + w]);
            const QJsonArray title = all[i + w]["values"].toObject()["TIT2"].toArray();
            const bool same = kept == first && title == QJsonArray{titles[w - 1]};
            if (!same && changed++ < 5)
                ADD_FAILURE() << states[i + w].toStdString() << ": "
                              << QJsonDocument(kept).toJson(QJsonDocument::Compact).toStdString()
                              << " was " << QJsonDocument(first).toJson(QJsonDocument::Compact).toStdString()
                              << ", title " << QJsonDocument(title).toJson().toStdString();
        }
    }
    EXPECT_EQ(changed, 0);
}

// --- The same frames under a clear and a removal ---------------------------------------------
// A clear or a removal keeps none of the old frames.  Where the planted headers' frames end
// exactly at the tag's end, that end rests on the dropped frame alone (the same bytes as audio
// frames a damaged size took in), and the file is refused as it was; every other file is
// written, its audio byte for byte, and mutagen reads the cleared tag's title and no old frame.

// Whether frames of the audio's stream run from the header `distance` bytes before the tag's
// end exactly to that end.
bool framesEndTheTag(const QByteArray &file, int64_t tagEnd, int distance, bool free, int freeLength)
{
    for (int64_t p = tagEnd - distance; p < tagEnd;) {
        const auto *h = reinterpret_cast<const uchar *>(file.constData() + p);
        const int64_t length = free ? (mpeg::isFreeFormat(h) ? freeLength + ((h[2] >> 1) & 1) : 0)
                                    : mpeg::frameLength(h);
        if (length == 0)
            return false;
        p += length;
        if (p == tagEnd)
            return true;
    }
    return false;
}

TEST(MutagenWrites, LookAlikesNearTheEndAreClearedAndRemoved)
{
    testsupport::TempDir dir;
    TwoStreams streams;
    if (const QString missing = makeTwoStreams(dir, streams); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const QString &audio = streams.audio;
    const QString &freeAudio = streams.freeAudio;
    const QByteArray &audioBytes = streams.audioBytes;
    const QByteArray &freeBytes = streams.freeBytes;
    const int frameLength = streams.frameLength;
    const int freeLength = streams.freeLength;
    const QJsonArray plans = distancePlans(dir.path(), audioBytes.left(4), frameLength,
                                           freeBytes.left(4), freeLength, true);
    QString skip;
    ASSERT_NO_FATAL_FAILURE(writeWithMutagen(plans, audio, freeAudio, skip));
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();

    TagWriteBuffer buffer(64 * 1024);
    ID3v2Record values;
    values[ID3v2Slot::TIT2] = QStringLiteral("Cleared title");
    QStringList cleared, wronglyRefused, lost;
    int refused = 0;
    for (const QJsonValue &v : plans) {
        const QJsonObject plan = v.toObject();
        const QString path = plan["path"].toString();
        const QByteArray before = readFile(path);
        const int64_t tagEnd = declaredEnd(before);
        const bool restsOnFrame = framesEndTheTag(before, tagEnd, plan["distance"].toInt(),
                                                  plan["free"].toBool(), freeLength);
        for (bool remove : {false, true}) {
            const QString copy = path + (remove ? QStringLiteral(".removed.mp3") : QStringLiteral(".cleared.mp3"));
            ASSERT_TRUE(testsupport::writeFile(copy, before));
            const bool ok = remove ? RemoveID3v2(copy, false, &buffer)
                                   : WriteID3v2(copy, values, ID3v2WriteVersion::V23, true, false, false, &buffer);
            const QByteArray after = readFile(copy);
            if (!ok) {
                ++refused;
                EXPECT_TRUE(after == before) << "refused but changed: " << copy.toStdString();
                if (!restsOnFrame)
                    wronglyRefused << copy;
                continue;
            }
            EXPECT_FALSE(restsOnFrame) << "written though its end rests on the dropped frame: " << copy.toStdString();
            const int64_t end = GetID3v2Size(MemoryByteSource(after), 0, false);
            if (md5(QByteArrayView(after).sliced(end)) != md5(QByteArrayView(before).sliced(tagEnd)))
                lost << copy;
            EXPECT_EQ(end == 0, remove) << copy.toStdString();
            if (!remove)
                cleared << copy;
        }
    }
    EXPECT_TRUE(wronglyRefused.isEmpty()) << wronglyRefused.size() << " refused, the first: "
                                          << wronglyRefused.mid(0, 5).join(u' ').toStdString();
    EXPECT_TRUE(lost.isEmpty()) << lost.size() << " lost audio bytes, the first: " << lost.value(0).toStdString();
    // At least the header one frame before the end, in each stream, both ways.
    EXPECT_GE(refused, 4);
    std::printf("%lld files, each cleared and removed: %d refused\n", static_cast<long long>(plans.size()),
                refused);

    QString error;
    const QList<QJsonObject> read = mutagenframes::frameDigests(cleared, &error);
    ASSERT_EQ(read.size(), cleared.size()) << error.toStdString();
    for (qsizetype i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(cleared[i].toStdString());
        EXPECT_EQ(read[i]["values"].toObject()["TIT2"].toArray(), QJsonArray{QStringLiteral("Cleared title")});
        EXPECT_EQ(read[i]["frames"].toObject().keys(), QStringList{QStringLiteral("TIT2")});
    }
}

// --- Texts in the encodings of version 2.3 -------------------------------------------------
// Version-2.4 tags from mutagen holding every frame kind with a text encoding byte, their
// texts in UTF-8 and in UTF-16BE (which version 2.3 does not define: a strict 2.3 reader shows
// them empty), written as version 2.3 with a new title by the writer, as the tag job's step
// does, in both text modes, and by fennick-bench write --v23: every frame (inside chapters
// too) has encoding 0 or 1, reads in mutagen as before but the title, and the audio is byte
// for byte as it was.  A user text whose bytes are no UTF-8 has no version-2.3 form: that
// tag goes out in version 2.4 with the frame byte for byte, and the write says so.

// fennick-bench write --v23 with a new title over dir: its stderr.
QString benchWriteV23(const QString &dir)
{
#ifdef VERBENO_BENCH_BIN
    QProcess bench;
    bench.start(QStringLiteral(VERBENO_BENCH_BIN), {"write", "--v23", "--title", "New title", dir});
    EXPECT_TRUE(bench.waitForFinished(600000));
    EXPECT_EQ(bench.exitCode(), 0) << bench.readAllStandardError().toStdString();
    return QString::fromUtf8(bench.readAllStandardError());
#else
    Q_UNUSED(dir)
    return QString();
#endif
}

TEST(MutagenWrites, EveryEncodedFrameGoesOutInTheEncodingsOfVersion23)
{
    testsupport::TempDir dir;
    const QString audio = fx::makeAudio(dir.path());
    if (audio.isEmpty())
        GTEST_SKIP() << "needs sox and lame (installed by ./test)";
    // Per way of writing: a file of each encoding.
    const QStringList ways = {"writer", "writer, UTF-16 mode", "fennick-bench write --v23"};
    QStringList paths;
    QList<int> encodings;
    for (int w = 0; w < ways.size(); ++w) {
        for (int e : {3, 2}) {
            paths << dir.file(QStringLiteral("%1/utf%2.mp3").arg(w).arg(e == 3 ? "8" : "16be"));
            encodings << e;
            ASSERT_TRUE(QDir().mkpath(dir.file(QString::number(w))));
        }
    }
    QString error;
    if (!mutagenframes::tagEveryEncodedFrame(paths, encodings, audio, &error)) {
        if (error.contains(QStringLiteral("No module named")))
            GTEST_SKIP() << "needs mutagen";
        FAIL() << error.toStdString();
    }
    const QList<QJsonObject> before = mutagenframes::readFrameFields(paths, &error);
    ASSERT_EQ(before.size(), paths.size()) << error.toStdString();
    QList<QByteArray> audioBefore;
    for (const QString &path : paths) {
        const QByteArray bytes = readFile(path);
        ASSERT_EQ(bytes[3], 4);
        // The files hold what a strict 2.3 reader cannot read.
        ASSERT_FALSE(mutagenframes::strayV23Encodings(readFile(path)).isEmpty());
        audioBefore << mutagenframes::audioDigest(bytes);
    }

    TagWriteBuffer buffer(64 * 1024);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const int way = int(i / 2);
        if (way == 2)
            continue;
        ID3v2Record read;
        ASSERT_TRUE(ReadID3v2(paths[i], read));
        TagRecord values = ID3v2ToTagRecord(read);
        values.Title = QStringLiteral("New title");
        ASSERT_TRUE(WriteID3v2(paths[i], TagRecordToID3v2(values), ID3v2WriteVersion::V23, false,
                               way == 1, false, &buffer))
            << paths[i].toStdString();
        EXPECT_FALSE(buffer.writtenAsV24);
    }
#ifdef VERBENO_BENCH_BIN
    EXPECT_EQ(benchWriteV23(dir.file(QStringLiteral("2"))), QString());
#else
    std::printf("fennick-bench is not built: its write is left out\n");
    paths = paths.mid(0, 4);
#endif

    const QList<QJsonObject> after = mutagenframes::readFrameFields(paths, &error);
    ASSERT_EQ(after.size(), paths.size()) << error.toStdString();
    for (qsizetype i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(ways[i / 2], paths[i]).toStdString());
        const QByteArray bytes = readFile(paths[i]);
        EXPECT_EQ(mutagenframes::strayV23Encodings(bytes), QStringList());
        EXPECT_EQ(mutagenframes::audioDigest(bytes), audioBefore[i]);
        EXPECT_EQ(after[i]["version"].toInt(), 3);
        QJsonObject was = before[i]["frames"].toObject();
        QJsonObject now = after[i]["frames"].toObject();
        EXPECT_EQ(now.take(QStringLiteral("TIT2")).toObject()["text"].toString(), QStringLiteral("New title"));
        was.remove(QStringLiteral("TIT2"));
        EXPECT_EQ(now.keys(), was.keys());
        for (const QString &key : was.keys()) {
            EXPECT_EQ(now[key], was[key]) << key.toStdString() << ": " << mutagenframes::json(was[key])
                                          << " became " << mutagenframes::json(now[key]);
        }
    }
    // A strict version-2.3 reader shows the user text.
    if (tagtools::haveTool(QStringLiteral("id3v2"))) {
        for (const QString &path : paths) {
            const auto r = tagtools::run(QStringLiteral("id3v2"), {"-l", path});
            EXPECT_TRUE(r.out.contains("(CATALOGNUMBER): MC-1")) << path.toStdString() << "\n"
                                                                 << r.out.toStdString();
        }
    }

    // A user text that is no UTF-8 beside one that is: the tag stays in version 2.4.
    const QByteArray bad = fx::frame24("TXXX", QByteArray("\3bytes\0\xC3\x28 not UTF-8", 18));
    const QByteArray good = fx::frame24("TXXX", QByteArray("\3CATALOGNUMBER\0MC-\xC3\xBC", 20));
    const QByteArray audioBytes = readFile(audio);
    const QString badPath = dir.file(QStringLiteral("bad/bad.mp3"));
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "writer" : "fennick-bench write --v23");
        ASSERT_TRUE(testsupport::writeFile(badPath, fx::tag(4, fx::frame24("TIT2", fx::textBody(3, "Old")) + bad + good, 0, 64) + audioBytes));
        if (way == 0) {
            ID3v2Record values;
            values[ID3v2Slot::TIT2] = QStringLiteral("New title");
            ASSERT_TRUE(WriteID3v2(badPath, values, ID3v2WriteVersion::V23, false, false, false, &buffer));
            EXPECT_TRUE(buffer.writtenAsV24);
        } else {
#ifdef VERBENO_BENCH_BIN
            EXPECT_EQ(benchWriteV23(dir.file(QStringLiteral("bad"))),
                      QStringLiteral("written as 2.4: %1\n").arg(badPath));
#else
            continue;
#endif
        }
        const QByteArray now = readFile(badPath);
        EXPECT_EQ(now[3], 4);
        EXPECT_TRUE(now.contains(bad));
        EXPECT_TRUE(now.contains(good));
        EXPECT_EQ(mutagenframes::audioDigest(now), mutagenframes::audioDigest(audioBytes));
        ID3v2Record back;
        ASSERT_TRUE(ReadID3v2(MemoryByteSource(now), back));
        EXPECT_EQ(back[ID3v2Slot::TIT2], QStringLiteral("New title"));
    }
}

} // namespace
