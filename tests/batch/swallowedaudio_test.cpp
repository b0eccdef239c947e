// Tags whose size took in audio frames, written by fennick-bench write (--v23, --v24, --clear,
// --remove: the tag job's own audio check and tag step, the ID3v1 tag left alone) and by the
// tag job with its defaults in each ID3v2 mode (written, written over a cleared tag, removed,
// left as it is).  A refused file stays byte for byte as it was; a written one keeps every
// audio byte, or, where the frames stand inside a frame a rewrite keeps as stored, keeps them
// there.
#include "batch/filelisttagfiles.h"
#include "batch/tagjob.h"
#include "batch/tagjobsettings.h"
#include "batch/tagjobtags.h"
#include "core/files/filelist.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "core/tags/id3v1.h"
#include "core/tags/id3v2reader.h"
#include "core/tags/id3v2writer.h"
#include "core/tags/mpeginfo.h"
#include "jobkit.h"
#include "support/id3fixtures.h"
#include "support/mutagenframes.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <QProcess>

#include <algorithm>
#include <optional>

namespace {

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
namespace fx = id3fixtures;

// --- audio made of bytes ------------------------------------------------------------------

// An MPEG-1 layer III frame at 44.1 kHz of the bit rate index: the header, two zero bytes (a
// text that takes it in ends there), then bytes that tell the frames apart and hold no sync.
QByteArray audioFrame(int bitrateIndex, int n)
{
    QByteArray h("\xFF\xFB\x00\x64", 4);
    h[2] = char(bitrateIndex << 4);
    const int64_t length = mpeg::frameLength(reinterpret_cast<const unsigned char *>(h.constData()));
    QByteArray f(qsizetype(length), char('a' + n % 26));
    f.replace(0, 4, h);
    f[4] = 0;
    f[5] = 0;
    return f;
}

// The first frame of an encoder's stream: a Xing or Info header after the side information
// (32 bytes in stereo), with the count of the frames after it.
QByteArray encoderFrame(const char *name, int frames)
{
    QByteArray f = audioFrame(9, 0);
    f.fill('\0', f.size());
    f.replace(0, 4, QByteArray("\xFF\xFB\x90\x64", 4));
    f.replace(36, 8, QByteArray(name, 4) + QByteArray("\0\0\0\x01", 4));
    f.replace(44, 4, fx::be32(quint32(frames), false));
    return f;
}

enum class Stream { Constant, ConstantInfo, Variable, VariableXing };

const char *streamName(Stream s)
{
    switch (s) {
    case Stream::Constant: return "constant";
    case Stream::ConstantInfo: return "constant, Info frame first";
    case Stream::Variable: return "variable";
    case Stream::VariableXing: return "variable, Xing frame first";
    }
    return "";
}

// 24 frames of audio, after an Info or Xing frame where the stream has one.
QList<QByteArray> audioFrames(Stream stream)
{
    const bool variable = stream == Stream::Variable || stream == Stream::VariableXing;
    QList<QByteArray> frames;
    if (stream == Stream::ConstantInfo)
        frames << encoderFrame("Info", 24);
    if (stream == Stream::VariableXing)
        frames << encoderFrame("Xing", 24);
    const int rates[] = {9, 11, 10, 13, 9, 12};
    for (int i = 0; i < 24; ++i)
        frames << audioFrame(variable ? rates[i % 6] : 9, i + 1);
    return frames;
}

QByteArray joined(const QList<QByteArray> &frames, int from = 0, int to = -1)
{
    QByteArray out;
    for (int i = from; i < (to < 0 ? frames.size() : to); ++i)
        out += frames[i];
    return out;
}

// --- tags ---------------------------------------------------------------------------------

QByteArray frameOf(int version, const char *id, const QByteArray &body)
{
    return version == 4 ? fx::frame24(id, body) : fx::frame23(id, body);
}

bool isText(const QByteArray &id)
{
    return id.startsWith('T') || id == "COMM" || id == "USLT";
}

// The body of a last frame of the id as a tagger writes it, before any audio is taken in.
QByteArray ownBody(const QByteArray &id)
{
    if (id == "COMM" || id == "USLT")
        return fx::commentBody("eng", "", "Old words");
    if (id == "PRIV")
        return QByteArray("owner\0private", 13);
    if (id == "APIC")
        return QByteArray("\0image/jpeg\0\3\0\xFF\xD8\xFF\xE0\0\x10JFIF", 23);
    if (id == "GEOB")
        return QByteArray("\0application/octet-stream\0f.bin\0object\0data", 44);
    return fx::textBody(0, QStringLiteral("Old ") + QString::fromLatin1(id));
}

// A tag of an artist, an album, a title and a track whose last frame `id` holds `taken`
// after its own bytes, its size and the tag's counting them.
QByteArray tagTaking(int version, const QByteArray &id, const QByteArray &taken)
{
    QByteArray frames;
    const QList<QPair<const char *, QString>> values = {
        {"TPE1", QStringLiteral("Band")}, {"TALB", QStringLiteral("Record")},
        {"TIT2", QStringLiteral("Old Title")}, {"TRCK", QStringLiteral("1")}};
    for (const auto &[vid, value] : values) {
        if (id != vid)
            frames += frameOf(version, vid, fx::textBody(0, value));
    }
    return fx::tag(version, frames + frameOf(version, id.constData(), ownBody(id) + taken));
}

// --- the ways a tag is written -----------------------------------------------------------

// fennick-bench write with its options (the tag job's own audio check and tag step, the ID3v1
// tag left alone), and the tag job with its defaults and each ID3v2 mode.
enum class Way { WriteV23, WriteV24, WriteClear, WriteRemove, JobWrite, JobClear, JobRemove, JobLeave };

const char *wayName(Way w)
{
    switch (w) {
    case Way::WriteV23: return "write --v23";
    case Way::WriteV24: return "write --v24";
    case Way::WriteClear: return "write --clear";
    case Way::WriteRemove: return "write --remove";
    case Way::JobWrite: return "tag job, ID3v2 written";
    case Way::JobClear: return "tag job, ID3v2 written, the old tag cleared";
    case Way::JobRemove: return "tag job, ID3v2 removed";
    case Way::JobLeave: return "tag job, ID3v2 left as it is";
    }
    return "";
}

bool isJob(Way w)
{
    return w == Way::JobWrite || w == Way::JobClear || w == Way::JobRemove || w == Way::JobLeave;
}

// What the way does to the ID3v2 tag; a tag left as it is counts as no change.
std::optional<ID3v2Change> changeOf(Way w)
{
    switch (w) {
    case Way::WriteClear:
    case Way::JobClear: return ID3v2Change::Clear;
    case Way::WriteRemove:
    case Way::JobRemove: return ID3v2Change::Remove;
    case Way::JobLeave: return std::nullopt;
    default: return ID3v2Change::Rewrite;
    }
}

// Every way fennick-bench write can be run here (none where it is not built) and every mode
// of the tag job.
QList<Way> allWays()
{
    QList<Way> ways;
#ifdef VERBENO_BENCH_BIN
    ways << Way::WriteV23 << Way::WriteV24 << Way::WriteClear << Way::WriteRemove;
#else
    std::printf("fennick-bench is not built: its write is left out\n");
#endif
    return ways << Way::JobWrite << Way::JobClear << Way::JobRemove << Way::JobLeave;
}

// fennick-bench write with the way's options (a new title) over every file below dir: the
// files it names as failed.
QStringList benchWrite(Way way, const QString &dir)
{
    QStringList args{QStringLiteral("write")};
    switch (way) {
    case Way::WriteV23: args << QStringLiteral("--v23"); break;
    case Way::WriteV24: args << QStringLiteral("--v24"); break;
    case Way::WriteClear: args << QStringLiteral("--clear"); break;
    default: break;
    }
    if (way == Way::WriteRemove)
        args << QStringLiteral("--remove");
    else
        args << QStringLiteral("--title") << QStringLiteral("New Title");
    args << dir;
    QStringList failed;
#ifdef VERBENO_BENCH_BIN
    QProcess bench;
    bench.start(QStringLiteral(VERBENO_BENCH_BIN), args);
    EXPECT_TRUE(bench.waitForFinished(600000));
    EXPECT_NE(bench.exitCode(), 2) << "usage: " << bench.readAllStandardError().toStdString();
    const QString err = QString::fromUtf8(bench.readAllStandardError());
    for (const QString &line : err.split(u'\n')) {
        if (line.startsWith(QStringLiteral("failed: ")))
            failed << line.mid(8);
    }
#else
    ADD_FAILURE() << "fennick-bench is not built";
#endif
    return failed;
}

// The tag job with its defaults (version 2.3, an ID3v1 tag, the file moved below base) and
// the way's ID3v2 mode over one file: whether it went through, and where the file is now.
// Values come from the ID3v2 tag where one was read.
QPair<bool, QString> tagJob(Way way, const QString &path, const QString &base)
{
    SetDefaultOptions();
    FolderNaming.BaseFolder = base;
    ID3v2WriteMode = way == Way::JobRemove ? 2 : way == Way::JobLeave ? 1 : 0;
    ClearID3v2 = way == Way::JobClear;
    ResetFileList();
    clsMP3File &file = AppendFileObject(path);
    file.ProcessOffline();
    if (file.Has(0))
        file.DataSource = DataSource::ID3v2;
    file.TagOffline();
    jobkit::NoView view;
    core::JobContext ctx;
    batch::FileListTagFiles files;
    const batch::TagJobOutcome outcome = batch::TagFiles(ctx, true, files, view);
    // A file that went through leaves the list; one that failed keeps its row and its place.
    const bool ok = outcome.deleted == 1 && outcome.failures.isEmpty();
    const QStringList written = jobkit::mp3sBelow(base);
    const QString now = ok ? (written.size() == 1 ? written.first() : QString())
                           : (FileList.empty() || !FileList[0] ? QString() : FileList[0]->srcFile);
    ResetFileList();
    return {ok, now};
}

// What follows the ID3v2 tag, less an ID3v1 tag the original did not have.
QByteArray afterTag(const QByteArray &file, bool hadV1)
{
    QByteArray rest = file.mid(qsizetype(EstablishedID3v2Size(MemoryByteSource(file))));
    if (!hadV1 && rest.size() >= 128 && rest.sliced(rest.size() - 128).startsWith("TAG"))
        rest.chop(128);
    return rest;
}

// The body of the kept frame of the id in the file's tag.
QByteArray keptBody(const QByteArray &file, const QByteArray &id)
{
    KeptFrames frames;
    CollectKeptFrames(MemoryByteSource(file), frames);
    for (const KeptFrame &k : frames) {
        if (k.id == id)
            return k.body;
    }
    return {};
}

class SwallowedAudio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadLanguageFileFrom(QStringLiteral(VERBENO_BIN_DIR "/speech.dat")));
    }
    void TearDown() override
    {
        ResetFileList();
        SetDefaultOptions();
    }

    // Writes each file the way given; per file whether it went through and its bytes after.
    QList<QPair<bool, QByteArray>> writeAll(Way way, const QList<QByteArray> &files)
    {
        const QString dir = m_dir.path() + QStringLiteral("%1/").arg(m_runs++);
        QStringList paths;
        for (qsizetype i = 0; i < files.size(); ++i) {
            paths << dir + QStringLiteral("in/%1/01 Track.mp3").arg(i);
            EXPECT_TRUE(writeFile(paths.last(), files[i]));
        }
        QList<QPair<bool, QByteArray>> out;
        if (!isJob(way)) {
            const QStringList failed = benchWrite(way, dir + QStringLiteral("in"));
            for (const QString &path : paths)
                out << qMakePair(!failed.contains(path), readFile(path));
            return out;
        }
        for (const QString &path : paths) {
            const auto [ok, now] = tagJob(way, path, dir + QStringLiteral("music%1/").arg(out.size()));
            // A refused file keeps its name and place: a name built from audio bytes read
            // as its title is no better than the old one.
            if (!ok) {
                EXPECT_EQ(now, path) << "a refused file was moved";
            }
            out << qMakePair(ok, readFile(now));
        }
        return out;
    }

    TempDir m_dir;
    int m_runs = 0;
};

