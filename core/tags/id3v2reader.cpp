#include "core/tags/id3v2reader.h"

#include "core/tags/genre.h"
#include "core/tags/id3v2codec.h"
#include "core/tags/mpeginfo.h"
#include "platform/numeric.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace {

// A hostile file could chain tags by SEEK frames without end.
constexpr int kMaxChainedTags = 64;

using uchar8 = unsigned char;
// The tag body.  A vector of exactly the body's size, so that the sanitizers see any read
// past it (a QByteArray would hide one byte behind its terminator).
using Buffer = std::vector<char>;

uchar8 byteAt(const Buffer &buf, int64_t i, int64_t limit)
{
    return (i >= 0 && i < limit && i < int64_t(buf.size())) ? uchar8(buf[size_t(i)]) : 0;
}

// 4 bytes at i of the buffer's first limit bytes as BE32; 0 when they are not all there.
int64_t be32At(const Buffer &buf, int64_t i, int64_t limit, bool syncsafe)
{
    if (i < 0 || i + 4 > limit || i + 4 > int64_t(buf.size()))
        return 0;
    return ReadBE32(buf.data() + i, syncsafe);
}

// 4 bytes at i as a plain unsigned number, all 32 bits (a size kept as stored must say what
// it said); 0 when they are not all there.
int64_t uint32At(const Buffer &buf, int64_t i, int64_t limit)
{
    if (i < 0 || i + 4 > limit || i + 4 > int64_t(buf.size()))
        return 0;
    int64_t v = 0;
    for (int k = 0; k < 4; ++k)
        v = (v << 8) | uchar8(buf[size_t(i + k)]);
    return v;
}

// The stream of a frame is never longer than a whole tag.
constexpr int64_t kLargestTagBody = (int64_t(1) << 28) - 1;

// What compressed frames may inflate to: one frame, and all the frames of one read of a
// file's tags (chained tags together).  No real text or comment comes near a few MB; a zlib
// stream can claim, and give, a thousand times its own size.
constexpr int64_t kMaxInflatedFrame = int64_t(4) << 20;
constexpr int64_t kMaxInflatedTags = int64_t(16) << 20;

// The zlib stream inflated, or a null array when it is damaged, ends early or would give
// more than limit bytes.  The output grows with what the stream really gives and stops one
// byte past the limit, whatever sizes the file claims (qUncompress would grow it without
// end for a stream that inflates to more than announced).  produced: the bytes inflated.
QByteArray inflateAtMost(const char *data, int64_t length, int64_t limit, int64_t &produced)
{
    produced = 0;
    z_stream z{};
    if (length <= 0 || length > kLargestTagBody || limit < 0 || inflateInit(&z) != Z_OK)
        return QByteArray();
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    z.avail_in = uInt(length);
    QByteArray out;
    int64_t capacity = std::min(limit + 1, std::max<int64_t>(4 * length, 65536));
    int64_t have = 0;
    bool ended = false;
    try {
        for (;;) {
            out.resize(qsizetype(capacity));
            z.next_out = reinterpret_cast<Bytef *>(out.data() + have);
            z.avail_out = uInt(capacity - have);
            const int res = inflate(&z, Z_NO_FLUSH);
            have = capacity - int64_t(z.avail_out);
            ended = res == Z_STREAM_END;
            // Anything else than a full buffer means the stream is damaged or cut short.
            if (ended || res != Z_OK || z.avail_out != 0 || capacity > limit)
                break;
            capacity = std::min(limit + 1, capacity * 2);
        }
    } catch (...) {
        inflateEnd(&z);
        throw;
    }
    inflateEnd(&z);
    produced = have;
    if (!ended || have > limit)
        return QByteArray();
    out.resize(qsizetype(have));
    return out;
}

} // namespace

QByteArray InflateAtMost(const char *data, int64_t length, int64_t limit)
{
    int64_t produced = 0;
    return inflateAtMost(data, length, limit, produced);
}

