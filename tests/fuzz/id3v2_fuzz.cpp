// Feeds anything to the ID3v2 parser as a whole file, in normal and collect mode, to the
// writer's tag-end check and the MPEG audio search (free-format streams among them), to the
// text decoders, and to the version-2.3 encodings of every frame kind that holds texts.  Run by hand for longer: build-fuzz/bin/fuzz_id3v2 -max_total_time=3600 DIR
#include "core/tags/id3v2codec.h"
#include "core/tags/id3v2encodings.h"
#include "core/tags/id3v2reader.h"
#include "core/tags/mpeginfo.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    MemoryByteSource source(bytes);
    ID3v2Record record;
    ReadID3v2(source, record);
    KeptFrames kept;
    CollectKeptFrames(source, kept);
    GetID3v2Size(source, 0, false);
    EstablishedID3v2Size(source);
    HasMPEGAudio(source);
    MPEGInfoRecord info;
    mpeg::analyse(source, 0, info);
    if (size > 0) {
        // Every frame decoder on the raw bytes, as if they were a frame body.
        for (const char *id : {"TIT2", "TXXX", "COMM", "WXXX", "WOAR", "SEEK"})
            DecodeFrameText(bytes.data(), QByteArrayView(id), int64_t(size));
        for (int e = 0; e < 4; ++e) {
            int64_t used = 0;
            DecodeText(bytes.data(), int64_t(size), e, used, e & 1);
        }
        for (const char *id : {"TIT2", "TXXX", "WXXX", "COMM", "USLT", "SYLT", "APIC", "GEOB",
                               "USER", "OWNE", "COMR", "IPLS", "CHAP", "CTOC"}) {
            QByteArray out;
            ReencodeForV23(QByteArrayView(id), bytes, 3, false, out);
            ReencodeForV23(QByteArrayView(id), bytes, 4, true, out);
        }
    }
    return 0;
}
