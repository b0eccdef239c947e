// fennick-bench write [--v23|--v24] [--clear] [--no-fsync] (--title TEXT | --comment-length N) DIR
// fennick-bench write --remove [--no-fsync] DIR:
// rewrites the ID3v2 tag of every .mp3 below DIR through the tag job's own audio check and
// tag step (the file's 13 values with one changed, every other frame kept, the ID3v1 tag
// left alone; a file without audio is refused, as the job refuses it) and prints the count,
// the failures, the files whose tag went out in version 2.4 where 2.3 was asked (a frame
// with no 2.3 form; each named on stderr) and the time.  --clear writes the new tag without the old tag's frames, as
// the setting to clear the old ID3v2 tag does; --remove removes the ID3v2 tag, as the job's
// ID3v2 mode "remove" does.  --no-fsync replaces fsync by nothing, to show what it costs.
// bench/write.sh races it against TagLib and mutagen.
#include "bench/benchcommand.h"
#include "bench/benchkit.h"

#include "batch/tagjobtags.h"
#include "core/tags/id3v2reader.h"
#include "core/tags/id3v2writer.h"
#include "platform/fileops.h"
#include "platform/pathnames.h"

#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: fennick-bench write [--v23|--v24] [--clear] [--no-fsync] "
                         "(--title TEXT | --comment-length N) DIR\n"
                         "       fennick-bench write --remove [--no-fsync] DIR\n");
    return 2;
}

int run(const QStringList &argsIn)
{
    int version = ID3v2WriteVersion::V23;
    bool versionGiven = false;
    bool clear = false;
    bool remove = false;
    bool noFsync = false;
    bool haveTitle = false;
    QString title;
    int commentLength = -1;
    QString dir;
    for (int i = 0; i < argsIn.size(); ++i) {
        const QString &a = argsIn[i];
        if (a == QLatin1String("--v23") || a == QLatin1String("--v24")) {
            version = a == QLatin1String("--v23") ? ID3v2WriteVersion::V23 : ID3v2WriteVersion::V24;
            versionGiven = true;
        } else if (a == QLatin1String("--clear"))
            clear = true;
        else if (a == QLatin1String("--remove"))
            remove = true;
        else if (a == QLatin1String("--no-fsync"))
            noFsync = true;
        else if (a == QLatin1String("--title") && i + 1 < argsIn.size()) {
            haveTitle = true;
            title = argsIn[++i];
        } else if (a == QLatin1String("--comment-length") && i + 1 < argsIn.size()) {
            bool ok = false;
            commentLength = argsIn[++i].toInt(&ok);
            if (!ok || commentLength < 0)
                return usage();
        } else if (dir.isEmpty() && !a.startsWith(QLatin1String("--")))
            dir = a;
        else
            return usage();
    }
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        return usage();
    // A removal writes no values: it takes neither a value nor a version nor --clear.
    if (remove ? (haveTitle || commentLength >= 0 || versionGiven || clear)
               : haveTitle == (commentLength >= 0))
        return usage();

    benchkit::NoSyncFileOps noSync;
    std::unique_ptr<fileops::ScopedFileOps> scope;
    if (noFsync)
        scope = std::make_unique<fileops::ScopedFileOps>(noSync);

    const auto start = std::chrono::steady_clock::now();
    const QStringList files = benchkit::mp3FilesBelow(dir);
    const QString comment(commentLength > 0 ? commentLength : 0, u'c');
    TagWriteBuffer buffer; // one for the whole run, as the tag job has
    batch::TagJobSettings settings;
    settings.id3v1WriteMode = 1; // left alone
    settings.id3v2WriteMode = remove ? 2 : 0;
    settings.id3v2Version = version == ID3v2WriteVersion::V23 ? 3 : 4;
    settings.clearID3v2 = clear;
    int failures = 0;
    int asV24 = 0; // asked for in version 2.3, written in 2.4: a frame has no 2.3 form
    for (const QString &path : files) {
        ID3v2Record old;
        ReadID3v2(path, old);
        TagRecord values = ID3v2ToTagRecord(old);
        if (haveTitle)
            values.Title = title;
        else
            values.Comment = comment;
        if (!batch::HoldsAudioToTag(path) || !batch::WriteFileTags(path, values, settings, buffer)) {
            ++failures;
            std::fprintf(stderr, "failed: %s\n", qPrintable(pathnames::shownPath(path)));
        } else if (buffer.writtenAsV24) {
            ++asV24;
            std::fprintf(stderr, "written as 2.4: %s\n", qPrintable(pathnames::shownPath(path)));
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("write: %lld files, %d failures, %d written as 2.4 in %.3f s (%.0f files/s)%s\n",
                static_cast<long long>(files.size()), failures, asV24, took.count(),
                benchkit::perSecond(files.size(), took.count()),
                noFsync ? ", no fsync" : "");
    return failures ? 1 : 0;
}

const BenchCommand command("write",
                           "[--v23|--v24] [--clear] [--no-fsync] (--title TEXT | --comment-length N) DIR"
                           " | --remove [--no-fsync] DIR",
                           run);

} // namespace
