#include "batch/tagjobtags.h"

#include "core/id3v1.h"
#include "core/id3v2writer.h"
#include "platform/fileops.h"

#include <fcntl.h>

#include <algorithm>

namespace batch {

namespace {

// The end of a file as it was before the ID3v1 step, so that a failed ID3v2 step can put the
// file back byte for byte: a failed file is never left half-tagged.
struct FileTail
{
    qint64 size = -1;
    QByteArray bytes; // the last min(size, 128) bytes
};

bool readTail(const QString &path, FileTail &tail)
{
    fileops::FileOps &ops = fileops::fileOps();
    const int fd = ops.open(path, O_RDONLY);
    if (fd < 0)
        return false;
    fileops::FileStat st;
    bool ok = ops.fstat(fd, st);
    if (ok) {
        tail.size = st.size;
        tail.bytes.resize(qsizetype(std::min<qint64>(st.size, 128)));
        ok = tagfileio::readAt(ops, fd, st.size - tail.bytes.size(), tail.bytes.data(),
                               tail.bytes.size());
    }
    ops.close(fd);
    return ok;
}

bool restoreTail(const QString &path, const FileTail &before)
{
    FileTail now;
    if (readTail(path, now) && now.size == before.size && now.bytes == before.bytes)
        return true;
    fileops::FileOps &ops = fileops::fileOps();
    const int fd = ops.open(path, O_RDWR);
    if (fd < 0)
        return false;
    // An appended tag only needs cutting off; the old end is rewritten only where it changed.
    const qint64 at = before.size - before.bytes.size();
    QByteArray there(before.bytes.size(), '\0');
    bool ok = true;
    if (now.size < before.size
        || !tagfileio::readAt(ops, fd, at, there.data(), there.size()) || there != before.bytes)
        ok = tagfileio::writeAt(ops, fd, at, before.bytes.constData(), before.bytes.size());
    ok = ok && ops.truncate(fd, before.size) && ops.fsync(fd);
    ok = ops.close(fd) && ok;
    return ok;
}

} // namespace

bool TagStepActs(const TagJobSettings &settings)
{
    const int v1 = settings.id3v1WriteMode;
    const int v2 = settings.id3v2WriteMode;
    return v1 == 0 || v1 == 2 || v2 == 0 || v2 == 2;
}

bool WriteFileTags(const QString &path, const TagRecord &record, const TagJobSettings &settings,
                   TagWriteBuffer &buffer)
{
    const int v1 = settings.id3v1WriteMode;
    const int v2 = settings.id3v2WriteMode;
    const bool v1Acts = v1 == 0 || v1 == 2;
    const bool v2Acts = v2 == 0 || v2 == 2;

    FileTail before;
    const bool tailKept = v1Acts && v2Acts && readTail(path, before);

    bool ok = true;
    if (v1 == 2)
        ok = RemoveID3v1(path, settings.updateReadOnly);
    else if (v1 == 0)
        ok = WriteID3v1(path, TagRecordToID3v1(record), settings.updateReadOnly);
    if (!ok)
        return false;

    try {
        if (v2 == 2) {
            ok = RemoveID3v2(path, settings.updateReadOnly, &buffer);
        } else if (v2 == 0) {
            const int version = settings.id3v2Version == 3 ? ID3v2WriteVersion::V23 : ID3v2WriteVersion::V24;
            ok = WriteID3v2(path, TagRecordToID3v2(record), version, settings.clearID3v2,
                            settings.unicodeTags, settings.updateReadOnly, &buffer);
        }
    } catch (...) {
        ok = false;
    }
    if (!ok && tailKept)
        restoreTail(path, before);
    return ok;
}

} // namespace batch