int64_t CountInflated(const char *data, int64_t length, int64_t limit)
{
    // The output goes nowhere: only its size counts, and it costs no memory.
    std::vector<unsigned char> scratch(size_t(64) << 10);
    z_stream z{};
    if (length <= 0 || length > kLargestTagBody || limit < 0 || inflateInit(&z) != Z_OK)
        return -1;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    z.avail_in = uInt(length);
    int64_t produced = 0;
    int res = Z_OK;
    while (res == Z_OK && produced <= limit) {
        z.next_out = scratch.data();
        z.avail_out = uInt(scratch.size());
        res = inflate(&z, Z_NO_FLUSH);
        produced += int64_t(scratch.size()) - int64_t(z.avail_out);
        // Room left for output before the stream's end: its input ran out, it is cut short.
        if (res == Z_OK && z.avail_out != 0)
            break;
    }
    inflateEnd(&z);
    return res == Z_STREAM_END && produced <= limit ? produced : -1;
}

namespace {

// How much more one read of a file's tags may inflate.
struct InflateBudget
{
    int64_t left = kMaxInflatedTags;
    // Whether the last inflate was refused, or stopped, at the bounds (else it was whole, or
    // the stream was damaged or not of the size announced).
    bool tooLarge = false;

    // The zlib stream of a compressed frame, inflated to the size its header gives (-1: a
    // frame that gives none); a null array when it does not inflate to exactly that size or
    // would pass the bounds.  A size beyond them is refused before anything is inflated, and
    // so is one no stream of this length can reach (zlib shrinks by 1032:1 at most).
    QByteArray inflate(const char *data, int64_t length, int64_t size)
    {
        const int64_t limit = std::min(kMaxInflatedFrame, left);
        tooLarge = size > limit;
        if (tooLarge || size == 0 || size > length * 1032 + 64)
            return QByteArray();
        int64_t produced = 0;
        QByteArray out = inflateAtMost(data, length, size < 0 ? limit : size, produced);
        left -= std::min(produced, left);
        tooLarge = size < 0 && produced > limit;
        return size < 0 || out.size() == size ? out : QByteArray();
    }
};

// The state of one tag's frame loop.
struct TagParse
{
    ID3v2Record &record;
    KeptFrames *collect;
    int64_t tagOffset;
    int64_t physicalLength;  // body with footer, as stored
    ID3v2ParseResult &result;
    InflateBudget &budget;
    bool plainComment = false;

    // Stores one frame's value by its (mapped) id.
    void assign(QByteArrayView id, const QString &value)
    {
        if (id == "SEEK") {
            if (numeric::isNumeric(value))
                result.next = tagOffset + 10 + physicalLength + int64_t(ToLong(value));
            return;
        }
        if (collect)
            return;
        if (id == "TDRC") {
            if (numeric::trimBlanks(record[ID3v2Slot::TYER]).isEmpty())
                record[ID3v2Slot::TYER] = value.left(4);
            return;
        }
        if (id.size() != 4)
            return;
        const int slot = ID3v2SlotOf(id.data());
        if (slot < 0)
            return;
        if (slot == ID3v2Slot::TCON)
            record[slot] = ParseGenre(value);
        else if (slot == ID3v2Slot::TDRL)
            record[slot] = value.left(4);
        else
            record[slot] = value;
    }

    // Stores the value of a frame that is wanted.  The comment is the one without a
    // description: one with a description (iTunes keeps its volume and gapless data in
    // those) counts only while the tag has shown none without.
    void store(QByteArrayView id, const char *data, int64_t length)
    {
        if (id == "COMM" && !collect) {
            const bool plain = !CommentHasDescription(data, length);
            if (!plain && plainComment)
                return;
            plainComment = plainComment || plain;
        }
        assign(id, DecodeFrameText(data, id, length));
    }

    // Whether a frame's text is wanted at all (decoding the others would be wasted).
    bool wanted(QByteArrayView id) const
    {
        if (id == "SEEK")
            return true;
        if (collect)
            return false;
        return readsValue(id);
    }

    // Whether a normal read takes the frame's value (id as assignId gives it).
    static bool readsValue(QByteArrayView id)
    {
        return id == "SEEK" || id == "TDRC" || (id.size() == 4 && ID3v2SlotOf(id.data()) >= 0);
    }

