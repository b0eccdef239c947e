#include "core/tags/id3v2writer.h"

#include "core/tags/genre.h"
#include "core/tags/id3v2codec.h"
#include "core/tags/id3v2encodings.h"
#include "core/tags/id3v2reader.h"
#include "core/tags/id3v2textframe.h"
#include "core/tags/tagfileio.h"
#include "platform/ansi.h"
#include "platform/fileops.h"
#include "platform/numeric.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <zlib.h>

namespace {

constexpr int kWritingPositions = 58;

// The order in which frames from the record are written.
const char *const kWritingOrder[kWritingPositions] = {
    "TALB", "TBPM", "TCOM", "TCON", "TCOP", "TDEN", "TDLY", "TDOR", "TYER", "TDRC",
    "TDRL", "TDTG", "TENC", "TEXT", "TFLT", "TIPL", "TIT1", "TIT2", "TIT3", "TKEY",
    "TLAN", "TLEN", "TMCL", "TMED", "TMOO", "TOAL", "TOFN", "TOLY", "TOPE", "TOWN",
    "TPE1", "TPE2", "TPE3", "TPE4", "TPOS", "TPRO", "TPUB", "TRCK", "TRSN", "TRSO",
    "TSOA", "TSOP", "TSOT", "TSRC", "TSSE", "TSST", "TXXX", "COMM", "WCOM", "WCOP",
    "WOAF", "WOAR", "WOAS", "WORS", "WPAY", "WPUB", "WXXX", "USLT",
};

enum class Kind { None, Text, UserText, Comment, Url, UserUrl };

Kind kindOf(QByteArrayView id)
{
    if (id.size() != 4)
        return Kind::None;
    if (id == "TXXX")
        return Kind::UserText;
    if (id == "COMM" || id == "USLT")
        return Kind::Comment;
    if (id == "WXXX")
        return Kind::UserUrl;
    if (id[0] == 'T')
        return Kind::Text;
    if (id[0] == 'W')
        return Kind::Url;
    return Kind::None;
}

bool isBlank(const QString &value)
{
    return numeric::trimBlanks(value).isEmpty();
}

// Frames of which a tag may hold several, told apart by their language and description.
bool isKeyedFrame(QByteArrayView id)
{
    return id == "COMM" || id == "USLT" || id == "TXXX" || id == "WXXX";
}

bool skippedInVersion(QByteArrayView id, int version)
{
    return version == ID3v2WriteVersion::V24 ? id == "TYER" : id == "TDRC";
}

// The id a kept frame is written under.
QByteArray keptIdFor(const QByteArray &id, int version)
{
    if (version == ID3v2WriteVersion::V24) {
        if (id == "TORY")
            return QByteArrayLiteral("TDOR");
        if (id == "IPLS")
            return QByteArrayLiteral("TIPL");
    }
    return id;
}

// An empty description in UTF-16: byte-order mark and terminator, as its size counts it.
const char kEmptyUtf16Description[] = {char(0xFF), char(0xFE), 0, 0};

void putHeader(QByteArray &out, QByteArrayView id, int64_t size, int version)
{
    char h[10] = {};
    std::memcpy(h, id.data(), 4);
    WriteBE32(uint32_t(size), version == ID3v2WriteVersion::V24, h + 4);
    out.append(h, 10);
}

// TORY as a year only, in the encoding it came in.
QByteArray yearOnlyBody(const QByteArray &body)
{
    if (body.isEmpty())
        return body;
    const int e = static_cast<unsigned char>(body[0]);
    int64_t used = 0;
    const QString year = DecodeText(body.constData() + 1, body.size() - 1, e, used, true).left(4);
    QByteArray out(1, body[0]);
    switch (e) {
    case TextEncoding::Utf16Bom: EncodeText(year, 0, true, out, false); break;
    case TextEncoding::Utf16BE:
        for (QChar c : year) {
            out.append(char(c.unicode() >> 8));
            out.append(char(c.unicode() & 0xFF));
        }
        break;
    case TextEncoding::Utf8: out += year.toUtf8(); break;
    default: out += ansi::encode(year); break;
    }
    return out;
}

// The bytes as one zlib stream; empty when zlib fails.
QByteArray deflated(const QByteArray &bytes)
{
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), '\0');
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                  reinterpret_cast<const Bytef *>(bytes.constData()), uLong(bytes.size()),
                  Z_DEFAULT_COMPRESSION)
        != Z_OK)
        return QByteArray();
    out.resize(qsizetype(size));
    return out;
}