// Whether the ID3v1 tag at the end of the file holds only printable ASCII in its texts (the
// values of these files are ASCII): none of them was read out of audio bytes.
bool id3v1IsPlain(const QByteArray &file)
{
    if (file.size() < 128 || !file.sliced(file.size() - 128).startsWith("TAG"))
        return false;
    const QByteArray v1 = file.sliced(file.size() - 128);
    for (int i = 3; i < 125; ++i) {
        const uchar c = uchar(v1[i]);
        if (c != 0 && (c < 0x20 || c > 0x7E))
            return false;
    }
    return true;
}

// The last frame and the tag's size take in exactly the first k audio frames.  In a text, a
// comment or lyrics they are the audio: refused.  In a frame kept as stored they cannot be
// told from the frame's own bytes, unless they begin with the stream's Info or Xing frame:
// then refused, else a rewrite writes the file with the bytes inside the kept frame.  A clear
// or a removal keeps no frame: the tag's end rests on that frame, and they refuse.  With the
// tag left as it is the file keeps every byte and gains an ID3v1 tag, none of its values read
// from audio bytes.
TEST_F(SwallowedAudio, LastFrameTakingWholeAudioFramesIsRefusedOrKeepsThemInside)
{
    enum Outcome { Refused, WrittenInsideKeptFrame, LeftWhole };
    struct Row
    {
        std::string name;
        QByteArray id;
        QByteArray file;
        QByteArray taken;   // the audio frames the last frame holds
        QByteArray rest;    // the audio after the tag
        bool header;        // the stream begins with an Info or Xing frame
    };
    const auto outcomeOf = [](const Row &r, Way way) {
        const std::optional<ID3v2Change> change = changeOf(way);
        if (!change)
            return LeftWhole;
        if (isText(r.id) || r.header || *change != ID3v2Change::Rewrite)
            return Refused;
        return WrittenInsideKeptFrame;
    };
    QList<Row> rows;
    const QByteArray ids[] = {"TIT2", "TPE1", "TALB", "COMM", "USLT", "PRIV", "APIC", "GEOB"};
    for (Stream stream : {Stream::Constant, Stream::ConstantInfo, Stream::Variable, Stream::VariableXing}) {
        const QList<QByteArray> frames = audioFrames(stream);
        const bool header = stream == Stream::ConstantInfo || stream == Stream::VariableXing;
        for (int version : {3, 4}) {
            for (int k : {1, 2, 10}) {
                for (const QByteArray &id : ids) {
                    const QByteArray taken = joined(frames, 0, k);
                    const QByteArray rest = joined(frames, k);
                    rows << Row{id.toStdString() + ", 2." + std::to_string(version) + ", " + streamName(stream)
                                    + ", " + std::to_string(k) + " frames taken in",
                                id, tagTaking(version, id, taken) + rest, taken, rest, header};
                }
            }
        }
    }
    QList<QByteArray> files;
    for (const Row &r : rows)
        files << r.file;
    QList<QPair<qsizetype, QString>> judged; // (row, file) pairs before and after a write
    for (Way way : allWays()) {
        SCOPED_TRACE(wayName(way));
        const QList<QPair<bool, QByteArray>> results = writeAll(way, files);
        ASSERT_EQ(results.size(), rows.size());
        int refused = 0;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const Row &r = rows[i];
            const auto &[ok, after] = results[i];
            const Outcome outcome = outcomeOf(r, way);
            SCOPED_TRACE(r.name + (outcome == Refused ? ": refused"
                                   : outcome == LeftWhole ? ": left whole"
                                                          : ": written inside the kept frame"));
            refused += ok ? 0 : 1;
            if (outcome == Refused) {
                EXPECT_FALSE(ok);
                EXPECT_TRUE(after == r.file) << "the file changed";
                continue;
            }
            EXPECT_TRUE(ok);
            if (outcome == LeftWhole) {
                EXPECT_TRUE(after.startsWith(r.file) && after.size() == r.file.size() + 128)
                    << "the file changed more than by its ID3v1 tag";
                EXPECT_TRUE(id3v1IsPlain(after)) << "ID3v1 values from audio bytes";
                continue;
            }
            EXPECT_TRUE(afterTag(after, false) == r.rest) << "the audio after the tag changed";
            EXPECT_TRUE(keptBody(after, r.id) == ownBody(r.id) + r.taken)
                << "the kept frame lost its bytes";
            // Mutagen reads the kept frame as before.
            judged << qMakePair(i, m_dir.path() + QStringLiteral("judged/%1-%2-before.mp3").arg(wayName(way)).arg(i));
            EXPECT_TRUE(writeFile(judged.last().second, r.file));
            judged << qMakePair(i, m_dir.path() + QStringLiteral("judged/%1-%2-after.mp3").arg(wayName(way)).arg(i));
            EXPECT_TRUE(writeFile(judged.last().second, after));
        }
        std::printf("%s: %d of %lld files refused\n", wayName(way), refused, static_cast<long long>(rows.size()));
    }
    QStringList paths;
    for (const auto &j : judged)
        paths << j.second;
    QString error;
    const QList<QJsonObject> read = mutagenframes::frameDigests(paths, &error);
    if (read.isEmpty())
        GTEST_SKIP() << "needs mutagen: " << error.toStdString();
    ASSERT_EQ(read.size(), paths.size());
    for (qsizetype i = 0; i + 1 < read.size(); i += 2) {
        SCOPED_TRACE(rows[judged[i].first].name);
        const QString key = QString::fromLatin1(rows[judged[i].first].id);
        const QJsonObject before = mutagenframes::keptFrames(read[i]);
        EXPECT_EQ(mutagenframes::keptFrames(read[i + 1]), before) << paths[i + 1].toStdString();
        const QStringList keys = before.keys();
        EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [&](const QString &k) { return k.startsWith(key); }));
    }
}

