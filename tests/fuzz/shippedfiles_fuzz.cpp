// Feeds anything to the loaders of the files that ship beside the program: the built-in
// database's index ("metaindex.dat") and track lists ("metadata.dat"), searched and voted on
// as the lookups do, and the text table ("speech.dat").  The input serves as all three files,
// so the index's offsets point into bytes the fuzzer also shaped.
// Run by hand for longer: build-fuzz/bin/fuzz_shippedfiles -max_total_time=3600 DIR
#include "core/jobcontext.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "lookup/internaldb.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const bool ready = [] {
        SetDefaultOptions();
        UseInternalDB = true;
        return dir.isValid();
    }();
    if (!ready)
        __builtin_trap();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString folder = dir.path() + u'/';
    for (const char *name : {"metaindex.dat", "metadata.dat", "speech.dat"}) {
        if (!writeAll(folder + QLatin1String(name), bytes))
            __builtin_trap();
    }

    InternalDB db;
    db.setFolder(folder);
    bool abort = false;
    core::JobContext job(&abort);
    db.LoadInternalDB(job);
    db.OpenInternalDBData();
    db.ResetDBVotes();
    const qsizetype artists = std::min<qsizetype>(db.artistTable().size(), 16);
    for (qsizetype a = 0; a < artists; ++a) {
        const QString name = db.artistTable()[a].Name;
        int32_t count = 0, best = -1;
        const QVector<int32_t> list = db.SearchInternalDB(name, QString(), QString(), 0, count, best, QString(), 0);
        for (int32_t index : list) {
            if (index < 0 || index >= db.loadedAlbumCount())
                __builtin_trap();
            db.GetLoadedAlbum(index);
        }
        db.AddDBLookupFile(name, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("/f/"), int32_t(a));
        db.IsKnownAlbum(name, QStringLiteral("a"), false);
        db.FormatArtistName(name, 1);
    }
    int32_t group = -1, vote = -1;
    db.PickBestDBAlbum(group, vote, false, {});
    db.CloseInternalDBData();

    LangTable.clear();
    LoadLanguageFileFrom(folder + QStringLiteral("speech.dat"));
    return 0;
}
