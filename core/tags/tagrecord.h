// The three plain records every tag value travels in, the item codes that address them,
// and the rule that folds several files' values into one common value.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <array>

// Item codes of a TagRecord.  They differ from the record's storage order on purpose:
// codes 0-6 are the items names and columns work with, 7-12 are only carried.
namespace TagItem {
enum : int {
    Artist = 0,
    Album = 1,
    Title = 2,
    Track = 3,
    Year = 4,
    DiscNr = 5,
    Genre = 6,
    Comment = 7,
    Composer = 8,
    OrigArtist = 9,
    Copyright = 10,
    URL = 11,
    Encoder = 12,
    Count = 13
};
}

// Which of a file's value sets a caller asks for.
namespace TagSource {
enum : int { ID3v2 = 0, ID3v1 = 1, FileName = 2, Result = 3, FormattedResult = 4 };
}

// Where a file's result tag comes from.
namespace DataSource {
enum : int { Automatic = 0, ID3v2 = 1, ID3v1 = 2, FileName = 3, Edited = 4, Lookup = 5 };
}

// The common record; an empty text means no value.  Fields in storage order.
struct TagRecord
{
    QString Artist;
    QString Album;
    QString Title;
    QString Year;
    QString Genre;
    QString Comment;
    QString Track;
    QString Copyright;
    QString Composer;
    QString OrigArtist;
    QString URL;
    QString Encoder;
    QString DiscNr;
    // A lookup's answer from a release only related to the file's (AlbumRecord::Related):
    // its values are to be marked for checking.  No item of the record.
    bool NotSure = false;

    bool operator==(const TagRecord &) const = default;
};

// What an ID3v1 tag can hold: the first seven fields of TagRecord, same order.
struct ID3v1Record
{
    QString Artist;
    QString Album;
    QString Title;
    QString Year;
    QString Genre;
    QString Comment;
    QString Track;

    bool operator==(const ID3v1Record &) const = default;
};

// One text per supported ID3v2 frame; slot numbers below.  Slot TYER also holds TDRC.
namespace ID3v2Slot {
enum : int {
    TPE1, TALB, TIT2, TYER, TCON, COMM, TRCK, TBPM, TDEN, TENC,
    WXXX, TCOP, TCOM, TDLY, TDOR, TDRL, TDTG, TEXT, TFLT, TIPL,
    TIT1, TIT3, TKEY, TLAN, TLEN, TMCL, TMED, TMOO, TOAL, TOFN,
    TOLY, TOPE, TOWN, TPE2, TPE3, TPE4, TPOS, TPRO, TPUB, TRSN,
    TRSO, TSOA, TSOP, TSOT, TSRC, TSSE, TSST, TXXX, WCOM, WCOP,
    WOAF, WOAR, WOAS, WORS, WPAY, WPUB, USLT,
    Count
};
}
static_assert(ID3v2Slot::Count == 57);

struct ID3v2Record
{
    std::array<QString, ID3v2Slot::Count> Frames;

    QString &operator[](int slot) { return Frames[size_t(slot)]; }
    const QString &operator[](int slot) const { return Frames[size_t(slot)]; }
    void clear() { Frames.fill(QString()); }
    bool operator==(const ID3v2Record &) const = default;
};

// The frame id (4 ASCII characters) of a slot; slot must be 0..56.
const char *ID3v2FrameID(int slot);
// The slot of a 4-character frame id, or -1 when the record has none for it.
int ID3v2SlotOf(const char *id4);

// A frame of an old tag kept raw so that a new tag can carry it over: id in its
// version-2.3 form, body without header, flags, grouping byte, data-length indicator or
// unsynchronisation.  length always equals body.size().
struct KeptFrame
{
    QByteArray id;
    qint64 length = 0;
    QByteArray body;
    // The status flags a rewrite keeps, in the version-2.3 layout: 0x40 discard when the
    // file is altered, 0x20 read-only.
    quint8 status = 0;
    // The grouping identity byte, -1 for none.
    int group = -1;
    // The encryption method byte, -1 when not encrypted.  An encrypted body, or one kept
    // compressed (compressed set: a frame not inflated, beyond what may be inflated, or one
    // that does not inflate to the size it states), is
    // the data as stored and was never read; dataLength is the decompressed size (version
    // 2.3) or data-length indicator (version 2.4) it came with, -1 for none.
    int encryption = -1;
    bool compressed = false;
    qint64 dataLength = -1;
    // A compressed frame that was inflated (body is its content): its zlib stream as stored
    // and the major version of its tag (3 or 4), so that a rewrite in that version writes
    // it back byte for byte rather than inflated.
    QByteArray zlibStream {};
    int zlibVersion = 0;
    // The major version of the tag it was read from (2, 3 or 4; 0 when not known): the
    // frames inside a chapter have their headers in that version's form.
    int tagVersion = 0;

    // The body is the bytes as stored, not the frame's content: nothing may look into it.
    bool asStored() const { return encryption >= 0 || compressed; }
};
using KeptFrames = QList<KeptFrame>;

// The item with that TagItem code; any other code gives "" (Get) or changes nothing (Set).
QString GetRecordItem(const TagRecord &record, int itemCode);
void SetRecordItem(TagRecord &record, int itemCode, const QString &value);

TagRecord ID3v1ToTagRecord(const ID3v1Record &record);
ID3v1Record TagRecordToID3v1(const TagRecord &record);
TagRecord ID3v2ToTagRecord(const ID3v2Record &record);
// Sets exactly the 13 frames that pair with TagRecord items; the other 44 stay empty.
ID3v2Record TagRecordToID3v2(const TagRecord &record);

// Markers of MergeCommonValue: texts of NUL characters, which no tag value contains.
inline QString MergeStartMarker() { return QString(1, QChar(0)); }
inline QString MergeDifferMarker() { return QString(2, QChar(0)); }
inline QString MergeNoneMarker() { return QString(3, QChar(0)); }

// Folds one file's value into common (start with MergeStartMarker()).  Case and
// surrounding blanks never make values differ; the first spelling is the one kept.
void MergeCommonValue(QString &common, const QString &value, bool emptyCounts);