    // Whether a compressed frame is inflated: for its value, or in collect mode when a read
    // takes its value (so that a rewrite replaces exactly the frames a read saw) or a rewrite
    // must look into its bytes (the comment's description, the original year cut for
    // version 2.3).  Any other frame (a picture) is kept as stored.
    bool inflates(QByteArrayView rawId) const
    {
        if (!collect)
            return wanted(assignId(rawId));
        return readsValue(assignId(rawId)) || rawId == "TORY";
    }

    // The id used for assignment: mapped, except TDOR and TIPL keep their own.
    static QByteArrayView assignId(QByteArrayView raw)
    {
        if (raw == "TDOR" || raw == "TIPL")
            return raw;
        return MappedFrameID(raw);
    }

    // flags: the status flags, grouping and encryption the frame came with.
    void keep(QByteArrayView id, const char *data, int64_t length, KeptFrame flags = {})
    {
        flags.id = id.toByteArray();
        flags.length = length;
        flags.body = QByteArray(data, qsizetype(length));
        collect->append(std::move(flags));
        ConvertKeptFrame(*collect, collect->size() - 1);
    }

    void loopV2(Buffer &buf, int64_t L, int64_t p)
    {
        while (p <= L - 6) {
            const char *h = buf.data() + p;
            p += 6;
            if (h[0] == 0 && h[1] == 0 && h[2] == 0)
                break;
            const int64_t z = (int64_t(uchar8(h[3])) << 16) | (uchar8(h[4]) << 8) | uchar8(h[5]);
            if (z > L - p)
                break;
            const QByteArrayView rawId(h, 3);
            if (collect) {
                if (z > 0
                    && OldFrameFate(ID3v2Change::Rewrite, rawId, 2, 0, 0, false) != FrameFate::Dropped) {
                    KeptFrame flags;
                    flags.tagVersion = 2;
                    keep(rawId, buf.data() + p, z, flags);
                }
            } else {
                const QByteArray id = MapFrameID(rawId);
                if (wanted(id))
                    store(id, buf.data() + p, z);
            }
            p += z;
        }
    }

