#include "batch/tagjobtags.h"

#include "core/files/mp3file.h"
#include "core/tags/bytesource.h"
#include "core/tags/id3v1.h"
#include "core/tags/id3v2reader.h"
#include "core/tags/id3v2writer.h"
#include "core/tags/mpeginfo.h"
#include "core/tags/tagfileio.h"
#include "platform/asciichars.h"
#include "platform/fileops.h"

#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace batch {

namespace {

// The end of a file as it was before the ID3v1 step, so that a failed ID3v2 step can put the
// file back byte for byte: a failed file is never left half-tagged.
struct FileTail
{
    qint64 size = -1;
    QByteArray bytes; // the last min(size, 128) bytes
    nlink_t links = 0; // names the file had
};

// Every open of the file is non-blocking and checked on its descriptor: a named pipe that
// takes the file's name meanwhile must neither hold the open nor be read or written.
int openRegular(const QString &path, int flags)
{
    fileops::FileOps &ops = fileops::fileOps();
    const int fd = ops.open(path, flags | O_NONBLOCK);
    fileops::FileStat st;
    if (fd >= 0 && (!ops.fstat(fd, st) || !st.isRegular())) {
        ops.close(fd);
        return -1;
    }
    return fd;
}

bool readTail(int fd, FileTail &tail)
{
    fileops::FileOps &ops = fileops::fileOps();
    fileops::FileStat st;
    if (!ops.fstat(fd, st) || !st.isRegular())
        return false;
    tail.size = st.size;
    tail.links = st.links;
    tail.bytes.resize(qsizetype(std::min<qint64>(st.size, 128)));
    return tagfileio::readAt(ops, fd, st.size - tail.bytes.size(), tail.bytes.data(),
                             tail.bytes.size());
}

bool readTail(const QString &path, FileTail &tail)
{
    fileops::FileOps &ops = fileops::fileOps();
    const int fd = openRegular(path, O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = readTail(fd, tail);
    ops.close(fd);
    return ok;
}

bool restoreTail(int fd, const FileTail &before)
{
    FileTail now;
    if (readTail(fd, now) && now.size == before.size && now.bytes == before.bytes)
        return true;
    fileops::FileOps &ops = fileops::fileOps();
    // An appended tag only needs cutting off; the old end is rewritten only where it changed.
    const qint64 at = before.size - before.bytes.size();
    QByteArray there(before.bytes.size(), '\0');
    bool ok = true;
    if (now.size < before.size
        || !tagfileio::readAt(ops, fd, at, there.data(), there.size()) || there != before.bytes)
        ok = tagfileio::writeAt(ops, fd, at, before.bytes.constData(), before.bytes.size());
    return ok && ops.truncate(fd, before.size) && ops.fsync(fd);
}

bool restoreTail(const QString &path, const FileTail &before)
{
    fileops::FileOps &ops = fileops::fileOps();
    const int fd = openRegular(path, O_RDWR);
    if (fd < 0)
        return false;
    const bool ok = restoreTail(fd, before);
    return ops.close(fd) && ok;
}

// The file a name shares with other hard links, held open through the tag steps.  When the
// ID3v2 step gives the name a file of its own (a tag that outgrows its room), the ID3v1 step
// made in place before it is undone here, so the other names keep every old byte.
class SharedFile
{
public:
    explicit SharedFile(const QString &path)
    {
        fileops::FileOps &ops = fileops::fileOps();
        m_fd = openRegular(path, O_RDWR);
        if (m_fd >= 0 && !ops.fstat(m_fd, m_st))
            release();
    }
    ~SharedFile() { release(); }
    SharedFile(const SharedFile &) = delete;
    SharedFile &operator=(const SharedFile &) = delete;

    void restoreIfLeft(const QString &path, const FileTail &before)
    {
        fileops::FileStat now;
        if (m_fd >= 0 && fileops::fileOps().stat(path, now)
            && !fileops::sameInode(now, m_st))
            restoreTail(m_fd, before);
    }

private:
    void release()
    {
        if (m_fd >= 0)
            fileops::fileOps().close(m_fd);
        m_fd = -1;
    }
    int m_fd = -1;
    fileops::FileStat m_st;
};

// Whether two texts name the same number ("2", "02"); false unless both are ASCII digits.
bool sameNumber(QStringView a, QStringView b)
{
    a = a.trimmed();
    b = b.trimmed();
    if (!ascii::isDigits(a) || !ascii::isDigits(b))
        return false;
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    return a == b;
}

// A value the user did not change: the one read, or what the program's own formatting makes
// of it (the letter-case rule, the track's digits).  Such a value keeps its frame's further
// values, total and description.
bool sameTagValue(int slot, const QString &read, const QString &written)
{
    if (read == written)
        return true;
    // A disc number as a name gives it ("2-01 Song") is the same disc as the tag's "2/2".
    if (slot == ID3v2Slot::TPOS) {
        const qsizetype slash = read.indexOf(u'/');
        return slash >= 0 && sameNumber(QStringView(read).left(slash), written);
    }
    ID3v2Record asRead;
    asRead[slot] = read;
    return TagRecordToID3v2(FormattedTagRecord(ID3v2ToTagRecord(asRead), false))[slot] == written;
}

} // namespace

bool TagStepActs(const TagJobSettings &settings)
{
    const int v1 = settings.id3v1WriteMode;
    const int v2 = settings.id3v2WriteMode;
    return v1 == 0 || v1 == 2 || v2 == 0 || v2 == 2;
}

bool HoldsAudioToTag(const QString &path)
{
    const FileByteSource source(path);
    return !source.isOpen() || HasMPEGAudio(source);
}

bool HoldsSameAudio(int sourceFd, int copyFd)
{
    fileops::FileOps &ops = fileops::fileOps();
    tagfileio::OpsByteSource source(ops), copy(ops);
    if (!source.attach(sourceFd) || !copy.attach(copyFd))
        return false;
    // The audio runs from its first frame to the ID3v1 tag; what else lies before that tag
    // (an APE or Lyrics3 tag) is kept byte for byte by every write, and compared with it.  A
    // file without audio (no tag step copies it) must be the same whole.
    const int64_t sourceStart = FindMPEGAudio(source);
    const int64_t copyStart = sourceStart < 0 ? 0 : FindMPEGAudio(copy);
    const int64_t sourceEnd = sourceStart < 0 ? source.size() : mpeg::audioEndOf(source);
    const int64_t copyEnd = sourceStart < 0 ? copy.size() : mpeg::audioEndOf(copy);
    const int64_t length = sourceEnd - std::max<int64_t>(sourceStart, 0);
    if (copyStart < 0 || length < 0 || copyEnd - copyStart != length)
        return false;
    constexpr int64_t chunk = 1 << 20;
    QByteArray a(chunk, Qt::Uninitialized), b(chunk, Qt::Uninitialized);
    for (int64_t done = 0; done < length;) {
        const int64_t n = std::min(chunk, length - done);
        const int64_t from = std::max<int64_t>(sourceStart, 0) + done;
        if (source.readAt(from, a.data(), n) != n || copy.readAt(copyStart + done, b.data(), n) != n
            || source.failed() || copy.failed() || std::memcmp(a.constData(), b.constData(), size_t(n)) != 0)
            return false;
        done += n;
    }
    return true;
}

bool ID3v2EndIsSure(const QString &path, const TagJobSettings &settings)
{
    const int v2 = settings.id3v2WriteMode;
    if (v2 != 0 && v2 != 2)
        return true;
    // Asked for the write that will happen: a clear or a removal keeps no old frame, so bytes
    // that look like audio frames at the end of a kept frame are the audio's for them.
    const ID3v2Change change = v2 == 2               ? ID3v2Change::Remove
                               : settings.clearID3v2 ? ID3v2Change::Clear
                                                     : ID3v2Change::Rewrite;
    const FileByteSource source(path);
    return !source.isOpen() || EstablishedID3v2Size(source, change) >= 0;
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
    std::optional<SharedFile> shared;
    if (tailKept && before.links > 1)
        shared.emplace(path);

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
                            settings.unicodeTags, settings.updateReadOnly, &buffer, sameTagValue);
        }
    } catch (...) {
        ok = false;
    }
    if (!ok && tailKept)
        restoreTail(path, before);
    else if (ok && shared)
        shared->restoreIfLeft(path, before);
    return ok;
}

} // namespace batch
