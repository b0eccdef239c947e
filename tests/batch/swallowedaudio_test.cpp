// Tags whose size took in audio frames, written as fennick-bench write does (--v23, --v24:
// the tag job's own audio check and tag step, the ID3v1 tag left alone) and by the tag job
// with its defaults.  A refused file stays byte for byte as it was; a written one keeps every
// audio byte, or, where the frames stand inside a frame a rewrite keeps as stored, keeps them
// there.
#include "batch/filelisttagfiles.h"
#include "batch/tagjob.h"
#include "batch/tagjobsettings.h"
#include "batch/tagjobtags.h"
#include "core/files/filelist.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "core/tags/id3v2reader.h"
#include "core/tags/id3v2writer.h"
#include "core/tags/mpeginfo.h"
#include "jobkit.h"
#include "support/id3fixtures.h"
#include "support/mutagenframes.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <algorithm>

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

// --- the three ways a tag is written ------------------------------------------------------

enum class Way { WriteV23, WriteV24, TagJob };

const char *wayName(Way w)
{
    switch (w) {
    case Way::WriteV23: return "write --v23";
    case Way::WriteV24: return "write --v24";
    case Way::TagJob: return "tag job";
    }
    return "";
}

// fennick-bench write --title: the tag job's audio check and tag step over the values read.
bool benchWrite(const QString &path, int version)
{
    ID3v2Record old;
    ReadID3v2(path, old);
    TagRecord values = ID3v2ToTagRecord(old);
    values.Title = QStringLiteral("New Title");
    batch::TagJobSettings settings;
    settings.id3v1WriteMode = 1;
    settings.id3v2WriteMode = 0;
    settings.id3v2Version = version;
    TagWriteBuffer buffer;
    return batch::HoldsAudioToTag(path) && batch::WriteFileTags(path, values, settings, buffer);
}

// The tag job with its defaults (version 2.3, an ID3v1 tag, the file moved below base) over
// one file: whether it went through, and where the file is now.
QPair<bool, QString> tagJob(const QString &path, const QString &base)
{
    SetDefaultOptions();
    FolderNaming.BaseFolder = base;
    ResetFileList();
    clsMP3File &file = AppendFileObject(path);
    file.ProcessOffline();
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
        for (const QString &path : paths) {
            if (way == Way::TagJob) {
                const auto [ok, now] = tagJob(path, dir + QStringLiteral("music%1/").arg(out.size()));
                // A refused file keeps its name and place: a name built from audio bytes read
                // as its title is no better than the old one.
                if (!ok)
                    EXPECT_EQ(now, path) << "a refused file was moved";
                out << qMakePair(ok, readFile(now));
            } else {
                const bool ok = benchWrite(path, way == Way::WriteV23 ? 3 : 4);
                out << qMakePair(ok, readFile(path));
            }
        }
        return out;
    }

    TempDir m_dir;
    int m_runs = 0;
};