// What the inflated sizes of compressed frames kept as stored may add up to where a rewrite
// must count them (version 2.3 states the size, version 2.4 may leave it out).  Counting
// keeps nothing in memory; the bound stops a stream that inflates without end.
constexpr int64_t kMaxCountedInflate = int64_t(64) << 20;

// A compressed frame kept as stored that version 2.3 must give its inflated size, with the
// size counted; a frame whose stream is damaged or passes the bound (countable: what is left
// of it) stays without one, which fails the write.  Any other frame as it is.
KeptFrame withInflatedSize(const KeptFrame &frame, int version, int64_t &countable)
{
    if (version != ID3v2WriteVersion::V23 || !frame.compressed || frame.encryption >= 0
        || frame.dataLength >= 0 || !frame.zlibStream.isEmpty())
        return frame;
    KeptFrame sized = frame;
    const int64_t size = CountInflated(frame.body.constData(), frame.body.size(), countable);
    if (size >= 0) {
        sized.dataLength = size;
        countable -= size;
    }
    return sized;
}

// Whether a kept frame goes because the record writes its id.  A tag holds one frame of a
// text or URL id, so the old one never stays beside the new one, read or not (encrypted, or
// compressed and not inflated).  Comments, lyrics and described texts and URLs may stand
// several to a tag, told apart by what is inside them: the record's value takes the place of
// the one it was read from, and the others stay.  An old year frame of the other kind would
// shadow the new year in readers.
bool replacedByWritten(const QByteArray &id, const QSet<QByteArray> &written, bool yearWritten)
{
    if (isKeyedFrame(id))
        return false;
    return written.contains(id) || (yearWritten && (id == "TYER" || id == "TDRC"));
}

} // namespace

void GetFrameField(int n, const ID3v2Record &record, QByteArray &id, QString &value)
{
    if (n < 0 || n >= kWritingPositions) {
        id.clear();
        value.clear();
        return;
    }
    id = QByteArray(kWritingOrder[n]);
    const int slot = id == "TDRC" ? int(ID3v2Slot::TYER) : ID3v2SlotOf(kWritingOrder[n]);
    value = slot >= 0 ? record[slot] : QString();
}

bool FrameUsesUtf16(const QString &value, bool utf16Mode)
{
    if (utf16Mode)
        return true;
    // ISO-8859-1 without the C1 controls: every reader decodes these bytes alike (ours
    // reads encoding 0 as Windows-1252, which differs from Latin-1 only in 0x80..0x9F).
    for (QChar c : value) {
        const char16_t u = c.unicode();
        if (u > 0xFF || (u >= 0x80 && u < 0xA0))
            return true;
    }
    return false;
}

int64_t FrameSize(QByteArrayView id, const QString &value, bool utf16, bool withHeader)
{
    if (isBlank(value))
        return 0;
    const int64_t l = value.size();
    const bool wide = FrameUsesUtf16(value, utf16);
    int64_t size = 0;
    switch (kindOf(id)) {
    case Kind::Text: size = wide ? 2 * l + 5 : l + 2; break;
    case Kind::UserText: size = wide ? 2 * l + 9 : l + 3; break;
    case Kind::Comment: size = wide ? 2 * l + 12 : l + 6; break;
    // A URL is the frame's last field and has no terminator: strict readers would keep one.
    case Kind::Url: size = l; break;
    case Kind::UserUrl: size = utf16 ? l + 5 : l + 2; break;
    case Kind::None: return 0;
    }
    return withHeader ? size + 10 : size;
}