    void loopV34(Buffer &buf, int64_t L, int64_t F, int version, bool tagUnsync, int64_t p)
    {
        while (p <= L - F - 10) {
            char *h = buf.data() + p;
            p += 10;
            if (h[0] == 0 && h[1] == 0 && h[2] == 0 && h[3] == 0)
                break;
            int64_t z = ReadBE32(h + 4, version == 4);
            if (z > L - F - p)
                break;
            // Some writers put plain sizes into version-2.4 tags; the plain reading is
            // taken when the syncsafe one does not land on a frame id.
            if (p + z <= L - F - 4 && !IsFrameID(buf.data() + p + z)) {
                z = ReadBE32(h + 4, false);
                if (z > L - F - p)
                    break;
            }
            const uchar8 fmt = uchar8(h[9]);
            const QByteArrayView rawId(h, 4);
            int64_t d = 0;
            int64_t r = 0;
            bool skipped = false;
            // Compressed, and the size the bytes have once inflated (-1: not given).
            bool compressed = false;
            int64_t inflatedSize = -1;
            const bool want = collect ? rawId != "SEEK" : wanted(assignId(rawId));
            const uchar8 status = uchar8(h[8]);
            // What a rewrite carries over besides the body; an encrypted frame cannot be
            // read, and is kept as stored with its method byte.
            KeptFrame flags;
            flags.tagVersion = version;
            flags.status = version == 3 ? status & 0x60 : (status & 0x30) << 1;
            bool encrypted = false;
            if (version == 3) {
                // A compressed frame starts with its inflated size, then come the
                // encryption method and the grouping byte.
                if (fmt & 0x80) {
                    compressed = true;
                    inflatedSize = uint32At(buf, p, L - F);
                    d = 4;
                }
                if (fmt & 0x40) {
                    encrypted = true;
                    flags.compressed = fmt & 0x80;
                    flags.dataLength = flags.compressed ? inflatedSize : -1;
                    flags.encryption = byteAt(buf, p + d, p + z);
                    d += 1;
                }
                if (fmt & 0x20) {
                    flags.group = byteAt(buf, p + d, p + z);
                    d += 1;
                }
            } else if (fmt & 0x04) {
                // Grouping byte, encryption method, data-length indicator.
                encrypted = true;
                if (collect && ((fmt & 0x02) || tagUnsync))
                    r = RemoveUnsync(buf.data() + p, z);
                if (fmt & 0x40) {
                    flags.group = byteAt(buf, p, p + z - r);
                    d = 1;
                }
                flags.encryption = byteAt(buf, p + d, p + z - r);
                d += 1;
                flags.compressed = fmt & 0x08;
                if (fmt & 0x01) {
                    flags.dataLength = be32At(buf, p + d, p + z - r, true);
                    d += 4;
                }
            } else {
                if (fmt & 0x40) {
                    flags.group = byteAt(buf, p, p + z);
                    d = 1;
                }
                if (((fmt & 0x02) || tagUnsync) && (want || rawId == "SEEK"))
                    r = RemoveUnsync(buf.data() + p, z);
                // Compression needs the data-length indicator, but old taggers left it out;
                // such a stream inflates no further than the bounds.
                compressed = fmt & 0x08;
                if (fmt & 0x01) {
                    if (compressed)
                        inflatedSize = be32At(buf, p + d, L - F, true);
                    d += 4;
                }
            }
            const char *data = buf.data() + p + d;
            int64_t length = z - d - r;
            // A frame a rewrite drops (one the old tag marked to go once the tag is altered),
            // or too short for the bytes its flags announce, is not carried over.  SEEK is
            // read for the tag it points to, and never kept (below).
            const bool discard = collect && rawId != "SEEK"
                                 && OldFrameFate(ID3v2Change::Rewrite, rawId, version, status, fmt, tagUnsync)
                                        == FrameFate::Dropped;
            if (length < 0 || discard)
                skipped = true;
            if (encrypted) {
                if (collect && !skipped && rawId != "SEEK")
                    keep(rawId, data, length, flags);
                skipped = true;
            }
            QByteArray inflated;
            if (!skipped && compressed) {
                const bool inflating = inflates(rawId);
                if (inflating)
                    inflated = budget.inflate(data, length, inflatedSize);
                // Kept as stored, its compression with it: a frame not inflated, beyond the
                // bounds, or one the program cannot read (damaged, or not of the size it
                // states, which other readers overlook).  A version-2.4 frame may leave out its
                // inflated size; a version-2.3 rewrite, which needs it, counts it then
                // (CountInflated): inflating such frames here would spend the budget of the
                // frames a read takes, and leave those unread.
                if (collect && rawId != "SEEK" && (!inflating || inflated.isNull())) {
                    flags.compressed = true;
                    flags.dataLength = inflatedSize;
                    keep(rawId, data, length, flags);
                }
                if (collect && !inflated.isNull()) {
                    flags.zlibStream = QByteArray(data, qsizetype(length));
                    flags.zlibVersion = version;
                }
                data = inflated.constData();
                length = inflated.size();
                skipped = inflated.isNull();
            }
            if (!skipped) {
                if (collect && rawId != "SEEK") {
                    if (length > 0)
                        keep(rawId, data, length, flags);
                } else {
                    const QByteArrayView id = assignId(rawId);
                    if (wanted(id))
                        store(id, data, length);
                }
            }
            p += z;
        }
    }
};

} // namespace

