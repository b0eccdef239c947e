#include "core/tags/mpeginfo.h"

#include "core/tags/bytesource.h"
#include "core/tags/id3v2reader.h"
#include "platform/numeric.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace mpeg {

namespace {

constexpr int kVersion1 = 3;
constexpr int kVersion2 = 2;
constexpr int kVersion25 = 0;
constexpr int kLayer1 = 3;
constexpr int kLayer2 = 2;
constexpr int kLayer3 = 1;

// Reads `n` bytes at `pos`; whatever lies beyond the end of the device reads as zero.
void readAt(const ByteSource &source, int64_t pos, char *out, int n)
{
    std::memset(out, 0, static_cast<size_t>(n));
    source.readAt(pos, out, n);
}

uint32_t be32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return (uint32_t(u[0]) << 24) | (uint32_t(u[1]) << 16) | (uint32_t(u[2]) << 8) | u[3];
}

// The sync search looks at every position; a window keeps that from being one read each.
class Window
{
public:
    // chunk: how much one read takes.  A look at single places far apart (the next frame of
    // a header found in a picture) takes little, a search through bytes takes much.
    explicit Window(const ByteSource &source, int chunk = kSize)
        : m_source(source), m_chunk(std::clamp(chunk, 4, kSize))
    {
    }
    const unsigned char *at(int64_t pos)
    {
        if (m_base < 0 || pos < m_base || pos + 4 > m_base + m_length)
            fill(pos, m_chunk);
        return reinterpret_cast<const unsigned char *>(m_buf.data()) + (pos - m_base);
    }

    // The first position in [pos, end) whose byte is 0xFF (where any frame header begins),
    // or end: a search through a picture or zero bytes need not look at each byte alone.
    int64_t nextSync(int64_t pos, int64_t end)
    {
        while (pos < end) {
            // A search that ends soon (a small tag's bytes) reads no more than it needs.
            if (m_base < 0 || pos < m_base || pos + 4 > m_base + m_length)
                fill(pos, int(std::min<int64_t>(kSize, end - pos + 4)));
            const unsigned char *p = reinterpret_cast<const unsigned char *>(m_buf.data()) + (pos - m_base);
            const int64_t avail = std::min(end, m_base + m_length) - pos;
            if (const void *hit = std::memchr(p, 0xFF, size_t(avail)))
                return pos + (static_cast<const unsigned char *>(hit) - p);
            pos += avail;
        }
        return end;
    }

private:
    void fill(int64_t pos, int length)
    {
        m_base = pos;
        m_length = length;
        readAt(m_source, pos, m_buf.data(), length);
    }

public:
    static constexpr int kSize = 64 * 1024;
    static constexpr int kLookChunk = 4096;

private:
    const ByteSource &m_source;
    int m_chunk;
    std::array<char, kSize> m_buf; // filled before it is read
    int64_t m_base = -1;
    int64_t m_length = 0;
};

// The bytes a set padding bit adds: a slot of four bytes in layer I, one byte otherwise.
int64_t paddingOf(const unsigned char *h)
{
    if (((h[2] >> 1) & 1) == 0)
        return 0;
    return ((h[1] >> 1) & 3) == kLayer1 ? 4 : 1;
}

QString versionText(int versionBits)
{
    switch (versionBits) {
    case kVersion1: return QStringLiteral("version 1");
    case kVersion2: return QStringLiteral("version 2");
    default: return QStringLiteral("version 2.5");
    }
}

int layerDigit(int layerBits)
{
    return 4 - layerBits; // 3 → I, 2 → II, 1 → III
}

QString channelModeText(int mode)
{
    static const char *const names[] = {"Stereo", "Joint stereo", "Dual channel", "Mono"};
    return QString::fromLatin1(names[mode & 3]);
}

int64_t roundEven(double value)
{
    return static_cast<int64_t>(numeric::roundHalfEven(value));
}

