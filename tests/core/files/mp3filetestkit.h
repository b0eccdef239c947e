// Small temporary trees of generated MP3 files for the file object's tests: ID3v2 tags in
// the form our reader and every tool reads (version 2.3, UTF-16 text), ID3v1.1 tags from our
// own builder, a fake built-in database, and the folder statistics gathered as the add job
// gathers them.
#pragma once

#include "core/files/mp3file.h"
#include "core/jobcontext.h"
#include "core/names/databasehooks.h"
#include "core/names/folderstats.h"
#include "core/names/similarity.h"
#include "core/settings.h"
#include "core/tags/id3v1.h"
#include "support/id3fixtures.h"
#include "support/tempdir.h"
#include "tests/support/tagtools.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

namespace mp3kit {

struct Tag
{
    QString artist = {}, album = {}, title = {}, track = {}, year = {}, genre = {};
};

inline QByteArray id3v2Bytes(const Tag &t)
{
    using namespace id3fixtures;
    const QByteArray frames = textFrames23({{"TPE1", t.artist},
                                            {"TALB", t.album},
                                            {"TIT2", t.title},
                                            {"TRCK", t.track},
                                            {"TYER", t.year},
                                            {"TCON", t.genre}});
    // A tag with no frame at all is still a tag: pad it.
    return tag(3, frames, 0, frames.isEmpty() ? 16 : 0);
}

inline QByteArray id3v1Bytes(const Tag &t)
{
    ID3v1Record r;
    r.Artist = t.artist;
    r.Album = t.album;
    r.Title = t.title;
    r.Track = t.track;
    r.Year = t.year;
    r.Genre = t.genre;
    return BuildID3v1Tag(r);
}

inline bool writeMp3(const QString &path, const std::optional<Tag> &v2, const std::optional<Tag> &v1)
{
    QByteArray bytes;
    if (v2)
        bytes += id3v2Bytes(*v2);
    bytes += id3fixtures::fakeAudio(1200);
    if (v1)
        bytes += id3v1Bytes(*v1);
    return testsupport::writeFile(path, bytes);
}

// Artists and albums the fake database knows.
struct FakeDatabase
{
    QStringList artists;
    QList<QPair<QString, QString>> albums;

    void install() const
    {
        const QStringList a = artists;
        const auto al = albums;
        DatabaseHooks h;
        h.isKnownArtist = [a](const QString &name, bool) {
            for (const QString &k : a) {
                if (k.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                    return true;
            }
            return false;
        };
        h.isKnownAlbum = [al](const QString &artist, const QString &album, bool) {
            for (const auto &p : al) {
                if (p.first.compare(artist, Qt::CaseInsensitive) == 0 && IsSimilarName(p.second, album, true))
                    return true;
            }
            return false;
        };
        installDatabaseHooks(h);
    }
};

// A test's tree: files are made first, then objects are built as the add job builds them
// (statistics of every folder first, then ProcessOffline per file).
class Tree
{
public:
    QString root() const { return m_dir.path(); }
    QString add(const QString &relative, const std::optional<Tag> &v2 = {}, const std::optional<Tag> &v1 = {})
    {
        const QString path = m_dir.path() + relative;
        EXPECT_TRUE(writeMp3(path, v2, v1)) << relative.toStdString();
        m_paths << path;
        return path;
    }
    clsMP3File object(const QString &path)
    {
        gatherStats();
        clsMP3File f;
        f.ID = 1;
        f.srcFile = path;
        f.ProcessOffline();
        return f;
    }
    void gatherStats()
    {
        if (m_gathered)
            return;
        core::JobContext job;
        for (const QString &p : std::as_const(m_paths))
            AddFolderStats(p, job);
        m_gathered = true;
    }

private:
    testsupport::TempDir m_dir;
    QStringList m_paths;
    bool m_gathered = false;
};

struct FileObjectTest : ::testing::Test
{
    void SetUp() override
    {
        SetDefaultOptions();
        ResetFolderStats();
        resetDatabaseHooks();
    }
    void TearDown() override
    {
        ResetFolderStats();
        resetDatabaseHooks();
        SetDefaultOptions();
    }
};

// "Text:role" for every piece, for readable failures.
inline QString describe(const clsMP3File &f)
{
    QStringList out;
    for (const PathSubset &p : f.subsets())
        out << QStringLiteral("%1[%2]%3%4").arg(p.Text).arg(p.Source).arg(p.Role).arg(p.IsCD ? "cd" : "");
    return out.join(u" | ");
}

} // namespace mp3kit
