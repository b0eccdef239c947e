/*
 * Checks the tag record's item accessors, its conversion to and from the ID3v1 and ID3v2 record
 * shapes, the ID3v2 frame-slot table and the merging of one field's values across several records.
 * numberedRecord fills every field with its own name, so a value that lands in the wrong field
 * fails a plain string comparison. The merge test feeds values one at a time into a common string
 * that starts as the start marker, then checks which value or marker it ends on.
 */
#include "core/tags/tagrecord.h"

#include <gtest/gtest.h>

namespace {

TagRecord numberedRecord()
{
    // Each field holds its own name, so a mixed-up mapping shows.
    TagRecord r;
    r.Artist = "Artist";
    r.Album = "Album";
    r.Title = "Title";
    r.Year = "Year";
    r.Genre = "Genre";
    r.Comment = "Comment";
    r.Track = "Track";
    r.Copyright = "Copyright";
    r.Composer = "Composer";
    r.OrigArtist = "OrigArtist";
    r.URL = "URL";
    r.Encoder = "Encoder";
    r.DiscNr = "DiscNr";
    return r;
}

TEST(TagRecord, AccessorsMapItemCodesToFields)
{
    // Codes 0 to 12 each name one field. Code 13 and code -1 are outside the table: the getter
    // gives an empty string, and the setter must leave the record as it was.
    const struct {
        int code;
        const char *field;
    } cases[] = {
        {0, "Artist"},    {1, "Album"},       {2, "Title"},     {3, "Track"},  {4, "Year"},
        {5, "DiscNr"},    {6, "Genre"},       {7, "Comment"},   {8, "Composer"},
        {9, "OrigArtist"}, {10, "Copyright"}, {11, "URL"},      {12, "Encoder"},
        {13, ""},         {-1, ""},
    };
    const TagRecord r = numberedRecord();
    for (const auto &c : cases) {
        EXPECT_EQ(GetRecordItem(r, c.code), QString::fromLatin1(c.field)) << c.code;
        // Each code works on a fresh copy. After the field is set and restored, the copy must
        // equal r again, which proves the setter wrote to that one field only.
        TagRecord w = r;
        SetRecordItem(w, c.code, "new");
        // The out-of-range codes have an empty field name and skip this block, so only the final
        // equality runs for them.
        if (*c.field) {
            EXPECT_EQ(GetRecordItem(w, c.code), "new") << c.code;
            SetRecordItem(w, c.code, QString::fromLatin1(c.field));
        }
        EXPECT_EQ(w, r) << "code " << c.code << " touched another field";
    }
}

TEST(TagRecord, ID3v1ConversionCarriesTheFirstSevenFields)
{
    const TagRecord full = numberedRecord();
    const ID3v1Record v1 = TagRecordToID3v1(full);
    EXPECT_EQ(v1.Artist, "Artist");
    EXPECT_EQ(v1.Year, "Year");
    EXPECT_EQ(v1.Track, "Track");
    const TagRecord back = ID3v1ToTagRecord(v1);
    TagRecord expected = full;
    // ID3v1 keeps only artist, album, title, year, genre, comment and track. The other six fields
    // come back as null strings.
    expected.Copyright = expected.Composer = expected.OrigArtist = expected.URL =
        expected.Encoder = expected.DiscNr = QString();
    EXPECT_EQ(back, expected);
}

TEST(TagRecord, ID3v2ConversionUsesThirteenFrames)
{
    const TagRecord full = numberedRecord();
    const ID3v2Record v2 = TagRecordToID3v2(full);
    const struct {
        const char *frame;
        const char *value;
    } pairs[] = {
        {"TPE1", "Artist"}, {"TALB", "Album"},     {"TIT2", "Title"},    {"TYER", "Year"},
        {"TCON", "Genre"},  {"COMM", "Comment"},   {"TRCK", "Track"},    {"TCOP", "Copyright"},
        {"TCOM", "Composer"}, {"TOPE", "OrigArtist"}, {"WXXX", "URL"},   {"TENC", "Encoder"},
        {"TPOS", "DiscNr"},
    };
    // Exactly 13 filled slots show one frame per field and no strays in any other slot.
    int set = 0;
    for (int slot = 0; slot < ID3v2Slot::Count; ++slot) {
        if (!v2[slot].isEmpty())
            ++set;
    }
    EXPECT_EQ(set, 13);
    for (const auto &p : pairs)
        EXPECT_EQ(v2[ID3v2SlotOf(p.frame)], QString::fromLatin1(p.value)) << p.frame;
    EXPECT_EQ(ID3v2ToTagRecord(v2), full);

    ID3v2Record r;
    r[ID3v2Slot::TYER] = "2001";  // what a TDRC frame leaves in the year slot
    // TPE2 has no TagRecord field, so the record read back holds the year alone.
    r[ID3v2Slot::TPE2] = "Band";
    const TagRecord t = ID3v2ToTagRecord(r);
    EXPECT_EQ(t.Year, "2001");
    TagRecord onlyYear;
    onlyYear.Year = "2001";
    EXPECT_EQ(t, onlyYear);
}

TEST(TagRecord, SlotTableRoundTrips)
{
    for (int slot = 0; slot < ID3v2Slot::Count; ++slot)
        EXPECT_EQ(ID3v2SlotOf(ID3v2FrameID(slot)), slot);
    // USLT has a fixed slot. TDRC and APIC have no slot, so the lookup gives -1.
    EXPECT_EQ(ID3v2SlotOf("USLT"), 56);
    EXPECT_EQ(ID3v2SlotOf("TDRC"), -1);
    EXPECT_EQ(ID3v2SlotOf("APIC"), -1);
}

TEST(TagRecord, MergeCommonValue)
{
    const QString none = MergeNoneMarker();
    const QString differ = MergeDifferMarker();
    // Values are compared without regard to case or surrounding blanks, and the first value is
    // kept as written, so " abba " and "ABBA" leave "Abba". If emptyCounts is false, an empty
    // value makes the result the none marker. If it is true, an empty value is compared like any
    // other, so "Abba", "", "Abba" ends as differ.
    const struct {
        std::initializer_list<const char *> values;
        bool emptyCounts;
        QString expected;
    } cases[] = {
        {{"Abba", " abba ", "ABBA"}, false, "Abba"},
        {{" Abba "}, false, " Abba "},
        {{"Abba", "", "Abba"}, false, none},
        {{"Abba", "", "Abba"}, true, differ},
        {{"", ""}, true, ""},
        {{"Abba", "Queen", ""}, false, none},       // a later empty value overwrites "differ"
        {{"", "Abba", "Queen"}, false, none},       // "none" outranks "differ"
        {{"Abba", "Queen", "Abba"}, false, differ},
        {{"  "}, false, none},                      // blanks only count as empty
    };
    for (const auto &c : cases) {
        // Starting from the start marker makes the first value be taken over unchanged.
        QString common = MergeStartMarker();
        QString trace;
        for (const char *v : c.values) {
            MergeCommonValue(common, QString::fromLatin1(v), c.emptyCounts);
            // The inputs, joined by '|', go into the failure message.
            trace += QString::fromLatin1(v) + '|';
        }
        EXPECT_EQ(common, c.expected) << trace.toStdString() << " emptyCounts=" << c.emptyCounts;
    }
}

} // namespace