int64_t BuildTextFrame(QByteArray &out, QByteArrayView id, const QString &value, int version,
                       bool utf16)
{
    const int64_t size = FrameSize(id, value, utf16, false);
    if (size == 0)
        return 0;
    const Kind kind = kindOf(id);
    const bool wide = kind == Kind::UserUrl ? utf16 : FrameUsesUtf16(value, utf16);
    QByteArray body;
    body.reserve(qsizetype(size));
    if (kind != Kind::Url)
        body.append(char(wide ? TextEncoding::Utf16Bom : TextEncoding::Ansi));
    if (kind == Kind::Comment)
        body.append("eng", 3);
    if (kind == Kind::UserText || kind == Kind::Comment || kind == Kind::UserUrl) {
        if (wide)
            body.append(kEmptyUtf16Description, 4);
        else
            body.append('\0');
    }
    if (kind == Kind::Url || kind == Kind::UserUrl)
        EncodeText(value, 0, false, body, false);
    else
        EncodeText(value, 0, wide, body, true);
    // The declared size rules: a character the code page turns into fewer bytes leaves
    // zero bytes, never a size that lies.
    body.resize(qsizetype(size), '\0');
    putHeader(out, id, size, version);
    out += body;
    return size + 10;
}

int64_t BuildKeptFrame(QByteArray &out, const KeptFrame &frame, int version)
{
    const bool v24 = version == ID3v2WriteVersion::V24;
    if (!frame.zlibStream.isEmpty() && !frame.asStored()) {
        // A compressed frame goes back compressed: as it was stored where the version stays
        // (inflated, it would grow the file by its whole size on every write), else with its
        // content converted for the version and compressed again.
        KeptFrame packed = frame;
        packed.zlibStream.clear();
        packed.compressed = true;
        if (frame.zlibVersion == (v24 ? 4 : 3)) {
            packed.body = frame.zlibStream;
            packed.dataLength = frame.body.size();
        } else {
            const QByteArray content = (!v24 && frame.id == "TORY") ? yearOnlyBody(frame.body)
                                                                    : frame.body;
            packed.body = deflated(content);
            if (packed.body.isEmpty())
                return -1;
            packed.dataLength = content.size();
        }
        packed.length = packed.body.size();
        return BuildKeptFrame(out, packed, version);
    }
    const bool encrypted = frame.encryption >= 0;
    const QByteArray id = keptIdFor(frame.id, version);
    // Encrypted or compressed bytes are carried as they are: nothing can be cut from them.
    QByteArray body = (!v24 && id == "TORY" && !frame.asStored()) ? yearOnlyBody(frame.body)
                                                                  : frame.body;
    // The bytes between header and body, in the order each version puts them.
    QByteArray extra;
    unsigned char format = 0;
    char size[4];
    if (v24) {
        if (frame.group >= 0) {
            format |= 0x40;
            extra += char(frame.group);
        }
        if (frame.compressed)
            format |= 0x08;
        if (encrypted) {
            format |= 0x04;
            extra += char(frame.encryption);
        }
        if (frame.asStored() && frame.dataLength >= 0) {
            if (frame.dataLength > ID3v2MaxSize)
                return -1;
            format |= 0x01;
            WriteBE32(uint32_t(frame.dataLength), true, size);
            extra.append(size, 4);
        }
    } else {
        if (frame.asStored()) {
            // Version 2.3 has room for the decompressed size of a compressed frame only.
            if (frame.compressed != (frame.dataLength >= 0) || frame.dataLength > 0xFFFFFFFFLL)
                return -1;
            if (frame.compressed) {
                format |= 0x80;
                WriteBE32(uint32_t(frame.dataLength), false, size);
                extra.append(size, 4);
            }
            if (encrypted) {
                format |= 0x40;
                extra += char(frame.encryption);
            }
        }
        if (frame.group >= 0) {
            format |= 0x20;
            extra += char(frame.group);
        }
    }
    body.prepend(extra);
    if (body.size() > ID3v2MaxSize)
        return -1;
    putHeader(out, id, body.size(), version);
    out[out.size() - 2] = char(v24 ? frame.status >> 1 : frame.status);
    out[out.size() - 1] = char(format);
    out += body;
    return body.size() + 10;
}