void fillTagState(const ByteSource &device, int64_t size, MPEGInfoRecord &record)
{
    record.id3v1 = -1;
    if (size >= 128) {
        char tag[128];
        readAt(device, size - 128, tag, 128);
        if (std::memcmp(tag, "TAG", 3) == 0)
            record.id3v1 = (tag[125] == 0 && tag[126] != 0) ? 1 : 0;
    }
    record.id3v2 = -1;
    char head[4];
    readAt(device, 0, head, 4);
    if (std::memcmp(head, "ID3", 3) == 0)
        record.id3v2 = static_cast<unsigned char>(head[3]);
    record.fileSize = size;
}

// What an encoder writes into the first frame of a stream about the whole of it: a Xing
// or Info header after the side information, or a VBRI header 32 bytes after the frame
// header.
struct EncoderHeader
{
    bool found = false;
    bool constant = false; // "Info": LAME writes it in place of "Xing" for constant bit rates
    int64_t frames = 0;
    int64_t bytes = 0;
};

EncoderHeader encoderHeaderAt(const ByteSource &device, int64_t p, const unsigned char *h)
{
    EncoderHeader e;
    const int versionBits = (h[1] >> 3) & 3;
    const bool mono = (h[3] >> 6) == 3;
    const int sideInfo = versionBits == kVersion1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    char xing[16];
    readAt(device, p + 4 + sideInfo, xing, 16);
    if (std::memcmp(xing, "Xing", 4) == 0 || std::memcmp(xing, "Info", 4) == 0) {
        e.found = true;
        e.constant = std::memcmp(xing, "Info", 4) == 0;
        const unsigned flags = static_cast<unsigned char>(xing[7]);
        if (flags & 1) {
            e.frames = be32(xing + 8);
            if (flags & 2)
                e.bytes = be32(xing + 12);
        }
    }
    char vbri[18];
    readAt(device, p + 36, vbri, 18);
    if (std::memcmp(vbri, "VBRI", 4) == 0) {
        e.found = true;
        e.constant = false;
        e.bytes = be32(vbri + 10);
        e.frames = be32(vbri + 14);
    }
    return e;
}

} // namespace

int32_t bitrateKbps(int versionBits, int layerBits, int bitrateIndex)
{
    static const int16_t v1[3][16] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}, // layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},    // layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},     // layer III
    };
    static const int16_t v2[2][16] = {
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}, // layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},      // layers II, III
    };
    if (bitrateIndex < 0 || bitrateIndex > 15 || layerBits < 1 || layerBits > 3)
        return 0;
    if (versionBits == kVersion1)
        return v1[3 - layerBits][bitrateIndex];
    if (versionBits == kVersion2 || versionBits == kVersion25)
        return v2[layerBits == kLayer1 ? 0 : 1][bitrateIndex];
    return 0;
}

int32_t sampleRateHz(int versionBits, int sampleRateIndex)
{
    static const int32_t base[3] = {44100, 48000, 32000};
    if (sampleRateIndex < 0 || sampleRateIndex > 2)
        return 0;
    switch (versionBits) {
    case kVersion1: return base[sampleRateIndex];
    case kVersion2: return base[sampleRateIndex] / 2;
    case kVersion25: return base[sampleRateIndex] / 4;
    default: return 0;
    }
}

int32_t samplesPerFrame(int versionBits, int layerBits)
{
    switch (layerBits) {
    case kLayer1: return 384;
    case kLayer2: return 1152;
    case kLayer3: return versionBits == kVersion1 ? 1152 : 576;
    default: return 0;
    }
}

int64_t frameLength(const unsigned char *h)
{
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
        return 0;
    const int versionBits = (h[1] >> 3) & 3;
    const int layerBits = (h[1] >> 1) & 3;
    const int64_t kbps = bitrateKbps(versionBits, layerBits, h[2] >> 4);
    const int64_t rate = sampleRateHz(versionBits, (h[2] >> 2) & 3);
    if (kbps == 0 || rate == 0)
        return 0;
    const int padding = (h[2] >> 1) & 1;
    if (layerBits == kLayer1)
        return (12 * kbps * 1000 / rate + padding) * 4;
    const int64_t perSlot = (layerBits == kLayer3 && versionBits != kVersion1) ? 72 : 144;
    return perSlot * kbps * 1000 / rate + padding;
}

