// Where the inflation bounds stand: one compressed frame may inflate to 4 MiB, and one read of
// a file's tags to 16 MiB all together.  The bombs elsewhere inflate to hundreds of MiB, so
// either bound alone stops them; these frames sit just beside each bound, so that moving
// either one shows here.
#include "core/tags/id3v2reader.h"

#include "support/id3fixtures.h"

#include <zlib.h>

#include <gtest/gtest.h>

namespace {

namespace fx = id3fixtures;

constexpr int kMiB = 1 << 20;

// A text frame's body of exactly `size` bytes: its text, then zero bytes (the value ends at
// the first of them).
QByteArray paddedText(const char *text, int size)
{
    QByteArray body = fx::textBody(0, QString::fromLatin1(text));
    body.append(QByteArray(size - body.size(), '\0'));
    return body;
}

QByteArray deflated(const QByteArray &bytes)
{
    uLongf length = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(length), '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef *>(out.data()), &length,
                        reinterpret_cast<const Bytef *>(bytes.constData()), uLong(bytes.size()), 9),
              Z_OK);
    out.resize(qsizetype(length));
    return out;
}

// How a compressed frame carries its inflated size.
enum class Form { V23, V24Indicator, V24Bare };

const char *name(Form form)
{
    switch (form) {
    case Form::V23: return "version 2.3, the size in front";
    case Form::V24Indicator: return "version 2.4, data-length indicator";
    case Form::V24Bare: break;
    }
    return "version 2.4, no data-length indicator";
}

QByteArray compressedFrame(Form form, const char *id, const QByteArray &body)
{
    const QByteArray stream = deflated(body);
    const quint32 size = quint32(body.size());
    switch (form) {
    case Form::V23: return fx::frame23(id, fx::be32(size, false) + stream, 0x80);
    case Form::V24Indicator: return fx::frame24(id, fx::be32(size, true) + stream, 0x09);
    case Form::V24Bare: break;
    }
    return fx::frame24(id, stream, 0x08);
}

ID3v2Record read(Form form, const QByteArray &frames)
{
    ID3v2Record record;
    const QByteArray file = fx::tag(form == Form::V23 ? 3 : 4, frames) + fx::fakeAudio();
    EXPECT_TRUE(ReadID3v2(MemoryByteSource(file), record));
    return record;
}

const Form kForms[] = {Form::V23, Form::V24Indicator, Form::V24Bare};

// A frame of 4 MiB inflated is read; one byte more and it gives no value.
TEST(ID3v2InflateBounds, OneFrame)
{
    const struct
    {
        const char *name;
        int size;
        const char *value;
    } cases[] = {
        {"just under 4 MiB", 4 * kMiB - 1, "Title"},
        {"4 MiB", 4 * kMiB, "Title"},
        {"just over 4 MiB", 4 * kMiB + 1, ""},
    };
    for (Form form : kForms) {
        SCOPED_TRACE(name(form));
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            const QByteArray artist = fx::textBody(0, QStringLiteral("Artist"));
            const QByteArray frames = compressedFrame(form, "TIT2", paddedText("Title", c.size))
                                      + (form == Form::V23 ? fx::frame23("TPE1", artist)
                                                           : fx::frame24("TPE1", artist));
            const ID3v2Record r = read(form, frames);
            EXPECT_EQ(r[ID3v2Slot::TIT2].toStdString(), c.value);
            EXPECT_EQ(r[ID3v2Slot::TPE1].toStdString(), "Artist");
        }
    }
}

// Five frames just under 4 MiB each: the first four fit in the 16 MiB of one read, the fifth
// gives no value.
TEST(ID3v2InflateBounds, OneRead)
{
    const int size = 4 * kMiB - 1;
    const char *const ids[] = {"TIT2", "TALB", "TCOM", "TENC", "TCOP"};
    const int frameSlots[] = {ID3v2Slot::TIT2, ID3v2Slot::TALB, ID3v2Slot::TCOM, ID3v2Slot::TENC,
                         ID3v2Slot::TCOP};
    for (Form form : kForms) {
        SCOPED_TRACE(name(form));
        QByteArray frames;
        for (const char *id : ids)
            frames += compressedFrame(form, id, paddedText(id, size));
        const ID3v2Record r = read(form, frames);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(r[frameSlots[i]].toStdString(), i < 4 ? ids[i] : "") << ids[i];
        // The first four alone are read whole.
        frames.clear();
        for (int i = 1; i < 5; ++i)
            frames += compressedFrame(form, ids[i], paddedText(ids[i], size));
        const ID3v2Record four = read(form, frames);
        for (int i = 1; i < 5; ++i)
            EXPECT_EQ(four[frameSlots[i]].toStdString(), ids[i]);
    }
}

} // namespace