int64_t ID3v2TagSize(int64_t needed, int64_t oldSize)
{
    if (oldSize >= needed)
        return oldSize;
    const int64_t base = needed / 2048 * 2048;
    return base + (needed % 2048 < 1024 ? 2048 : 4096) + 10;
}

namespace {

// What a compressed frame kept as stored may inflate to where its texts must be encoded anew:
// the frame is held in memory whole.
constexpr int64_t kMaxReencodedInflate = int64_t(32) << 20;

// The first byte a zlib stream inflates to; -1 when it gives none.
int firstInflatedByte(const QByteArray &stream)
{
    z_stream z{};
    if (stream.isEmpty() || stream.size() > ID3v2MaxSize || inflateInit(&z) != Z_OK)
        return -1;
    unsigned char byte = 0;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.constData()));
    z.avail_in = uInt(stream.size());
    z.next_out = &byte;
    z.avail_out = 1;
    inflate(&z, Z_NO_FLUSH);
    const bool got = z.avail_out == 0;
    inflateEnd(&z);
    return got ? byte : -1;
}

// A compressed frame the read kept as stored (a picture, say) whose texts may be in an
// encoding version 2.3 does not know: inflated within a bound, and compressed anew where they
// are encoded anew.  One whose texts are in such an encoding and that does not inflate within
// the bound has no version-2.3 form; a chapter that does not stays as it is.
KeptFrame packedForV23(const KeptFrame &frame, bool utf16, int64_t &countable, bool &noV23Form)
{
    // Its encoding byte tells first whether there is anything to do: inflating a whole
    // picture, or a stream made to inflate without end, for nothing is not done.
    const bool chapter = frame.id == "CHAP" || frame.id == "CTOC";
    const int encoding = chapter ? -1 : firstInflatedByte(frame.body);
    if (!chapter && encoding != TextEncoding::Utf16BE && encoding != TextEncoding::Utf8)
        return withInflatedSize(frame, ID3v2WriteVersion::V23, countable);
    const QByteArray content = InflateAtMost(frame.body.constData(), frame.body.size(),
                                             std::min(countable, kMaxReencodedInflate));
    if (content.isNull() || (frame.dataLength >= 0 && content.size() != frame.dataLength)) {
        // Texts in an encoding 2.3 does not know, that cannot be read to be encoded anew.
        noV23Form = !chapter;
        return withInflatedSize(frame, ID3v2WriteVersion::V23, countable);
    }
    countable -= content.size();
    KeptFrame out = frame;
    out.dataLength = content.size();
    QByteArray body;
    switch (ReencodeForV23(frame.id, content, frame.tagVersion, utf16, body)) {
    case V23Encoding::AsItIs: break;
    case V23Encoding::NoForm: noV23Form = true; break;
    case V23Encoding::Reencoded:
        out.body = deflated(body);
        if (out.body.isEmpty())
            noV23Form = true;
        out.length = out.body.size();
        out.dataLength = body.size();
        break;
    }
    return out;
}

// A kept frame in the form the version takes.  Version 2.3 defines only two of the text
// encodings: a frame in one of the others goes out with its texts encoded anew.  noV23Form:
// the frame has none in version 2.3 (it is left as it is).
KeptFrame keptForVersion(const KeptFrame &frame, int version, bool utf16, int64_t &countable,
                         bool &noV23Form)
{
    if (version == ID3v2WriteVersion::V23 && frame.compressed && frame.encryption < 0
        && HoldsEncodedText(frame.id))
        return packedForV23(frame, utf16, countable, noV23Form);
    KeptFrame out = withInflatedSize(frame, version, countable);
    // An encrypted body cannot be looked into.
    if (version != ID3v2WriteVersion::V23 || out.asStored())
        return out;
    QByteArray body;
    switch (ReencodeForV23(out.id, out.body, out.tagVersion, utf16, body)) {
    case V23Encoding::AsItIs: break;
    case V23Encoding::NoForm: noV23Form = true; break;
    case V23Encoding::Reencoded:
        out.body = body;
        out.length = body.size();
        // A compressed frame is compressed anew from its new content, not written as stored.
        out.zlibVersion = 0;
        break;
    }
    return out;
}