bool isFreeFormat(const unsigned char *h)
{
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0 || (h[2] >> 4) != 0)
        return false;
    const int versionBits = (h[1] >> 3) & 3;
    const int layerBits = (h[1] >> 1) & 3;
    return versionBits != 1 && layerBits != 0 && sampleRateHz(versionBits, (h[2] >> 2) & 3) != 0;
}

namespace {

// The longest frame a free-format header may start, padding aside: one at 640 kbit/s, the
// most any decoder takes.
int64_t longestFreeFrame(const unsigned char *h)
{
    const int versionBits = (h[1] >> 3) & 3;
    const int layerBits = (h[1] >> 1) & 3;
    return int64_t(samplesPerFrame(versionBits, layerBits)) / 8 * 640000
           / sampleRateHz(versionBits, (h[2] >> 2) & 3);
}

// The most any free-format frame may run: layer II at 8000 Hz.
constexpr int64_t kLongestFreeFrame = 1152 / 8 * 640000 / 8000 + 4;

// Finds the frame length of free-format streams.  Its windows are made on first use: most
// files hold no free-format header at all.
class FreeFormatFinder
{
public:
    explicit FreeFormatFinder(const ByteSource &source) : m_source(source) {}

    int64_t lengthAt(int64_t at)
    {
        if (!m_scan) {
            m_scan.emplace(m_source);
            m_third.emplace(m_source, Window::kLookChunk);
        }
        unsigned char h[4];
        std::memcpy(h, m_scan->at(at), 4);
        if (!isFreeFormat(h))
            return 0;
        // The next header stands no nearer than a frame at the table's lowest bit rate (a
        // free one below it would serve no purpose) and no farther than one at 640 kbit/s,
        // the most any decoder takes.
        unsigned char lowest[4] = {h[0], h[1], static_cast<unsigned char>((h[2] & 0x0F) | 0x10),
                                   h[3]};
        const int64_t shortest = frameLength(lowest) - paddingOf(lowest);
        const int64_t longest = longestFreeFrame(h);
        const int64_t pad = paddingOf(h);
        // Frame data may hold a look-alike before the real next header, so a few are tried;
        // only a third header at the same distance makes a length.  Never more than a few:
        // bytes made of look-alikes must not make every position a long search.
        int tried = 0;
        for (int64_t length = shortest; length <= longest && tried < kMostLookAlikes; ++length) {
            const int64_t q = at + length + pad;
            const unsigned char *n = m_scan->at(q);
            if (n[0] != 0xFF || !isFreeFormat(n) || !sameStream(n, h))
                continue;
            ++tried;
            const int64_t r = q + length + paddingOf(n);
            const unsigned char *t = m_third->at(r);
            if (isFreeFormat(t) && sameStream(t, h))
                return length;
        }
        return 0;
    }

private:
    static constexpr int kMostLookAlikes = 16;
    const ByteSource &m_source;
    std::optional<Window> m_scan;
    std::optional<Window> m_third;
};

} // namespace

int64_t freeFormatLength(const ByteSource &source, int64_t at)
{
    return FreeFormatFinder(source).lengthAt(at);
}

int64_t findFrame(const ByteSource &source, int64_t from, int64_t to, int64_t audioEnd)
{
    Window window(source);
    Window ahead(source, Window::kLookChunk);
    FreeFormatFinder freeFormat(source);
    for (int64_t p = window.nextSync(std::max<int64_t>(from, 0), to); p < to;
         p = window.nextSync(p + 1, to)) {
        const unsigned char *h = window.at(p);
        if (isFreeFormat(h)) {
            if (freeFormat.lengthAt(p) > 0)
                return p;
            continue;
        }
        const int64_t length = frameLength(h);
        if (length == 0)
            continue;
        if (p + length == audioEnd)
            return p;
        const unsigned char *n = ahead.at(p + length);
        if (frameLength(n) != 0 && sameStream(n, h))
            return p;
    }
    return -1;
}

namespace {

// Frame lengths as the audio after a tag has them: a free-format header has one only as a
// header of that audio's stream, when it is free format.
class StreamLengths
{
public:
    void setFreeFormat(const unsigned char *head, int64_t length)
    {
        std::memcpy(m_head, head, 4);
        m_freeLength = length;
    }

