#include "core/tags/mpeginfo.h"

#include "core/tags/bytesource.h"
#include "core/tags/id3v2reader.h"
#include "platform/numeric.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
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
    explicit Window(const ByteSource &source) : m_source(source) {}
    const unsigned char *at(int64_t pos)
    {
        if (m_base < 0 || pos < m_base || pos + 4 > m_base + kSize) {
            m_base = pos;
            readAt(m_source, pos, m_buf.data(), kSize);
        }
        return reinterpret_cast<const unsigned char *>(m_buf.data()) + (pos - m_base);
    }

private:
    static constexpr int kSize = 64 * 1024;
    const ByteSource &m_source;
    std::array<char, kSize> m_buf{};
    int64_t m_base = -1;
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
            m_third.emplace(m_source);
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
    Window ahead(source);
    FreeFormatFinder freeFormat(source);
    for (int64_t p = std::max<int64_t>(from, 0); p < to; ++p) {
        const unsigned char *h = window.at(p);
        if (h[0] != 0xFF)
            continue;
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

// Follows the frames of one stream from a header, each to the next by its length: whether
// they run on without a break to `limit` or beyond, where a header of the same stream (or
// the end of the audio) must stand.  A chain that breaks makes every position it went
// through one whose chain breaks, so no position is followed twice.
class ChainFollower
{
public:
    ChainFollower(const ByteSource &source, int64_t limit, int64_t audioEnd,
                  const StreamLengths &lengths)
        : m_window(source), m_limit(limit), m_audioEnd(audioEnd), m_lengths(lengths)
    {
    }

    // True when the frames that follow each other from `from` run across the limit, or end
    // exactly at the end of the audio.  A sure chain must cross the limit inside one of its
    // frames and go on past it for a few frames, or run into the end of the file: one landing
    // there may be audio bytes that happen to look like a header.
    bool reaches(int64_t from, bool sure)
    {
        std::unordered_set<int64_t> &broken = sure ? m_brokenSure : m_broken;
        std::vector<int64_t> visited;
        unsigned char h[4];
        std::memcpy(h, m_window.at(from), 4);
        int past = 0; // frames found at or past the limit
        for (int64_t p = from;;) {
            if (broken.count(p))
                break;
            visited.push_back(p);
            const int64_t length = m_lengths.of(h);
            if (length == 0)
                break;
            p += length;
            // A sure chain starts in the tag's frames.  Frames of it that end exactly where
            // the tag ends lie wholly in the tag: the tag's size cuts no audio frame in two,
            // it agrees with the frames it holds, and the bytes are theirs (a picture or
            // private data may hold a header at any distance from the tag's end).
            if (sure && p == m_limit)
                break;
            if (p == m_audioEnd || (sure && past > 0 && p > m_audioEnd))
                return true;
            const unsigned char *n = m_window.at(p);
            if (m_lengths.of(n) == 0 || !sameStream(n, h))
                break;
            if (p >= m_limit && (!sure || ++past >= kSureFramesPast))
                return true;
            std::memcpy(h, n, 4);
        }
        broken.insert(visited.begin(), visited.end());
        return false;
    }

private:
    static constexpr int kSureFramesPast = 3;
    Window m_window;
    int64_t m_limit;
    int64_t m_audioEnd;
    const StreamLengths &m_lengths;
    std::unordered_set<int64_t> m_broken;
    std::unordered_set<int64_t> m_brokenSure;
};

} // namespace

bool sameStream(const unsigned char *a, const unsigned char *b)
{
    // A free-format stream keeps its bit rate: it never switches to one from the table.
    return (a[1] & 0x1E) == (b[1] & 0x1E) && (a[2] & 0x0C) == (b[2] & 0x0C)
           && ((a[2] & 0xF0) == 0) == ((b[2] & 0xF0) == 0);
}

int64_t findAudioInTag(const ByteSource &source, int64_t from, int64_t framesEnd, int64_t end,
                       int64_t audioEnd)
{
    Window window(source);
    Window ahead(source);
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
        afterAt = findFrame(source, end, audioEnd, audioEnd);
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
    for (int64_t p = std::max<int64_t>(from, 0); p < end; ++p) {
        const unsigned char *at = window.at(p);
        if (at[0] != 0xFF)
            continue;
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
            if ((!haveAfter || sameStream(h, after)) && chain.reaches(p, true))
                return p;
            continue;
        }
        if (chain.reaches(p, false))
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
        const bool mono = mode == 3;
        record.versionLayer = versionText(versionBits) + QStringLiteral(" layer ")
                              + QString::number(layerDigit(layerBits));
        record.crc = (h[1] & 1) == 0;
        record.channelMode = channelModeText(mode);
        const int32_t sampleRate = sampleRateHz(versionBits, (h[2] >> 2) & 3);
        record.sampleRate = sampleRate;
        const int32_t spf = samplesPerFrame(versionBits, layerBits);

        int64_t frames = 0;
        int64_t bytes = 0;
        // LAME writes "Info" in place of "Xing" precisely for constant-bitrate files.
        bool constant = false;
        const int sideInfo = versionBits == kVersion1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
        char xing[16];
        readAt(device, p + 4 + sideInfo, xing, 16);
        if (std::memcmp(xing, "Xing", 4) == 0 || std::memcmp(xing, "Info", 4) == 0) {
            constant = std::memcmp(xing, "Info", 4) == 0;
            const unsigned flags = static_cast<unsigned char>(xing[7]);
            if (flags & 1) {
                frames = be32(xing + 8);
                if (flags & 2)
                    bytes = be32(xing + 12);
            }
        }
        char vbri[18];
        readAt(device, p + 36, vbri, 18);
        if (std::memcmp(vbri, "VBRI", 4) == 0) {
            constant = false;
            bytes = be32(vbri + 10);
            frames = be32(vbri + 14);
        }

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
    const int64_t end = mpeg::audioEndOf(source);
    const int64_t start = std::max<int64_t>(EstablishedID3v2Size(source), 0);
    return mpeg::findFrame(source, start, end, end) >= 0;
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