// BuildID3v2Tag in the version asked; noV23Form: version 2.3 was asked and a kept frame has
// no form in it (the tag is empty then).
QByteArray buildTag(const ID3v2Record &source, const KeptFrames &kept, int version, bool utf16,
                    int64_t oldSize, const ID3v2SameValue &same, bool &noV23Form)
{
    ID3v2Record record = source;
    record[ID3v2Slot::TCON] = FormatGenre(record[ID3v2Slot::TCON]);
    const bool v24 = version == ID3v2WriteVersion::V24;

    QByteArray frames;
    QSet<QByteArray> written;
    // Frames written in the place of the old frame a read took their value from, by its index.
    QHash<qsizetype, QByteArray> inPlace;
    bool yearWritten = false;
    for (int n = 0; n < kWritingPositions; ++n) {
        QByteArray id;
        QString value;
        GetFrameField(n, record, id, value);
        if (skippedInVersion(id, version) || isBlank(value))
            continue;
        if (FrameSize(id, value, utf16, false) > ID3v2MaxSize)
            return {};
        const QString &shown = id == "TCON" ? source[ID3v2Slot::TCON] : value;
        // A tag may hold several comments, lyrics, user texts and URLs, told apart by language
        // and description: the value replaces only the one a read took it from, in its place
        // (a read takes the last), and every other stays.
        const qsizetype replaced = isKeyedFrame(id) ? ReadFrameIndex(kept, id) : -1;
        QByteArray body = BodyOnOldFrame(id, shown, value, kept, v24, utf16, same);
        if (body.isEmpty() && replaced >= 0)
            body = BodyReplacingFrame(id, value, kept, replaced, v24, utf16);
        QByteArray frame;
        if (body.isEmpty() || body.size() > ID3v2MaxSize) {
            BuildTextFrame(frame, id, value, version, utf16);
        } else {
            putHeader(frame, id, body.size(), version);
            frame += body;
        }
        if (replaced >= 0)
            inPlace.insert(replaced, frame);
        else
            frames += frame;
        written.insert(id);
        yearWritten = yearWritten || id == "TYER" || id == "TDRC";
        if (frames.size() > ID3v2MaxSize)
            return {};
    }
    int64_t countable = kMaxCountedInflate;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const KeptFrame &k = kept[i];
        const auto replacement = inPlace.constFind(i);
        if (replacement != inPlace.cend()) {
            frames += *replacement;
            continue;
        }
        const QByteArray id = keptIdFor(k.id, version);
        if (replacedByWritten(id, written, yearWritten))
            continue;
        const KeptFrame out = keptForVersion(k, version, utf16, countable, noV23Form);
        if (noV23Form)
            return {};
        // A frame the version written cannot describe fails the write rather than vanish.
        if (BuildKeptFrame(frames, out, version) < 0)
            return {};
        if (frames.size() > ID3v2MaxSize)
            return {};
    }

    const int64_t total = ID3v2TagSize(10 + frames.size(), oldSize);
    if (total - 10 > ID3v2MaxSize)
        return {};

    QByteArray tag;
    tag.reserve(qsizetype(total));
    tag.append("ID3", 3);
    tag.append(char(version == ID3v2WriteVersion::V24 ? 4 : 3));
    tag.append('\0'); // revision
    tag.append('\0'); // flags
    char size[4];
    WriteBE32(uint32_t(total - 10), true, size);
    tag.append(size, 4);
    tag += frames;
    tag.resize(qsizetype(total), '\0');
    return tag;
}

} // namespace

QByteArray BuildID3v2Tag(const ID3v2Record &record, const KeptFrames &kept, int version,
                         bool utf16, int64_t oldSize, const ID3v2SameValue &same,
                         int *versionWritten)
{
    bool noV23Form = false;
    QByteArray tag = buildTag(record, kept, version, utf16, oldSize, same, noV23Form);
    // A frame that version 2.3 cannot carry is never dropped: the whole tag goes out in
    // version 2.4, which takes every frame as it came.
    if (noV23Form) {
        version = ID3v2WriteVersion::V24;
        noV23Form = false;
        tag = buildTag(record, kept, version, utf16, oldSize, same, noV23Form);
    }
    if (versionWritten)
        *versionWritten = version;
    return tag;
}