// Valid tags whose last frame, a PRIV, a picture or an object, holds the audio's own header at
// or near a frame's length before the tag's end (once or twice over), before audio with an
// Info or a Xing frame and before audio without.  A rewrite writes them three times over,
// their bytes and the audio as they were.  A clear or a removal keeps none of the frame: where
// headers in it near its end lead nowhere it goes with the tag; where their frames end exactly
// at the tag's end the tag's end rests on that frame alone (the same bytes as audio frames a
// damaged size took in), and the file is refused as it was.  Left as it is, the tag stays.
TEST_F(SwallowedAudio, LookAlikesInKeptFramesAreStillWrittenThreeTimes)
{
    struct Row
    {
        std::string name;
        QByteArray id;
        QByteArray body;
        QByteArray audio;
        bool endsAtTagEnd; // the headers' frames end exactly where the tag ends
    };
    QList<Row> rows;
    for (Stream stream : {Stream::Constant, Stream::ConstantInfo, Stream::VariableXing}) {
        const QByteArray audio = joined(audioFrames(stream));
        for (const char *id : {"PRIV", "APIC", "GEOB"}) {
            for (int distance : {416, 417, 418, 834, 835}) {
                QByteArray body = ownBody(id) + QByteArray(distance + 100, '\x7F');
                body.replace(body.size() - distance, 4, QByteArray("\xFF\xFB\x90\x64", 4));
                if (distance >= 834) // two frames, the second ending at or near the tag's end
                    body.replace(body.size() - distance + 417, 4, QByteArray("\xFF\xFB\x90\x64", 4));
                rows << Row{std::string(id) + " " + std::to_string(distance) + ", " + streamName(stream), id,
                            body, audio, distance % 417 == 0};
            }
        }
    }
    QStringList judged; // files written over a cleared tag, for mutagen
    for (Way way : allWays()) {
        SCOPED_TRACE(wayName(way));
        const std::optional<ID3v2Change> change = changeOf(way);
        QList<QByteArray> files;
        for (const Row &r : rows)
            files << tagTaking(4, r.id, r.body.mid(ownBody(r.id).size())) + r.audio;
        const int runs = change == ID3v2Change::Rewrite ? 3 : 1;
        for (int run = 0; run < runs; ++run) {
            SCOPED_TRACE(run);
            const QList<QPair<bool, QByteArray>> results = writeAll(way, files);
            for (qsizetype i = 0; i < rows.size(); ++i) {
                const Row &r = rows[i];
                const auto &[ok, after] = results[i];
                SCOPED_TRACE(r.name);
                if (!change) {
                    EXPECT_TRUE(ok);
                    EXPECT_TRUE(after.startsWith(files[i]) && after.size() == files[i].size() + 128);
                    continue;
                }
                if (*change != ID3v2Change::Rewrite && r.endsAtTagEnd) {
                    EXPECT_FALSE(ok);
                    EXPECT_TRUE(after == files[i]) << "a refused file changed";
                    continue;
                }
                EXPECT_TRUE(ok);
                EXPECT_TRUE(afterTag(after, false) == r.audio) << "the audio changed";
                if (*change == ID3v2Change::Rewrite) {
                    EXPECT_TRUE(keptBody(after, r.id) == r.body);
                    files[i] = after;
                    continue;
                }
                EXPECT_EQ(after.startsWith("ID3"), *change == ID3v2Change::Clear);
                EXPECT_TRUE(keptBody(after, r.id).isEmpty()) << "the old frame stayed";
                if (*change == ID3v2Change::Clear) {
                    judged << m_dir.path() + QStringLiteral("judged/%1-%2.mp3").arg(wayName(way)).arg(i);
                    EXPECT_TRUE(writeFile(judged.last(), after));
                }
            }
        }
    }
    // Mutagen reads the cleared tags' values, and no old frame.
    QString error;
    const QList<QJsonObject> read = mutagenframes::frameDigests(judged, &error);
    if (read.isEmpty())
        GTEST_SKIP() << "needs mutagen: " << error.toStdString();
    ASSERT_EQ(read.size(), judged.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(judged[i].toStdString());
        const QStringList keys = read[i][QStringLiteral("frames")].toObject().keys();
        EXPECT_FALSE(std::any_of(keys.begin(), keys.end(), [](const QString &k) {
            return k.startsWith(QStringLiteral("PRIV")) || k.startsWith(QStringLiteral("APIC"))
                   || k.startsWith(QStringLiteral("GEOB"));
        })) << mutagenframes::json(read[i]);
        const QJsonArray title = read[i][QStringLiteral("values")].toObject()[QStringLiteral("TIT2")].toArray();
        EXPECT_FALSE(title.isEmpty()) << mutagenframes::json(read[i]);
    }
}