namespace {

// The end of a tag whose size field runs past the audio: where the first run of four zero
// bytes (padding) begins after the header, else where the audio begins when the frames run
// straight into it.  Never inside the audio or an ID3v1 tag: both end the search.  -1 when
// neither is found.
int64_t guessedTagEnd(const ByteSource &source, int64_t offset)
{
    const int64_t start = offset + 10;
    const int64_t audioEnd = mpeg::audioEndOf(source);
    const int64_t audio = mpeg::findFrame(source, start, audioEnd, audioEnd);
    const int64_t end = audio >= 0 ? audio : audioEnd;
    constexpr int64_t kChunk = 65536;
    QByteArray chunk(qsizetype(kChunk), '\0');
    int run = 0;
    for (int64_t pos = start; pos < end; pos += kChunk) {
        const int64_t got = source.readAt(pos, chunk.data(), std::min(kChunk, end - pos));
        if (got <= 0)
            break;
        for (int64_t i = 0; i < got; ++i) {
            run = chunk[qsizetype(i)] == 0 ? run + 1 : 0;
            if (run == 4)
                return pos + i - 3;
        }
    }
    return audio;
}

// Whether the bytes are a frame id of a written frame: capitals and digits only (an id with
// zero bytes is padding, anything else garbage).
bool isWrittenId(const char *id, int length)
{
    for (int i = 0; i < length; ++i) {
        const char c = id[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// The offset in the stored bytes of position `at` of the same bytes with unsynchronisation
// undone (as RemoveUnsync drops them).
int64_t storedOffset(const Buffer &stored, int64_t at)
{
    const int64_t n = int64_t(stored.size());
    int64_t w = 0;
    for (int64_t i = 0; i < n; ++i, ++w) {
        if (w == at)
            return i;
        if (uchar8(stored[size_t(i)]) == 0xFF && i + 1 < n && stored[size_t(i + 1)] == 0)
            ++i;
    }
    return n;
}

// Where the well-formed frames of the tag at the start of the file end, as a file offset:
// the parser's frame loop over the tag as declared (footer left out), which also ends at an
// id that is no frame id.  What lies between there and the declared end is padding, or
// garbage.  keptAsIs gets the bodies of the frames the change keeps byte for byte.
int64_t framesEndOf(const ByteSource &source, const char *h, int64_t declared, ID3v2Change change,
                    std::vector<mpeg::StoredFrame> &keptAsIs)
{
    const int version = uchar8(h[3]);
    const uchar8 flags = uchar8(h[5]);
    const int64_t F = (version == 4 && (flags & 0x10)) ? 10 : 0;
    const int64_t stored = declared - 10 - F;
    if (version < 2 || version > 4 || stored <= 0)
        return 10;
    // Only an unsynchronised tag is read whole, to undo its unsynchronisation; in any other the
    // frame headers are read where they stand (a picture of megabytes is not copied).
    const bool unsync = version <= 3 && (flags & 0x80);
    Buffer raw;
    Buffer buf;
    int64_t L = stored;
    if (unsync) {
        raw.assign(size_t(stored), '\0');
        source.readAt(10, raw.data(), stored);
        buf = raw;
        L -= RemoveUnsync(buf.data(), L);
    }
    // n bytes at body offset `at`, zero where they pass the body.
    const auto bytesAt = [&](int64_t at, char *out, int64_t n) {
        std::memset(out, 0, size_t(n));
        if (at < 0 || at >= L)
            return;
        n = std::min(n, L - at);
        if (unsync)
            std::memcpy(out, buf.data() + at, size_t(n));
        else
            source.readAt(10 + at, out, n);
    };
    int64_t p = 0;
    if (version >= 3 && (flags & 0x40) && L >= 4) {
        char size[4];
        bytesAt(0, size, 4);
        p = version == 3 ? int64_t(ReadBE32(size, false)) + 4 : int64_t(ReadBE32(size, true));
    }
    if (p > L)
        p = 0;
    const int idLength = version == 2 ? 3 : 4;
    const int64_t headLength = version == 2 ? 6 : 10;
    while (p + headLength <= L) {
        char f[10];
        bytesAt(p, f, headLength);
        if (!isWrittenId(f, idLength))
            break;
        int64_t z = 0;
        if (version == 2) {
            z = (int64_t(uchar8(f[3])) << 16) | (uchar8(f[4]) << 8) | uchar8(f[5]);
        } else {
            z = ReadBE32(f + 4, version == 4);
            const int64_t body = p + headLength;
            char next[4];
            if (z <= L - body && body + z <= L - 4) {
                bytesAt(body + z, next, 4);
                if (!IsFrameID(next))
                    z = ReadBE32(f + 4, false);
            }
        }
        if (z > L - p - headLength)
            break;
        // In an unsynchronised tag every frame changes its bytes when written anew, so none
        // counts and the offsets need no mapping.
        const bool v2 = version == 2;
        if (z > 0
            && OldFrameFate(change, QByteArrayView(f, idLength), version, v2 ? 0 : uchar8(f[8]),
                            v2 ? 0 : uchar8(f[9]), flags & 0x80)
                   == FrameFate::KeptAsStored)
            keptAsIs.push_back({10 + p + headLength, 10 + p + headLength + z});
        p += headLength + z;
    }
    return 10 + (unsync ? storedOffset(raw, p) : p);
}

// Whether a tag header stands in [from, to) whose tag lies within the file (as
// mpeg::afterStackedTags counts one): a tag after this one that its size takes in, wholly or
// in part.  Frames never hold one where the frame loop looks; padding is zero bytes.
bool takesInNextTag(const ByteSource &source, int64_t from, int64_t to, int64_t audioEnd)
{
    // On the stack: looked at for every file added, and most tags end in a little padding,
    // read in one go.
    constexpr int64_t kChunk = 8192;
    char chunk[kChunk + 2];
    for (int64_t pos = from; pos < to; pos += kChunk) {
        const int64_t want = std::min(kChunk, to - pos) + 2;
        const int64_t got = source.readAt(pos, chunk, want);
        if (got < 3)
            return false;
        for (const char *p = chunk, *end = p + got - 2;
             (p = static_cast<const char *>(std::memchr(p, 'I', size_t(end - p)))); ++p) {
            const int64_t at = pos + (p - chunk);
            if (p[1] == 'D' && p[2] == '3' && at < to && mpeg::afterStackedTags(source, at, audioEnd) > at)
                return true;
        }
    }
    return false;
}

// The size the header declares, with header and footer.
int64_t declaredSize(const char *h)
{
    // In 64 bits: a non-syncsafe size may be as large as 0x7FFFFFFF.
    return int64_t(ReadBE32(h + 6, true)) + ((uchar8(h[3]) > 3 && (h[5] & 0x10)) ? 20 : 10);
}

} // namespace

int64_t GetID3v2Size(const ByteSource &source, int64_t offset, bool bare)
{
    char h[10];
    if (source.readAt(offset, h, 10) != 10 || std::memcmp(h, "ID3", 3) != 0)
        return 0;
    const int64_t size = bare ? ReadBE32(h + 6, true) : declaredSize(h);
    const int64_t fileSize = source.size();
    if (fileSize >= size)
        return size;
    if (bare)
        return fileSize;
    // The size field cannot be right: guess where the tag ends.
    const int64_t end = guessedTagEnd(source, offset);
    return end < 0 ? 0 : end - offset;
}

int64_t EstablishedID3v2Size(const ByteSource &source, ID3v2Change change)
{
    char h[10];
    if (source.readAt(0, h, 10) != 10 || std::memcmp(h, "ID3", 3) != 0)
        return 0;
    const int64_t declared = declaredSize(h);
    const int64_t audioEnd = mpeg::audioEndOf(source);
    if (declared > audioEnd) {
        // Past the end of the file or into its ID3v1 tag.
        return guessedTagEnd(source, 0);
    }
    if (uchar8(h[3]) > 3 && (h[5] & 0x10)) {
        char footer[3];
        if (source.readAt(declared - 10, footer, 3) != 3 || std::memcmp(footer, "3DI", 3) != 0)
            return -1;
    }
    // A size that fits may still be too large: a tag never holds the start of the audio.
    // Bytes that parse as frames are the tag's own, whatever they look like, unless audio
    // frames in them run to the tag's end where the change would not keep them as they are.
    std::vector<mpeg::StoredFrame> stored;
    const int64_t framesEnd = framesEndOf(source, h, declared, change, stored);
    if (mpeg::findAudioInTag(source, 10, framesEnd, declared, audioEnd, stored) >= 0)
        return -1;
    // Nor the start of a tag stacked after it: a size that took in part of one would cut it.
    if (takesInNextTag(source, framesEnd, declared, audioEnd))
        return -1;
    return declared;
}

namespace {

ID3v2ParseResult parseTag(const ByteSource &source, int64_t offset, ID3v2Record &record,
                          KeptFrames *collect, InflateBudget &budget)
{
    ID3v2ParseResult result;
    char h[10];
    if (source.readAt(offset, h, 10) != 10 || std::memcmp(h, "ID3", 3) != 0)
        return result;
    const int version = uchar8(h[3]);
    result.version = version;
    if (version < 2 || version > 4) {
        // Counts as found, fills nothing.
        result.found = true;
        return result;
    }
    int64_t L = GetID3v2Size(source, offset, true);
    // A size field of 0 announces no tag at all.
    if (L <= 0)
        return result;
    const uchar8 flags = uchar8(h[5]);
    const bool unsync = flags & 0x80;
    const bool extended = version >= 3 && (flags & 0x40);
    const int64_t F = (version == 4 && (flags & 0x10)) ? 10 : 0;
    L += F;
    const int64_t physical = L;

    Buffer buf(size_t(L), '\0');
    source.readAt(offset + 10, buf.data(), L);
    if (version <= 3 && unsync)
        L -= RemoveUnsync(buf.data(), L);

    int64_t p = 0;
    bool update = false;
    if (extended) {
        if (version == 3) {
            p = be32At(buf, 0, L, false) + 4;
        } else {
            p = be32At(buf, 0, L, true);
            update = byteAt(buf, 5, L) & 0x40;
        }
    }
    if (!update)
        record.clear();
    result.found = true;

    TagParse parse{record, collect, offset, physical, result, budget};
    if (version == 2)
        parse.loopV2(buf, L, p);
    else
        parse.loopV34(buf, L, F, version, unsync, p);
    return result;
}

} // namespace

ID3v2ParseResult ParseID3v2Tag(const ByteSource &source, int64_t offset, ID3v2Record &record,
                               KeptFrames *collect)
{
    InflateBudget budget;
    return parseTag(source, offset, record, collect, budget);
}

namespace {

bool readTags(const ByteSource &source, ID3v2Record &record, int *version, bool &found)
{
    InflateBudget budget;
    int64_t p = 0;
    for (int count = 0; p >= 0 && count < kMaxChainedTags; ++count) {
        char magic[3];
        if (source.readAt(p, magic, 3) != 3 || std::memcmp(magic, "ID3", 3) != 0)
            break;
        const ID3v2ParseResult r = parseTag(source, p, record, nullptr, budget);
        if (!r.found)
            break;
        if (!found && version)
            *version = r.version;
        found = true;
        p = r.next;
    }
    if (found)
        return true;

    // A tag appended at the end: its footer stands just before an ID3v1 tag, if any.
    const int64_t size = source.size();
    int64_t end = size;
    char magic[3];
    if (size >= 128 && source.readAt(size - 128, magic, 3) == 3 && std::memcmp(magic, "TAG", 3) == 0)
        end = size - 128;
    end = std::max<int64_t>(end - 10, 0);
    char footer[10];
    if (source.readAt(end, footer, 10) == 10 && std::memcmp(footer, "3DI", 3) == 0) {
        const int64_t n = ReadBE32(footer + 6, true);
        const int64_t at = end - n - 10;
        if (at >= 0) {
            const ID3v2ParseResult r = parseTag(source, at, record, nullptr, budget);
            if (r.found) {
                if (version)
                    *version = r.version;
                return true;
            }
        }
    }
    return false;
}

} // namespace

bool ReadID3v2(const ByteSource &source, ID3v2Record &record, int *version)
{
    // No exception leaves a tag function (a huge tag may fail to allocate): what the
    // tags before the failing one gave stays, and counts as found.
    bool found = false;
    try {
        return readTags(source, record, version, found);
    } catch (...) {
        return found;
    }
}

bool ReadID3v2(const QString &path, ID3v2Record &record, int *version)
{
    const FileByteSource source(path);
    if (!source.isOpen())
        return false;
    return ReadID3v2(source, record, version);
}

void CollectKeptFrames(const ByteSource &source, KeptFrames &frames)
{
    ID3v2Record scratch;
    InflateBudget budget;
    int64_t p = 0;
    for (int count = 0; p >= 0 && count < kMaxChainedTags; ++count) {
        char magic[3];
        if (source.readAt(p, magic, 3) != 3 || std::memcmp(magic, "ID3", 3) != 0)
            break;
        const ID3v2ParseResult r = parseTag(source, p, scratch, &frames, budget);
        if (!r.found)
            break;
        p = r.next;
    }
}