bool ClearReadOnly(const QString &path)
{
    fileops::FileOps &ops = fileops::fileOps();
    fileops::FileStat st;
    if (!ops.stat(path, st))
        return false;
    return !st.isReadOnly() || ops.setReadOnly(path, false);
}

namespace {

using tagfileio::Fd;

// Opens the file for a tag change and reads what the change needs: the size of the first
// tag and its bytes (to put back on failure).
bool openForChange(fileops::FileOps &ops, const QString &path, bool updateReadOnly,
                   ID3v2Change change, Fd &f, tagfileio::OpsByteSource &source, int64_t &oldSize,
                   QByteArray &oldHead)
{
    if (!tagfileio::allowWrite(ops, path, updateReadOnly))
        return false;
    f.fd = ops.open(path, O_RDWR | O_NONBLOCK);
    if (f.fd < 0 || !source.attach(f.fd))
        return false;
    // A tag whose end is not sure is never replaced: the guess could swallow audio.  Its end
    // may rest on bytes inside a frame a rewrite keeps as it is; a change that drops that
    // frame must not take them with it.
    oldSize = EstablishedID3v2Size(source, change);
    if (source.failed() || oldSize < 0)
        return false;
    oldHead.resize(qsizetype(oldSize));
    return tagfileio::readAt(ops, f.fd, 0, oldHead.data(), oldSize);
}

} // namespace

bool WriteID3v2(const QString &path, const ID3v2Record &record, int version, bool clear,
                bool utf16, bool updateReadOnly, TagWriteBuffer *buffer,
                const ID3v2SameValue &same)
{
    if (buffer)
        buffer->writtenAsV24 = false;
    try {
        fileops::FileOps &ops = fileops::fileOps();
        Fd f{ops, -1};
        tagfileio::OpsByteSource source(ops);
        int64_t oldSize = 0;
        QByteArray oldHead;
        const ID3v2Change change = clear ? ID3v2Change::Clear : ID3v2Change::Rewrite;
        if (!openForChange(ops, path, updateReadOnly, change, f, source, oldSize, oldHead))
            return false;
        KeptFrames kept;
        if (oldSize != 0 && KeepsOldFrames(change)) {
            // A tag whose size field is wrong gives up its frames only from its own bytes.
            const MemoryByteSource head(oldHead);
            const bool asDeclared = GetID3v2Size(head, 0, false) == oldSize;
            CollectKeptFrames(asDeclared ? static_cast<const ByteSource &>(source) : head, kept);
            // A frame we could not read must not vanish from the file unnoticed.
            if (source.failed())
                return false;
        }
        int written = version;
        const QByteArray tag = BuildID3v2Tag(record, kept, version, utf16, oldSize, same, &written);
        if (tag.isEmpty())
            return false;
        std::unique_ptr<TagWriteBuffer> own;
        if (!buffer) {
            own = std::make_unique<TagWriteBuffer>(1 << 20);
            buffer = own.get();
        }
        if (!tagfileio::replaceHead(ops, path, f.fd, oldHead, tag, *buffer))
            return false;
        buffer->writtenAsV24 = written != version;
        return true;
    } catch (...) {
        return false;
    }
}

bool RemoveID3v2(const QString &path, bool updateReadOnly, TagWriteBuffer *buffer)
{
    if (buffer)
        buffer->writtenAsV24 = false;
    try {
        fileops::FileOps &ops = fileops::fileOps();
        Fd f{ops, -1};
        tagfileio::OpsByteSource source(ops);
        int64_t oldSize = 0;
        QByteArray oldHead;
        if (!openForChange(ops, path, updateReadOnly, ID3v2Change::Remove, f, source, oldSize,
                           oldHead))
            return false;
        if (oldSize == 0)
            return true;
        std::unique_ptr<TagWriteBuffer> own;
        if (!buffer) {
            own = std::make_unique<TagWriteBuffer>(1 << 20);
            buffer = own.get();
        }
        return tagfileio::replaceHead(ops, path, f.fd, oldHead, QByteArray(), *buffer);
    } catch (...) {
        return false;
    }
}