// The last frame and the tag's size take in exactly the first k audio frames.  In a text, a
// comment or lyrics they are the audio: refused.  In a frame kept as stored they cannot be
// told from the frame's own bytes, unless they begin with the stream's Info or Xing frame:
// then refused, else written with the bytes inside the kept frame.
TEST_F(SwallowedAudio, LastFrameTakingWholeAudioFramesIsRefusedOrKeepsThemInside)
{
    enum Outcome { Refused, WrittenInsideKeptFrame };
    struct Row
    {
        std::string name;
        QByteArray id;
        QByteArray file;
        QByteArray taken;   // the audio frames the last frame holds
        QByteArray rest;    // the audio after the tag
        Outcome outcome;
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
                    const Outcome outcome = isText(id) || header ? Refused : WrittenInsideKeptFrame;
                    rows << Row{id.toStdString() + ", 2." + std::to_string(version) + ", " + streamName(stream)
                                    + ", " + std::to_string(k) + " frames taken in: "
                                    + (outcome == Refused ? "refused" : "written inside the kept frame"),
                                id, tagTaking(version, id, taken) + rest, taken, rest, outcome};
                }
            }
        }
    }
    QList<QByteArray> files;
    for (const Row &r : rows)
        files << r.file;
    QList<QPair<qsizetype, QString>> judged; // (row, file) pairs before and after a write
    for (Way way : {Way::WriteV23, Way::WriteV24, Way::TagJob}) {
        SCOPED_TRACE(wayName(way));
        const QList<QPair<bool, QByteArray>> results = writeAll(way, files);
        ASSERT_EQ(results.size(), rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const Row &r = rows[i];
            const auto &[ok, after] = results[i];
            SCOPED_TRACE(r.name);
            if (r.outcome == Refused) {
                EXPECT_FALSE(ok);
                EXPECT_TRUE(after == r.file) << "the file changed";
                continue;
            }
            EXPECT_TRUE(ok);
            EXPECT_TRUE(afterTag(after, false) == r.rest) << "the audio after the tag changed";
            EXPECT_TRUE(keptBody(after, r.id) == ownBody(r.id) + r.taken)
                << "the kept frame lost its bytes";
            // Mutagen reads the kept frame as before.
            judged << qMakePair(i, m_dir.path() + QStringLiteral("judged/%1-%2-before.mp3").arg(wayName(way)).arg(i));
            EXPECT_TRUE(writeFile(judged.last().second, r.file));
            judged << qMakePair(i, m_dir.path() + QStringLiteral("judged/%1-%2-after.mp3").arg(wayName(way)).arg(i));
            EXPECT_TRUE(writeFile(judged.last().second, after));
        }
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

// Valid tags whose last frame, a PRIV or a picture, holds the audio's own header at or near a
// frame's length before the tag's end (once or twice over), before audio with an Info or a
// Xing frame and before audio without: written three times over by each way, their bytes
// and the audio as they were.
TEST_F(SwallowedAudio, LookAlikesInKeptFramesAreStillWrittenThreeTimes)
{
    struct Row
    {
        std::string name;
        QByteArray id;
        QByteArray body;
        QByteArray audio;
    };
    QList<Row> rows;
    for (Stream stream : {Stream::Constant, Stream::ConstantInfo, Stream::VariableXing}) {
        const QByteArray audio = joined(audioFrames(stream));
        for (const char *id : {"PRIV", "APIC"}) {
            for (int distance : {416, 417, 418, 834}) {
                QByteArray body = ownBody(id) + QByteArray(distance + 100, '\x7F');
                body.replace(body.size() - distance, 4, QByteArray("\xFF\xFB\x90\x64", 4));
                if (distance == 834) // two frames, the second ending at the tag's end
                    body.replace(body.size() - 417, 4, QByteArray("\xFF\xFB\x90\x64", 4));
                rows << Row{std::string(id) + " " + std::to_string(distance) + ", " + streamName(stream), id, body, audio};
            }
        }
    }
    for (Way way : {Way::WriteV23, Way::WriteV24, Way::TagJob}) {
        SCOPED_TRACE(wayName(way));
        QList<QByteArray> files;
        for (const Row &r : rows)
            files << tagTaking(4, r.id, r.body.mid(ownBody(r.id).size())) + r.audio;
        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE(run);
            const QList<QPair<bool, QByteArray>> results = writeAll(way, files);
            for (qsizetype i = 0; i < rows.size(); ++i) {
                SCOPED_TRACE(rows[i].name);
                EXPECT_TRUE(results[i].first);
                EXPECT_TRUE(afterTag(results[i].second, false) == rows[i].audio);
                EXPECT_TRUE(keptBody(results[i].second, rows[i].id) == rows[i].body);
                files[i] = results[i].second;
            }
        }
    }
}

// Damaged tags of the kinds attacks tried before: a tag size too large or too small, past the
// end of the file, a last frame's size too large, or both, the extra swept around the audio's
// frame boundaries (up to every frame of it), before audio with and without an Info or Xing
// frame.  Through write (--v23 and --v24 in turn) and through the tag job not one audio byte
// is lost: a refused file is as it was, a written one ends with every frame of its audio.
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
    for (Way way : {Way::WriteV23, Way::TagJob}) {
        SCOPED_TRACE(way == Way::TagJob ? "tag job" : "write");
        QList<QPair<bool, QByteArray>> results;
        if (way == Way::TagJob) {
            results = writeAll(way, files);
        } else {
            // --v23 and --v24 in turn.
            QList<QByteArray> odd, even;
            for (qsizetype i = 0; i < files.size(); ++i)
                (i % 2 ? odd : even) << files[i];
            const auto v23 = writeAll(Way::WriteV23, even);
            const auto v24 = writeAll(Way::WriteV24, odd);
            for (qsizetype i = 0; i < files.size(); ++i)
                results << (i % 2 ? v24[i / 2] : v23[i / 2]);
        }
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
        std::printf("%s: %d of %lld damaged files written\n", way == Way::TagJob ? "tag job" : "write",
                    written, static_cast<long long>(damaged.size()));
    }
}

} // namespace