// A title whose size, and the tag's, took in two audio frames reads on into audio bytes ("Old
// TIT2" and the header's bytes after it).  Such a tag gives no values: the file is valued from
// its name and folders, as one without a tag.  The tag job in every ID3v2 mode but "left as it
// is" refuses it where it is, byte for byte; left as it is, the file takes the name its own
// name and folders give, and its ID3v1 tag their values.  Its neighbour, whose tag is sound,
// is named from its tag in every mode.
TEST_F(SwallowedAudio, ATagThatTookInAudioGivesNoValues)
{
    const QList<QByteArray> frames = audioFrames(Stream::Constant);
    const QByteArray damaged = tagTaking(3, "TIT2", joined(frames, 0, 2)) + joined(frames, 2);
    const QByteArray sound = fx::tag(3, fx::frame23("TPE1", fx::textBody(0, QStringLiteral("Band")))
                                            + fx::frame23("TALB", fx::textBody(0, QStringLiteral("Record")))
                                            + fx::frame23("TIT2", fx::textBody(0, QStringLiteral("Tagged Song")))
                                            + fx::frame23("TRCK", fx::textBody(0, QStringLiteral("2"))),
                                        0, 64)
                             + joined(frames);
    for (Way way : {Way::JobWrite, Way::JobClear, Way::JobRemove, Way::JobLeave}) {
        SCOPED_TRACE(wayName(way));
        const QString root = m_dir.path() + QStringLiteral("named%1/").arg(m_runs++);
        const QString music = root + QStringLiteral("music/");
        const QString in = root + QStringLiteral("in/Band/Record/");
        const QString path = in + QStringLiteral("01 - Old Title.mp3");
        ASSERT_TRUE(writeFile(path, damaged));
        ASSERT_TRUE(writeFile(in + QStringLiteral("02 - Tagged Song.mp3"), sound));
        ASSERT_TRUE(jobkit::useTagJobDefaults(music));
        ID3v1WriteMode = 0;
        ID3v2WriteMode = way == Way::JobRemove ? 2 : way == Way::JobLeave ? 1 : 0;
        ClearID3v2 = way == Way::JobClear;
        jobkit::addFolder(root + QStringLiteral("in/"));
        ASSERT_EQ(FileCount, 2);
        const auto listed = std::find_if(FileList.begin(), FileList.end(),
                                         [&](const auto &f) { return f && f->srcFile == path; });
        ASSERT_NE(listed, FileList.end());
        const clsMP3File &file = **listed;
        EXPECT_EQ(file.GetTagItem(TagSource::ID3v2, TagItem::Title), QString());
        EXPECT_EQ(file.GetTagItem(TagSource::FormattedResult, TagItem::Title), QStringLiteral("Old Title"));
        EXPECT_EQ(file.GetTagItem(TagSource::FormattedResult, TagItem::Artist), QStringLiteral("Band"));

        jobkit::NoView view;
        core::JobContext ctx;
        batch::FileListTagFiles files;
        const batch::TagJobOutcome outcome = batch::TagFiles(ctx, true, files, view);
        QStringList written = jobkit::mp3sBelow(music);
        std::sort(written.begin(), written.end());
        const QString tagged = music + QStringLiteral("Band/Record/Band - Record - 02 - Tagged Song.mp3");
        if (way != Way::JobLeave) {
            EXPECT_EQ(outcome.deleted, 1);
            ASSERT_EQ(view.failures.size(), 1) << view.failureLines();
            EXPECT_EQ(view.failures[0].first, QStringLiteral("01 - Old Title.mp3"));
            EXPECT_TRUE(readFile(path) == damaged) << "a refused file changed";
            EXPECT_EQ(written, QStringList{tagged});
            continue;
        }
        EXPECT_EQ(outcome.deleted, 2) << view.failureLines();
        const QString named = music + QStringLiteral("Band/Record/Band - Record - 01 - Old Title.mp3");
        EXPECT_EQ(written, (QStringList{named, tagged}));
        const QByteArray after = readFile(named);
        EXPECT_TRUE(after.startsWith(damaged) && after.size() == damaged.size() + 128)
            << "the file changed more than by its ID3v1 tag";
        ID3v1Record v1;
        ASSERT_TRUE(ReadID3v1(MemoryByteSource(after), v1));
        const TagRecord values = ID3v1ToTagRecord(v1);
        EXPECT_EQ(values.Title, QStringLiteral("Old Title"));
        EXPECT_EQ(values.Artist, QStringLiteral("Band"));
        EXPECT_EQ(values.Album, QStringLiteral("Record"));
    }
}