    int64_t of(const unsigned char *h) const
    {
        if (!isFreeFormat(h))
            return frameLength(h);
        return m_freeLength > 0 && sameStream(h, m_head) ? m_freeLength + paddingOf(h) : 0;
    }

private:
    unsigned char m_head[4] = {};
    int64_t m_freeLength = 0;
};

// How the frames that follow each other from a header end: they break off, they run on
// across the limit into the audio, or their last frame ends exactly at the limit.
struct ChainEnd
{
    enum Kind { Breaks, Runs, AtLimit } kind = Breaks;
    int64_t last = -1;  // AtLimit: where the frame that ends at the limit begins
    int64_t frames = 0; // AtLimit: the frames from the start up to the limit
};

// Follows the frames of one stream from a header, each to the next by its length: whether
// they run on without a break to `limit` or beyond, where a header of the same stream (or
// the end of the audio) must stand.  A chain that breaks, or ends at the limit, gives every
// position it went through the same end, so no position is followed twice.
class ChainFollower
{
public:
    ChainFollower(const ByteSource &source, int64_t limit, int64_t audioEnd,
                  const StreamLengths &lengths)
        : m_window(source, Window::kLookChunk), m_limit(limit), m_audioEnd(audioEnd),
          m_lengths(lengths)
    {
    }

    // Runs when the frames that follow each other from `from` run across the limit, or end
    // exactly at the end of the audio.  A sure chain must cross the limit inside one of its
    // frames and go on past it for a few frames, or run into the end of the file: one landing
    // there may be audio bytes that happen to look like a header.  A sure chain whose frame
    // ends exactly at the limit ends there (AtLimit): whose bytes those frames are, the
    // tag's or the audio's, the caller tells.
    ChainEnd follow(int64_t from, bool sure)
    {
        std::unordered_set<int64_t> &broken = sure ? m_brokenSure : m_broken;
        std::vector<int64_t> visited;
        unsigned char h[4];
        std::memcpy(h, m_window.at(from), 4);
        ChainEnd end;
        int past = 0; // frames found at or past the limit
        for (int64_t p = from;;) {
            if (sure) {
                const auto known = m_atLimit.find(p);
                if (known != m_atLimit.end()) {
                    end = known->second;
                    break;
                }
            }
            if (broken.count(p))
                break;
            visited.push_back(p);
            const int64_t length = m_lengths.of(h);
            if (length == 0)
                break;
            p += length;
            if (sure && p == m_limit) {
                end.kind = ChainEnd::AtLimit;
                end.last = visited.back();
                break;
            }
            if (p == m_audioEnd || (sure && past > 0 && p > m_audioEnd))
                return {ChainEnd::Runs};
            const unsigned char *n = m_window.at(p);
            if (m_lengths.of(n) == 0 || !sameStream(n, h))
                break;
            if (p >= m_limit && (!sure || ++past >= kSureFramesPast))
                return {ChainEnd::Runs};
            std::memcpy(h, n, 4);
        }
        if (end.kind == ChainEnd::AtLimit) {
            const int64_t after = end.frames;
            for (size_t i = 0; i < visited.size(); ++i)
                m_atLimit[visited[i]] = {ChainEnd::AtLimit, end.last,
                                         after + int64_t(visited.size() - i)};
            end.frames = after + int64_t(visited.size());
        } else {
            broken.insert(visited.begin(), visited.end());
        }
        return end;
    }

private:
    static constexpr int kSureFramesPast = 3;
    Window m_window;
    int64_t m_limit;
    int64_t m_audioEnd;
    const StreamLengths &m_lengths;
    std::unordered_set<int64_t> m_broken;
    std::unordered_set<int64_t> m_brokenSure;
    std::unordered_map<int64_t, ChainEnd> m_atLimit;
};

} // namespace

bool sameStream(const unsigned char *a, const unsigned char *b)
{
    // A free-format stream keeps its bit rate: it never switches to one from the table.
    return (a[1] & 0x1E) == (b[1] & 0x1E) && (a[2] & 0x0C) == (b[2] & 0x0C)
           && ((a[2] & 0xF0) == 0) == ((b[2] & 0xF0) == 0);
}

