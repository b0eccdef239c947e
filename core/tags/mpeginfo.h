// What the file-information window shows about one MP3 file: the first MPEG audio frame
// after the ID3v2 tag, bitrate and playing time (from a Xing, Info or VBRI header when there
// is one) and which ID3 tags the file carries.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class ByteSource;

struct MPEGInfoRecord
{
    QString versionLayer;   // "version 1 layer 3"
    bool crc = false;       // protected by a CRC (protection bit 0)
    int32_t bitrate = 0;    // kbit/s
    int32_t sampleRate = 0; // Hz
    bool vbr = false;       // bitrate and time come from a Xing or VBRI header (an Info
                            // header marks a constant bitrate; its frame count gives the time)
    QString channelMode;    // "Stereo", "Joint stereo", "Dual channel", "Mono"
    bool copyright = false;
    bool original = false;
    bool emphasis = false;
    int64_t seconds = 0;    // playing time, whole seconds
    int64_t length = 0;     // playing time in 1/75 s
    int32_t id3v1 = -1;     // -1 none, 0 ID3v1.0, 1 ID3v1.1
    int32_t id3v2 = -1;     // -1 none, else the major version byte of the tag at the start
    int64_t fileSize = 0;
};

namespace mpeg {

// The frame header's tables, exposed for tests.
int32_t bitrateKbps(int versionBits, int layerBits, int bitrateIndex); // 0: free or bad
int32_t sampleRateHz(int versionBits, int sampleRateIndex);            // 0: index 3 or bad
int32_t samplesPerFrame(int versionBits, int layerBits);

// The length in bytes of the frame whose four header bytes are h, padding included; 0 when
// they are no usable header (no sync, a reserved version, layer or sample rate, a free or
// bad bitrate).
int64_t frameLength(const unsigned char *h);

// Whether two frame headers have the same version, layer and sample rate, and are both free
// format or both not: what stays the same from frame to frame of one stream.
bool sameStream(const unsigned char *a, const unsigned char *b);

// Whether the four bytes are a free-format header: bit rate index 0 with a usable version,
// layer and sample rate.  Its frame length is not in the header: only the distance to the
// next header of its stream tells it.
bool isFreeFormat(const unsigned char *h);

// The length of the frames of the free-format stream whose header stands at `at`, padding
// aside: the distance to a further header of the stream, where a third follows at the same
// distance (each frame longer by its padding slot where its header says so).  0 when `at`
// holds no free-format header or no such headers follow.  Reads past the end see zero bytes.
int64_t freeFormatLength(const ByteSource &source, int64_t at);

// How far past the ID3v2 tag's end the first audio frame is looked for.  Encoders put it right
// after the tag, and what some tools leave between (padding, junk) is counted in kilobytes;
// a large file of anything else (a disk image of zero bytes named .mp3) is not read whole.
constexpr int64_t kAudioSearchSpan = int64_t(16) << 20;

// The first position in [from, to) where MPEG audio begins, or -1.  A header counts only
// when the next frame follows it (same version, layer and sample rate) or the frame ends
// exactly at audioEnd (the end of the file or the start of an ID3v1 tag): two bytes that look
// like a sync inside a picture or a text are not audio.  A free-format header counts where
// freeFormatLength finds its stream's frames.  Reads past the end see zero bytes.
int64_t findFrame(const ByteSource &source, int64_t from, int64_t to, int64_t audioEnd);

// The body of a tag's frame that a change carries over byte for byte (a picture, private
// data, kept by a rewrite), as file offsets [from, to).
struct StoredFrame
{
    int64_t from = 0;
    int64_t to = 0;
};

// The first position in [from, end) of a tag's bytes where the audio that follows the tag
// already begins, or -1: the tag's size takes in the start of the audio.  framesEnd is where
// the tag's well-formed frames end; stored lists, in order, the frames a rewrite keeps as
// they are.  After the frames (in padding or garbage) a header counts
// when frames of its stream follow one another from it without a break up to `end` or beyond
// (audio runs on across the tag's end), or when the next frame follows it as findFrame asks
// and it agrees with the audio after the tag (same version, layer and sample rate; any stream
// when none follows).  Inside the frames a header counts only when it agrees with the audio
// after the tag and its frames run on without a break across `end`, one of them cut in two
// by it, for a few frames past `end` or to the end of the audio.  Frames that end exactly at
// `end` are the tag's bytes only where they lie in one stored frame (a picture may hold a
// header at any distance from its end) and nothing marks them as the stream's own: a Xing,
// Info, VBRI or LAME header in their first frame, or the count of frames such a header
// after the tag gives, which the audio after the tag falls short of by just their number.
// In a text, a comment, or any frame a rewrite replaces or re-encodes, they are the audio's
// first frames that a too-large size took in.  Text inside the frames
// (UTF-16's byte-order mark FF FE before a digit or a letter reads as an MPEG-1 layer I
// header, whose length may land on audio bytes that look like another) is thus never taken
// for audio.  Free-format headers in the tag count only where the audio after the tag is
// free format: they are of its stream, their frames as long as its frames.  The rest of a
// frame that `end` cuts in two may hold look-alikes of another stream before the next header
// of the free-format stream: after the tag's frames, a free-format header also takes its
// length from a stream whose next header stands within one of its frames from `end`.
int64_t findAudioInTag(const ByteSource &source, int64_t from, int64_t framesEnd, int64_t end,
                       int64_t audioEnd, const std::vector<StoredFrame> &stored);

// Whether the frame whose header stands at `at` carries an encoder's header of the whole
// stream (Xing, Info, VBRI, LAME): it is the first frame of an encoded stream.
bool holdsStreamHeader(const ByteSource &source, int64_t at);

// The number of frames the Xing, Info or VBRI header in the frame at `at` gives its stream;
// -1 when it has none.
int64_t streamFrameCount(const ByteSource &source, int64_t at);

// Where the audio of a file ends: before its ID3v1 tag when it has one, else at its end.
int64_t audioEndOf(const ByteSource &source);

// Analyses the bytes from `audioStart` on (the first byte after the ID3v2 tag).  Reads past
// the end see zero bytes.  Fields the analysis does not reach keep their values; the tag and
// size fields are filled whenever there are more than 3 bytes.  Free-format audio without a
// Xing, Info or VBRI header has its bit rate and time from its frames, counted.
bool analyse(const ByteSource &source, int64_t audioStart, MPEGInfoRecord &record);

} // namespace mpeg

// Whether MPEG audio follows the file's ID3v2 tag (before its ID3v1 tag) within
// kAudioSearchSpan of the tag's end: what makes a file one to tag at all.  Where the tag's
// end cannot be established the search starts at 0 and the span counts from the end its
// header declares.
bool HasMPEGAudio(const ByteSource &source);
// Where that audio begins (its first frame), or -1 where none is found.
int64_t MPEGAudioStart(const ByteSource &source);

// True when a valid frame header was found after the ID3v2 tag and analysed.  The tag and
// size fields are filled whenever the file could be opened and is longer than 3 bytes.
bool ReadMPEGInfo(const QString &path, MPEGInfoRecord &record);