// Damaged tags of the kinds attacks tried before: a tag size too large or too small, past the
// end of the file, a last frame's size too large, or both, the extra swept around the audio's
// frame boundaries (up to every frame of it), before audio with and without an Info or Xing
// frame.  Through every way of write and every mode of the tag job not one audio byte is lost:
// a refused file is as it was, a written one ends with every frame of its audio.
TEST_F(SwallowedAudio, DamagedSizesNeverCostAudio)
{
    struct Damaged
    {
        std::string name;
        QByteArray file;
        QByteArray audio;
    };
    QList<Damaged> damaged;
    for (Stream stream : {Stream::Constant, Stream::ConstantInfo, Stream::Variable, Stream::VariableXing}) {
        const QList<QByteArray> frames = audioFrames(stream);
        const QByteArray audio = joined(frames);
        const bool header = stream == Stream::ConstantInfo || stream == Stream::VariableXing;
        // Without an Info or Xing frame, a kept frame's size that takes in whole frames cannot
        // be told from a frame that holds such bytes: only texts stand last there.
        QList<QByteArray> ids{"TIT2", "COMM"};
        if (header)
            ids << "PRIV" << "APIC";
        QList<int> extras{1, 2, 3, 4, 7, int(audio.size())};
        for (int k : {1, 2, 3}) {
            const int boundary = int(joined(frames, 0, k).size());
            extras << boundary - 1 << boundary << boundary + 1;
        }
        for (int version : {3, 4}) {
            for (const QByteArray &id : ids) {
                const QByteArray tag = tagTaking(version, id, QByteArray());
                const int lastSize = int(tag.lastIndexOf(id)) + 4;
                const int bodySize = int(ownBody(id).size());
                const auto sized = [&](int tagExtra, int frameExtra) {
                    QByteArray t = tag;
                    t.replace(6, 4, fx::be32(quint32(tag.size() - 10 + tagExtra), true));
                    t.replace(lastSize, 4, fx::be32(quint32(bodySize + frameExtra), version == 4));
                    return t + audio;
                };
                const std::string base = id.toStdString() + ", 2." + std::to_string(version) + ", "
                                         + streamName(stream);
                for (int extra : extras) {
                    const std::string by = " too large by " + std::to_string(extra);
                    damaged << Damaged{base + ", tag size" + by, sized(extra, 0), audio}
                            << Damaged{base + ", last frame's size" + by, sized(0, extra), audio}
                            << Damaged{base + ", both sizes" + by, sized(extra, extra), audio};
                }
                for (int less : {1, 4, bodySize + 10}) {
                    damaged << Damaged{base + ", tag size too small by " + std::to_string(less),
                                       sized(-less, 0), audio};
                }
                QByteArray past = sized(0, 0);
                past.replace(6, 4, fx::be32(0x0FFFFFFF, true));
                damaged << Damaged{base + ", tag size past the end", past, audio};
            }
        }
    }
    QList<QByteArray> files;
    for (const Damaged &d : damaged)
        files << d.file;
    for (Way way : allWays()) {
        SCOPED_TRACE(wayName(way));
        const QList<QPair<bool, QByteArray>> results = writeAll(way, files);
        int written = 0;
        for (qsizetype i = 0; i < damaged.size(); ++i) {
            const Damaged &d = damaged[i];
            const auto &[ok, after] = results[i];
            SCOPED_TRACE(d.name);
            if (!ok) {
                EXPECT_TRUE(after == d.file) << "a refused file changed";
                continue;
            }
            ++written;
            QByteArray rest = after;
            if (rest.size() >= 128 && rest.sliced(rest.size() - 128).startsWith("TAG"))
                rest.chop(128);
            EXPECT_TRUE(rest.endsWith(d.audio)) << "audio lost";
        }
        std::printf("%s: %d of %lld damaged files written\n", wayName(way), written,
                    static_cast<long long>(damaged.size()));
    }
}

} // namespace