bool holdsStreamHeader(const ByteSource &source, int64_t at)
{
    unsigned char h[4];
    readAt(source, at, reinterpret_cast<char *>(h), 4);
    if (encoderHeaderAt(source, at, h).found)
        return true;
    const int64_t length = frameLength(h);
    if (length == 0)
        return false;
    // LAME writes its name after its Xing or Info header, and into the spare bytes of the
    // first frames of a stream.
    QByteArray frame(qsizetype(length), '\0');
    source.readAt(at, frame.data(), length);
    return frame.contains("LAME");
}

int64_t streamFrameCount(const ByteSource &source, int64_t at)
{
    unsigned char h[4];
    readAt(source, at, reinterpret_cast<char *>(h), 4);
    if (frameLength(h) == 0)
        return -1;
    const EncoderHeader e = encoderHeaderAt(source, at, h);
    return e.found && e.frames > 0 ? e.frames : -1;
}

int64_t findAudioInTag(const ByteSource &source, int64_t from, int64_t framesEnd, int64_t end,
                       int64_t audioEnd, const std::vector<StoredFrame> &stored)
{
    Window window(source);
    Window ahead(source, Window::kLookChunk);
    StreamLengths lengths;
    ChainFollower chain(source, end, audioEnd, lengths);
    // The first frame of the audio after the tag, looked for once a header in the tag needs it.
    bool afterSought = false;
    bool haveAfter = false;
    int64_t afterAt = -1;
    unsigned char after[4] = {};
    const auto seekAfter = [&] {
        if (afterSought)
            return;
        afterSought = true;
        afterAt = findFrame(source, end, std::min(audioEnd, end + kAudioSearchSpan), audioEnd);
        if (afterAt >= 0) {
            readAt(source, afterAt, reinterpret_cast<char *>(after), 4);
            haveAfter = true;
            if (isFreeFormat(after))
                lengths.setFreeFormat(after, freeFormatLength(source, afterAt));
        }
    };
    // Where the tag's size cuts a free-format frame in two, the rest of that frame comes first,
    // and its data may hold a header of another stream whose one next frame looks like a
    // header too: the first frame found is then no free-format frame.  The stream's own next
    // header stands within one of its frames from the end, and a third following at the same
    // distance tells its length.  Looked for once, and only when a free-format header after
    // the tag's frames asks: most tags hold none.
    bool freeSought = false;
    const auto seekFreeFormatAfter = [&] {
        seekAfter();
        if (freeSought || !haveAfter || isFreeFormat(after))
            return;
        freeSought = true;
        FreeFormatFinder finder(source);
        const int64_t last = std::min(end + kLongestFreeFrame, audioEnd);
        for (int64_t r = afterAt + 1; r < last; ++r) {
            const unsigned char *h = ahead.at(r);
            if (h[0] != 0xFF || !isFreeFormat(h) || r - end > longestFreeFrame(h) + 4)
                continue;
            if (const int64_t length = finder.lengthAt(r)) {
                lengths.setFreeFormat(h, length);
                return;
            }
        }
    };
    // The frames the audio after the tag holds, counted once a stored frame needs them: up to
    // one more than `most`, which is all a comparison with a frame count asks.
    int64_t framesAfter = -1;
    const auto countFramesAfter = [&](int64_t most) {
        if (framesAfter >= 0)
            return framesAfter;
        framesAfter = 0;
        Window walk(source);
        unsigned char h[4];
        std::memcpy(h, walk.at(afterAt), 4);
        for (int64_t q = afterAt; q < audioEnd && framesAfter <= most;) {
            const unsigned char *n = walk.at(q);
            const int64_t length = lengths.of(n);
            if (length == 0 || !sameStream(n, h))
                break;
            ++framesAfter;
            q += length;
        }
        return framesAfter;
    };
    // Whether frames of a chain that end exactly at the tag's end are the bytes of a stored
    // frame.  A rewrite keeps such a frame as it is, so bytes of its that look like audio stay
    // where they are; a text, a comment and any frame a rewrite replaces or re-encodes would
    // take them with it.  Inside a stored frame they are still the audio where the encoder's
    // header of the stream begins them, or where the frame count such a header after the tag
    // gives is what the audio after the tag lacks by their number (one frame either way: some
    // encoders count their header's own frame).
    int64_t streamFrames = -2;
    const auto storedFrameHolds = [&](int64_t at, const ChainEnd &chained) {
        const auto frame = std::upper_bound(stored.begin(), stored.end(), at,
                                            [](int64_t v, const StoredFrame &f) { return v < f.from; });
        if (frame == stored.begin())
            return false;
        const StoredFrame &holder = *std::prev(frame);
        if (at >= holder.to || chained.last >= holder.to)
            return false;
        if (holdsStreamHeader(source, at))
            return false;
        if (streamFrames == -2)
            streamFrames = afterAt >= 0 ? streamFrameCount(source, afterAt) : -1;
        if (streamFrames > 0) {
            const int64_t found = countFramesAfter(streamFrames + 1);
            if (found < streamFrames && found + chained.frames >= streamFrames
                && found + chained.frames <= streamFrames + 1)
                return false;
        }
        return true;
    };
    for (int64_t p = window.nextSync(std::max<int64_t>(from, 0), end); p < end;
         p = window.nextSync(p + 1, end)) {
        const unsigned char *at = window.at(p);
        const bool freeFormat = isFreeFormat(at);
        if (!freeFormat && frameLength(at) == 0)
            continue;
        unsigned char h[4];
        std::memcpy(h, at, 4);
        if (freeFormat) {
            // Its length is known only from the audio after the tag.  Inside the frames it
            // counts only as a header of the stream the first frame after the tag begins
            // (below), so only one after them (the audio's own first frame, say) asks for a
            // free-format stream behind look-alikes: a UTF-16 text's byte-order mark before
            // an empty text reads as a free-format header, and is common.
            if (p < framesEnd)
                seekAfter();
            else
                seekFreeFormatAfter();
            if (lengths.of(h) == 0)
                continue;
        }
        if (p < framesEnd) {
            // Inside the frames text can look like a header (a UTF-16 byte-order mark and a
            // letter), and its frame length can land on audio bytes that look like another.
            // Only the audio's own stream, running on through the audio, is audio there.
            seekAfter();
            if (haveAfter && !sameStream(h, after))
                continue;
            const ChainEnd chained = chain.follow(p, true);
            if (chained.kind == ChainEnd::Runs)
                return p;
            if (chained.kind == ChainEnd::AtLimit && !storedFrameHolds(p, chained))
                return p;
            continue;
        }
        if (chain.follow(p, false).kind == ChainEnd::Runs)
            return p;
        const int64_t length = lengths.of(h);
        const unsigned char *n = ahead.at(p + length);
        if (p + length != audioEnd && (lengths.of(n) == 0 || !sameStream(n, h)))
            continue;
        seekAfter();
        if (!haveAfter || sameStream(h, after))
            return p;
    }
    return -1;
}

