// fennick-bench dblookup [--files N] [--artists N]: the built-in database's automatic lookup
// over N files (default: 5000, then 50000) in folders of 10 to 15, against a generated
// database (default 20000 artists x 8 releases x 12 tracks).  Each folder holds tracks of one
// release; one title in eight is misspelt, one folder in ten is by an unknown artist.
// Prints the time of the votes and of the choice, and how many files got their release.
#include "bench/benchcommand.h"
#include "bench/dbgenerator.h"

#include "core/settings.h"
#include "lookup/internaldb.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

struct BenchFile : DBLookupFile
{
    int32_t id = 0;
    QString folder, artist, album, title, wantAlbum;
    bool flagged = false;
    QString gotAlbum;

    int32_t ID() const override { return id; }
    bool bGotFlagged() const override { return flagged; }
    void setGotFlagged(bool f) override { flagged = f; }
    QStringList firstQuestStrings(bool) override { return {artist, album, title, QString()}; }
    void SetAutoIntDBLookup(const QString &, const QString &b, const QString &, const QString &,
                            const QString &) override
    {
        gotAlbum = b;
    }
};

std::vector<BenchFile> makeFiles(const internaldb::DbContents &db, int count, quint32 seed)
{
    QRandomGenerator rng(seed);
    std::vector<BenchFile> files;
    files.reserve(size_t(count));
    int folder = 0;
    while (int(files.size()) < count) {
        const internaldb::DbArtist &a = db.artists[rng.bounded(int(db.artists.size()))];
        const internaldb::DbRelease &r = a.releases[rng.bounded(int(a.releases.size()))];
        const bool unknown = rng.bounded(10) == 0;
        const QString artist = unknown ? benchdb::phrase(rng, 2, 3) + QStringLiteral(" Nobody")
                                       : (a.naturalName.isEmpty() ? a.commaName : a.naturalName);
        const int n = qMin(rng.bounded(10, 16), count - int(files.size()));
        const QString folderName = QStringLiteral("/music/%1/%2/").arg(artist).arg(folder++);
        for (int k = 0; k < n; ++k) {
            BenchFile f;
            f.id = int32_t(files.size());
            f.folder = folderName;
            f.artist = artist;
            f.album = r.title;
            f.title = r.tracks[k % r.tracks.size()];
            if (rng.bounded(8) == 0)
                f.title.insert(rng.bounded(int(f.title.size())), u'x');
            f.wantAlbum = unknown ? QString() : r.title;
            files.push_back(f);
        }
    }
    return files;
}

int run(const QStringList &args)
{
    int artists = 20000;
    QList<int> counts{5000, 50000};
    for (int i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == QStringLiteral("--files"))
            counts = {args[i + 1].toInt()};
        else if (args[i] == QStringLiteral("--artists"))
            artists = args[i + 1].toInt();
    }
    const internaldb::DbContents contents = benchdb::generate(artists, 8, 12);
    QTemporaryDir tmp;
    const QString dir = tmp.path() + u'/';
    if (!benchdb::writeFiles(dir, internaldb::writeDatabase(contents)))
        return 1;
    SetDefaultOptions();
    UseInternalDB = true;
    MarkSingles = false; // so that a single keeps its title and can be told from the others

    for (int count : counts) {
        // A fresh database per run: the album cache starts empty, as after a start.
        InternalDB db;
        if (!benchdb::load(db, dir))
            return 1;
        std::vector<BenchFile> files = makeFiles(contents, count, 4711 + quint32(count));
        auto resolve = [&](int32_t n) -> DBLookupFile * {
            return n >= 0 && size_t(n) < files.size() ? &files[size_t(n)] : nullptr;
        };

        QElapsedTimer clock;
        clock.start();
        db.OpenInternalDBData();
        db.ResetDBVotes();
        for (BenchFile &f : files) {
            f.flagged = false;
            db.AddDBLookupFile(f.artist, f.album, f.title, f.folder, f.id);
        }
        const qint64 voted = clock.elapsed();
        db.ApplyDBLookup(false, false, resolve, nullptr);
        db.CloseInternalDBData();
        const qint64 applied = clock.elapsed();

        int right = 0, given = 0, unknown = 0;
        for (const BenchFile &f : files) {
            if (f.wantAlbum.isEmpty())
                ++unknown;
            if (f.flagged)
                ++given;
            if (!f.wantAlbum.isEmpty() && f.gotAlbum.compare(f.wantAlbum, Qt::CaseInsensitive) == 0)
                ++right;
        }
        int groups = int(db.voteTable().size());
        std::printf("%d files in %d folders: votes %lld ms, choice %lld ms, total %lld ms; "
                    "%d albums read; %d files given an album, %d of %d known files their own\n",
                    count, groups, static_cast<long long>(voted), static_cast<long long>(applied - voted),
                    static_cast<long long>(applied), int(db.loadedAlbumCount()), given, right, count - unknown);
    }
    return 0;
}

const BenchCommand command("dblookup", "[--files N] [--artists N]", run);

} // namespace
