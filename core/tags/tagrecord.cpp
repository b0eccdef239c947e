/*
 * Converts between the three tag records and folds many files' values into one. A fixed table
 * gives each ID3v2 slot its four-character frame id, and a switch turns a TagItem code into a
 * pointer to the matching TagRecord field. A list of member pointers pairs thirteen TagRecord
 * fields with their ID3v2 slots, and both conversions walk that one list. MergeCommonValue
 * compares keys that ignore case, and it moves the common text between the start, differ and none
 * markers.
 */
#include "core/tags/tagrecord.h"

#include "platform/numeric.h"

#include <cstring>

namespace {

// Indexed by ID3v2Slot, so the order must match that enum entry for entry. Each entry is four
// characters plus the terminating NUL, which ID3v2FrameID hands out as a C string.
const char kFrameIDs[ID3v2Slot::Count][5] = {
    "TPE1", "TALB", "TIT2", "TYER", "TCON", "COMM", "TRCK", "TBPM", "TDEN", "TENC",
    "WXXX", "TCOP", "TCOM", "TDLY", "TDOR", "TDRL", "TDTG", "TEXT", "TFLT", "TIPL",
    "TIT1", "TIT3", "TKEY", "TLAN", "TLEN", "TMCL", "TMED", "TMOO", "TOAL", "TOFN",
    "TOLY", "TOPE", "TOWN", "TPE2", "TPE3", "TPE4", "TPOS", "TPRO", "TPUB", "TRSN",
    "TRSO", "TSOA", "TSOP", "TSOT", "TSRC", "TSSE", "TSST", "TXXX", "WCOM", "WCOP",
    "WOAF", "WOAR", "WOAS", "WORS", "WPAY", "WPUB", "USLT",
};

// Field by item code; nullptr for a code outside 0..12.
template <typename Record>
auto itemField(Record &r, int itemCode) -> decltype(&r.Artist)
{
    // Record may be const or not. decltype(&r.Artist) then becomes const QString * or QString *,
    // so GetRecordItem and SetRecordItem share this one switch.
    switch (itemCode) {
    case TagItem::Artist: return &r.Artist;
    case TagItem::Album: return &r.Album;
    case TagItem::Title: return &r.Title;
    case TagItem::Track: return &r.Track;
    case TagItem::Year: return &r.Year;
    case TagItem::DiscNr: return &r.DiscNr;
    case TagItem::Genre: return &r.Genre;
    case TagItem::Comment: return &r.Comment;
    case TagItem::Composer: return &r.Composer;
    case TagItem::OrigArtist: return &r.OrigArtist;
    case TagItem::Copyright: return &r.Copyright;
    case TagItem::URL: return &r.URL;
    case TagItem::Encoder: return &r.Encoder;
    default: return nullptr;
    }
}

// The 13 frames that pair with TagRecord items.
struct FramePair
{
    // A pointer to member, applied as t.*p.field to whichever record is being filled.
    QString TagRecord::*field;
    int slot;
};
// Both conversions walk this list, so a pair added here works in both directions. NotSure has no
// pair and comes back false from ID3v2ToTagRecord.
const FramePair kPairs[] = {
    {&TagRecord::Artist, ID3v2Slot::TPE1},    {&TagRecord::Album, ID3v2Slot::TALB},
    {&TagRecord::Title, ID3v2Slot::TIT2},     {&TagRecord::Year, ID3v2Slot::TYER},
    {&TagRecord::Genre, ID3v2Slot::TCON},     {&TagRecord::Comment, ID3v2Slot::COMM},
    {&TagRecord::Track, ID3v2Slot::TRCK},     {&TagRecord::Copyright, ID3v2Slot::TCOP},
    {&TagRecord::Composer, ID3v2Slot::TCOM},  {&TagRecord::OrigArtist, ID3v2Slot::TOPE},
    {&TagRecord::URL, ID3v2Slot::WXXX},       {&TagRecord::Encoder, ID3v2Slot::TENC},
    {&TagRecord::DiscNr, ID3v2Slot::TPOS},
};

QString mergeKey(const QString &text)
{
    // The key only compares values and is never stored: "ABBA" and "abba" give the same key, and
    // the first spelling stays in common.
    QString key = numeric::trimBlanks(text);
    // Per code unit, as every case change of the program.
    for (QChar &c : key)
        c = c.toLower();
    return key;
}

} // namespace

const char *ID3v2FrameID(int slot)
{
    // A slot out of range gives an empty string rather than reading past the table.
    return (slot >= 0 && slot < ID3v2Slot::Count) ? kFrameIDs[slot] : "";
}

int ID3v2SlotOf(const char *id4)
{
    // Only the first four bytes of id4 are compared, so it need not end in NUL. The first matching
    // entry wins.
    for (int i = 0; i < ID3v2Slot::Count; ++i) {
        if (std::memcmp(kFrameIDs[i], id4, 4) == 0)
            return i;
    }
    return -1;
}

QString GetRecordItem(const TagRecord &record, int itemCode)
{
    // Returns nullptr for an unknown code, which yields an empty QString.
    const QString *field = itemField(record, itemCode);
    return field ? *field : QString();
}

void SetRecordItem(TagRecord &record, int itemCode, const QString &value)
{
    if (QString *field = itemField(record, itemCode))
        *field = value;
}

TagRecord ID3v1ToTagRecord(const ID3v1Record &r)
{
    TagRecord t;
    t.Artist = r.Artist;
    t.Album = r.Album;
    t.Title = r.Title;
    t.Year = r.Year;
    t.Genre = r.Genre;
    t.Comment = r.Comment;
    t.Track = r.Track;
    return t;
}

ID3v1Record TagRecordToID3v1(const TagRecord &t)
{
    // Aggregate initialisation follows declaration order, which ID3v1Record shares with the first
    // seven TagRecord fields.
    return ID3v1Record{t.Artist, t.Album, t.Title, t.Year, t.Genre, t.Comment, t.Track};
}

TagRecord ID3v2ToTagRecord(const ID3v2Record &record)
{
    TagRecord t;
    for (const FramePair &p : kPairs)
        t.*p.field = record[p.slot];
    return t;
}

ID3v2Record TagRecordToID3v2(const TagRecord &t)
{
    // Every slot starts empty; only the paired ones are filled.
    ID3v2Record record;
    for (const FramePair &p : kPairs)
        record[p.slot] = t.*p.field;
    return record;
}

void MergeCommonValue(QString &common, const QString &value, bool emptyCounts)
{
    const QString key = mergeKey(value);
    // An empty value that does not count ends the fold as none, whatever common held before, even
    // the differ marker.
    if (key.isEmpty() && !emptyCounts) {
        common = MergeNoneMarker();
        return;
    }
    // Trace from the start marker: "Rock" is kept, "ROCK" leaves it as it is (same key), and "Pop"
    // turns it into the differ marker. After that, any later value either leaves differ in place
    // or sets it again. None is never left.
    if (common == MergeStartMarker())
        common = value;
    else if (common == MergeNoneMarker())
        return;
    else if (mergeKey(common) != key)
        common = MergeDifferMarker();
}