int64_t audioEndOf(const ByteSource &source)
{
    const int64_t size = source.size();
    char tag[3];
    if (size >= 128 && source.readAt(size - 128, tag, 3) == 3 && std::memcmp(tag, "TAG", 3) == 0)
        return size - 128;
    return size;
}

bool analyse(const ByteSource &device, int64_t audioStart, MPEGInfoRecord &record)
{
    const int64_t size = device.size();
    if (size <= 3)
        return false;

    bool ok = false;
    int64_t p = audioStart < 0 ? 0 : audioStart;
    unsigned char h[4] = {};
    {
        Window window(device);
        for (;;) {
            std::memcpy(h, window.at(p), 4);
            if (h[0] == 0xFF && h[1] >= 0xE0) {
                ok = true;
                break;
            }
            ++p;
            if (p > size - 4)
                break;
        }
    }

    const int versionBits = (h[1] >> 3) & 3;
    const int layerBits = (h[1] >> 1) & 3;
    if (ok && (versionBits == 1 || layerBits == 0))
        ok = false;

    if (ok) {
        const int mode = h[3] >> 6;
        record.versionLayer = versionText(versionBits) + QStringLiteral(" layer ")
                              + QString::number(layerDigit(layerBits));
        record.crc = (h[1] & 1) == 0;
        record.channelMode = channelModeText(mode);
        const int32_t sampleRate = sampleRateHz(versionBits, (h[2] >> 2) & 3);
        record.sampleRate = sampleRate;
        const int32_t spf = samplesPerFrame(versionBits, layerBits);

        const EncoderHeader encoder = encoderHeaderAt(device, p, h);
        const int64_t frames = encoder.frames;
        const int64_t bytes = encoder.bytes;
        const bool constant = encoder.constant;

        const int32_t kbps = bitrateKbps(versionBits, layerBits, h[2] >> 4);
        // A reserved sample-rate index gives no rate: the figures would divide by zero.
        // An Info header's frame count gives the time, its bitrate is the frame's own.
        if (frames != 0 && sampleRate != 0 && (bytes != 0 || constant)) {
            record.vbr = !constant;
            const double fr = static_cast<double>(frames);
            const double exactSeconds = fr / sampleRate * spf;
            if (constant && kbps != 0)
                record.bitrate = kbps;
            else if (bytes != 0)
                record.bitrate = static_cast<int32_t>(
                    roundEven(static_cast<double>(bytes) / fr / spf / 125.0 * sampleRate));
            else
                record.bitrate = 0;
            record.seconds = roundEven(exactSeconds);
            record.length = roundEven(exactSeconds * 75.0);
        } else if (const int64_t freeLength = kbps == 0 && sampleRate != 0
                                                  ? freeFormatLength(device, p)
                                                  : 0) {
            // Free format: the header gives no bit rate, its frames give the time.  They are
            // counted up to a few thousand (a window need not read a whole long file); past
            // that their mean length tells how many the rest of the audio holds.
            constexpr int64_t kCountedFrames = 4096;
            const int64_t audioEnd = audioEndOf(device);
            Window window(device);
            int64_t count = 0;
            int64_t q = p;
            while (q < audioEnd && count < kCountedFrames) {
                const unsigned char *f = window.at(q);
                if (!isFreeFormat(f) || !sameStream(f, h))
                    break;
                ++count;
                q += freeLength + paddingOf(f);
            }
            double frames = static_cast<double>(count);
            if (count == kCountedFrames && q < audioEnd)
                frames += static_cast<double>(audioEnd - q) * count / static_cast<double>(q - p);
            const double exactSeconds = frames * spf / sampleRate;
            const double bytes = static_cast<double>(std::min(q, audioEnd) - p);
            record.vbr = false;
            record.bitrate = static_cast<int32_t>(
                roundEven(bytes * sampleRate / (static_cast<double>(count) * spf) / 125.0));
            record.seconds = roundEven(exactSeconds);
            record.length = roundEven(exactSeconds * 75.0);
        } else {
            record.vbr = false;
            record.bitrate = kbps;
            if (kbps != 0) {
                const double audio = static_cast<double>(size - p);
                const double bytesPerSecond = static_cast<double>(kbps) * 125.0;
                record.seconds = roundEven(audio / bytesPerSecond);
                record.length = roundEven(audio * 75.0 / bytesPerSecond);
            }
        }
        record.copyright = (h[3] & 8) != 0;
        record.original = (h[3] & 4) != 0;
        record.emphasis = (h[3] & 3) != 0;
    }

    fillTagState(device, size, record);
    return ok;
}

} // namespace mpeg

bool HasMPEGAudio(const ByteSource &source)
{
    return MPEGAudioStart(source) >= 0;
}

int64_t MPEGAudioStart(const ByteSource &source)
{
    const int64_t end = mpeg::audioEndOf(source);
    const int64_t established = EstablishedID3v2Size(source);
    const int64_t start = std::max<int64_t>(established, 0);
    // The bare size never runs past the file; header and a footer come on top of it.
    const int64_t tagEnd = established >= 0 ? established : GetID3v2Size(source, 0, true) + 20;
    return mpeg::findFrame(source, start, std::min(end, tagEnd + mpeg::kAudioSearchSpan), end);
}

bool ReadMPEGInfo(const QString &path, MPEGInfoRecord &record)
{
    try {
        FileByteSource source(path);
        if (!source.isOpen() || source.size() <= 3)
            return false;
        return mpeg::analyse(source, GetID3v2Size(source, 0, false), record);
    } catch (...) {
        return false;
    }
}
