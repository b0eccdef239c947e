/*
 * Reads, builds, writes and removes the 128-byte ID3v1 tag held in the last bytes of a file.
 * parseTag turns the raw bytes into a record field by field, and BuildID3v1Tag does the reverse.
 * The path-based functions open the file through the shared FileOps, accept only regular files,
 * and use tagfileio's positioned reads and writes. Every public function catches any exception and
 * returns false instead.
 */
#include "core/tags/id3v1.h"

#include "core/tags/genre.h"
#include "core/tags/id3v2codec.h"
#include "core/tags/tagfileio.h"
#include "platform/fileops.h"
#include "platform/numeric.h"

#include <cstring>
#include <fcntl.h>

namespace {

constexpr int kTagSize = 128;

// Decodes the field as ANSI, stopping at its first zero byte, and trims blanks; the consumed-byte
// count is not needed here.
QString fieldText(const char *tag, int offset, int width)
{
    int64_t used = 0;
    return numeric::trimBlanks(DecodeText(tag + offset, width, TextEncoding::Ansi, used, true));
}

// Encodes without terminator and copies at most width bytes, so a longer text is cut and a shorter
// one leaves the zero bytes already in the tag.
void putField(QByteArray &tag, int offset, int width, const QString &text)
{
    const QByteArray bytes = EncodeText(text, width, false, false);
    std::memcpy(tag.data() + offset, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), width)));
}

// "7" gives 7 and "256" gives 0; four or more characters or a non-number give 0 as well, which the
// tag stores as no track.
int trackByte(const QString &track)
{
    const QString t = numeric::trimBlanks(track);
    if (t.size() >= 4 || !numeric::isNumeric(t))
        return 0;
    const int32_t n = ToLong(t);
    return (n >= 1 && n <= 255) ? n : 0;
}

bool startsWithTag(const char *p)
{
    return std::memcmp(p, "TAG", 3) == 0;
}

// The record of the 128 bytes of a tag that starts with "TAG".
ID3v1Record parseTag(const char *tag)
{
    ID3v1Record r;
    r.Artist = fieldText(tag, 33, 30);
    r.Album = fieldText(tag, 63, 30);
    r.Title = fieldText(tag, 3, 30);
    r.Year = fieldText(tag, 93, 4);
    // The ID3v1.1 form: a zero at 125 followed by a non-zero byte makes 126 the track and cuts the
    // comment to 28 bytes. Otherwise all 30 bytes are comment, so track 0 reads as no track.
    if (tag[125] == 0 && tag[126] != 0) {
        r.Comment = fieldText(tag, 97, 28);
        r.Track = QString::number(static_cast<unsigned char>(tag[126]));
    } else {
        r.Comment = fieldText(tag, 97, 30);
    }
    // A genre byte outside 0..147, such as 255, gives an empty name.
    r.Genre = GenreName(static_cast<unsigned char>(tag[127]));
    return r;
}

using tagfileio::Fd;

} // namespace

QByteArray BuildID3v1Tag(const ID3v1Record &record)
{
    // Starting from zeros makes every unused field byte and the byte at 125 zero.
    QByteArray tag(kTagSize, '\0');
    std::memcpy(tag.data(), "TAG", 3);
    putField(tag, 33, 30, record.Artist);
    putField(tag, 63, 30, record.Album);
    putField(tag, 3, 30, record.Title);
    QString comment = record.Comment;
    // DecodeText turns line ends into CR LF, so this folds a multi-line comment back into one line
    // for the single-line field.
    comment.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    putField(tag, 97, 28, comment);
    tag[125] = 0;
    tag[126] = char(trackByte(record.Track));
    // An unknown name gives 255, which reads back as no genre.
    tag[127] = char(GenreIndex(record.Genre));
    putField(tag, 93, 4, record.Year);
    return tag;
}

bool ReadID3v1(const QString &path, ID3v1Record &record)
{
    try {
        fileops::FileOps &ops = fileops::fileOps();
        // O_NONBLOCK: a FIFO named like an MP3 must not hang the open; files ignore it.
        Fd f{ops, ops.open(path, O_RDONLY | O_NONBLOCK)};
        fileops::FileStat st;
        if (f.fd < 0 || !ops.fstat(f.fd, st) || !st.isRegular() || st.size < kTagSize)
            return false;
        char tag[kTagSize];
        // A file without "TAG" at size - 128 gives false and leaves record untouched.
        if (!tagfileio::readAt(ops, f.fd, st.size - kTagSize, tag, kTagSize) || !startsWithTag(tag))
            return false;
        record = parseTag(tag);
        return true;
    } catch (...) {
        return false;
    }
}

bool ReadID3v1(const ByteSource &source, ID3v1Record &record)
{
    try {
        const int64_t size = source.size();
        char tag[kTagSize];
        // The source must hand over exactly 128 bytes; a short read counts as no tag.
        if (size < kTagSize || source.readAt(size - kTagSize, tag, kTagSize) != kTagSize
            || !startsWithTag(tag))
            return false;
        record = parseTag(tag);
        return true;
    } catch (...) {
        return false;
    }
}

bool WriteID3v1(const QString &path, const ID3v1Record &record, bool updateReadOnly)
{
    try {
        fileops::FileOps &ops = fileops::fileOps();
        if (!tagfileio::allowWrite(ops, path, updateReadOnly))
            return false;
        Fd f{ops, ops.open(path, O_RDWR | O_NONBLOCK)};
        fileops::FileStat st;
        if (f.fd < 0 || !ops.fstat(f.fd, st) || !st.isRegular())
            return false;
        const QByteArray tag = BuildID3v1Tag(record);
        char old[kTagSize];
        // An existing tag is overwritten in place; otherwise the new one is appended at the old
        // end of the file.
        const bool over = st.size >= kTagSize
                          && tagfileio::readAt(ops, f.fd, st.size - kTagSize, old, kTagSize)
                          && startsWithTag(old);
        const int64_t pos = over ? st.size - kTagSize : st.size;
        if (tagfileio::writeAt(ops, f.fd, pos, tag.constData(), kTagSize))
            return true;
        // Put the file back as it was: the old tag, or the old length.
        if (over)
            tagfileio::writeAt(ops, f.fd, pos, old, kTagSize);
        else
            ops.truncate(f.fd, st.size);
        return false;
    } catch (...) {
        return false;
    }
}

bool RemoveID3v1(const QString &path, bool updateReadOnly)
{
    try {
        fileops::FileOps &ops = fileops::fileOps();
        if (!tagfileio::allowWrite(ops, path, updateReadOnly))
            return false;
        Fd f{ops, ops.open(path, O_RDWR | O_NONBLOCK)};
        fileops::FileStat st;
        if (f.fd < 0 || !ops.fstat(f.fd, st) || !st.isRegular() || st.size < kTagSize)
            return false;
        char head[3];
        if (!tagfileio::readAt(ops, f.fd, st.size - kTagSize, head, 3))
            return false;
        // Cutting the last 128 bytes removes the tag; a file without one is left as it is and
        // still counts as success.
        if (startsWithTag(head))
            return ops.truncate(f.fd, st.size - kTagSize);
        return true;
    } catch (...) {
        return false;
    }
}
