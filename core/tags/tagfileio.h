// The careful file work under the tag writers: positioned reads and checked writes through
// the file-operations seam, and replacing the head of a file (an ID3v2 tag) so that any
// failure leaves the file byte for byte as it was.
#pragma once

#include "core/tags/bytesource.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace fileops {
class FileOps;
struct FileStat;
}

// Scratch memory for moving audio data: one chunk at a time, reused from file to file.
// Only the bytes read for the current file are ever written out of it.
class TagWriteBuffer
{
public:
    // What the tag-and-rename job hands to every write and removal.
    static constexpr int64_t DefaultSize = 10485761;

    explicit TagWriteBuffer(int64_t size = DefaultSize) : m_wanted(size < 1 ? 1 : size) {}
    ~TagWriteBuffer();
    TagWriteBuffer(const TagWriteBuffer &) = delete;
    TagWriteBuffer &operator=(const TagWriteBuffer &) = delete;

    // The chunk, allocated on first use; when memory is short, a smaller one (at least
    // 64 KiB) rather than none.  Null only when not even that could be had.
    char *data();
    int64_t size() const { return m_size; }

    // Whether a file with other hard links is rewritten in place, so that every name sees the
    // new tag, rather than given a new file of its own beside it (crash-safe; its other names
    // keep the old bytes).
    bool inPlaceForHardLinks = true;
    // Set by every head replacement through this buffer: whether it had to move the audio
    // inside the file itself, which a crash in the middle would leave half done.
    bool rewroteInPlace = false;
    // Set by every ID3v2 write through this buffer: whether a tag asked for in version 2.3
    // went out in version 2.4, because a frame it keeps has no version-2.3 form.
    bool writtenAsV24 = false;
    // Set by a caller that must hold the file it tags from start to end (a copy under its
    // temporary name, which its lock keeps from other runs; a file whose new name is checked
    // to lead to it): a rewrite into a new file then leaves that file's descriptor in
    // `rewritten` (open for writing, holding the lock it had since it was made) rather than
    // closing it, and the caller closes it.
    bool keepRewritten = false;
    int rewritten = -1;

private:
    int64_t m_wanted;
    int64_t m_size = 0;
    std::unique_ptr<char[]> m_data;
};

namespace tagfileio {

// A descriptor opened through the seam, closed on every way out.
struct Fd
{
    fileops::FileOps &ops;
    int fd;
    ~Fd();
};

// The bytes of an open file as the tag parser reads them, through the seam; a read error
// is remembered (failed()) so that a writer never acts on a tag it could not read.
class OpsByteSource final : public ByteSource
{
public:
    explicit OpsByteSource(fileops::FileOps &ops) : m_ops(ops) {}
    // Takes the descriptor (still the caller's to close) and its size.
    bool attach(int fd);
    int64_t size() const override { return m_size; }
    int64_t readAt(int64_t offset, char *dst, int64_t n) const override;
    bool failed() const { return m_failed; }

private:
    fileops::FileOps &m_ops;
    int m_fd = -1;
    int64_t m_size = 0;
    mutable bool m_failed = false;
};

// Reads exactly n bytes at pos; false on an error or a short file.
bool readAt(fileops::FileOps &ops, int fd, int64_t pos, char *out, int64_t n);
// Writes all n bytes at pos; false otherwise.
bool writeAt(fileops::FileOps &ops, int fd, int64_t pos, const char *data, int64_t n);

// Whether a tag may be written: with updateReadOnly the owner's write bit is set first;
// without it a read-only file is refused (root could write it anyway).
bool allowWrite(fileops::FileOps &ops, const QString &path, bool updateReadOnly);

// Replaces the first oldHead.size() bytes of the file (open read-write as fd, with st its
// stat) by newHead, keeping every byte after them:
// - same size: written in place (not flushed: the audio stays where it is), the old bytes
//   written back on failure;
// - otherwise a new file beside the old one (head, then the rest in chunks), fsynced, given
//   the old mode (and owner when we are root) and renamed over it (its descriptor kept in
//   buffer.rewritten where buffer.keepRewritten asks for it);
// - where no file can be made beside it (folder not writable) or the file has other hard
//   links (unless buffer.inPlaceForHardLinks is off), the rest is moved in place in chunks
//   after the extra space was reserved, and moved back on failure; buffer.rewroteInPlace
//   tells it happened.
// True when the file now holds newHead and the rest.  On false the file is unchanged
// (except when even putting it back failed, which the file system would have to cause).
bool replaceHead(fileops::FileOps &ops, const QString &path, int fd, const QByteArray &oldHead,
                 const QByteArray &newHead, TagWriteBuffer &buffer);

} // namespace tagfileio
