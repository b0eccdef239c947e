// The result tag merged from the two tags and the name pieces, and how sure the file is of
// each of its artist, album, title and track.
#include "core/files/mp3file.h"

#include "core/names/similarity.h"
#include "core/names/textnorm.h"
#include "platform/numeric.h"

#include <algorithm>

namespace {

// ClassifyText of what isJunkTagValue judges.
int judgedClass(const QString &value, int item)
{
    // An empty text is Empty in every context.
    if (value.isEmpty())
        return TextClassEmpty;
    if (item == TagItem::Artist)
        return ClassifyTagArtist(value);
    if (item == TagItem::Track) {
        const qsizetype slash = value.indexOf(u'/');
        if (slash > 0 && numeric::isNumeric(QStringView(value).left(slash)))
            return ClassifyText(value.left(slash), item);
    }
    if (item == TagItem::Title)
        return ClassifyTagTitle(value);
    return ClassifyText(value, item);
}

// IsJunkText's verdict on a text of class c.
bool isJunkClass(int c, int context)
{
    return c == TextClassJunk || c == TextClassEmpty || (c == TextClassNumber && context == ContextArtist);
}

} // namespace

int ClassifyTagArtist(const QString &artist)
{
    // "311", "1349", "+44": a band's name, not a number a name's shape reads.
    QStringView t = QStringView(artist).trimmed();
    if (t.startsWith(u'+'))
        t = t.mid(1);
    const bool number = (t.size() >= 2 || (!t.isEmpty() && t.size() < QStringView(artist).trimmed().size()))
        && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return number ? TextClassText : ClassifyText(artist, ContextArtist);
}

bool titleIsTrackNumber(const TagRecord &record)
{
    const QString title = numeric::trimBlanks(GetRecordItem(record, TagItem::Title));
    const QString track = numeric::trimBlanks(ExtractTrackNumber(GetRecordItem(record, TagItem::Track)));
    if (title.isEmpty() || track.isEmpty() || title.size() > 3 || track.size() > 3)
        return false;
    if (!std::all_of(title.begin(), title.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })
        || !std::all_of(track.begin(), track.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    return title.toInt() == track.toInt();
}

bool isJunkTagValue(const QString &value, int item)
{
    return isJunkClass(judgedClass(value, item), item);
}

int clsMP3File::tagValueClass(int i, int item) const
{
    if (!HasTag[size_t(i)])
        return TextClassEmpty;
    qint8 *kept = m_keepTagValueClasses ? &m_tagValueClass[size_t(i * TagItem::Count + item)] : nullptr;
    if (kept && *kept >= 0)
        return *kept;
    const TagRecord &record = i == 0 ? ID3v2Tag : ID3v1Tag;
    int c = judgedClass(GetRecordItem(record, item), item);
    if (item == TagItem::Title && c == TextClassNumber && titleIsTrackNumber(record))
        c = TextClassJunk;
    if (kept)
        *kept = qint8(c);
    return c;
}

bool clsMP3File::tagValueIsJunk(int i, int item) const
{
    return isJunkClass(tagValueClass(i, item), item);
}

int clsMP3File::FindSubsetForItem(int item) const
{
    if (item < 0 || item > 5)
        return -1;
    int fromName = -1;
    int fromFolder = -1;
    for (int k = 0; k < int(Subsets.size()); ++k) {
        if (Subsets[k].Role != item)
            continue;
        if (Subsets[k].Source == 1)
            fromName = k;
        else if (Subsets[k].Source == 2 || Subsets[k].Source == 4)
            fromFolder = k;
    }
    if (fromName >= 0 && fromFolder >= 0) {
        const QString &folderText = Subsets[fromFolder].Text;
        // The album folder names the album better than a piece of the file name does.
        if (item == TagItem::Album)
            return IsJunkText(folderText, ContextAlbum) ? fromName : fromFolder;
        // A number where the name's artist stands ("311 - Amber") is that artist.
        const bool nameJunk = IsJunkText(Subsets[fromName].Text, item)
            && !(item == TagItem::Artist && Subsets[fromName].ArtistClass == TextClassText);
        if (nameJunk && !IsJunkText(folderText, item))
            return fromFolder;
        return fromName;
    }
    return fromName >= 0 ? fromName : fromFolder;
}

QString clsMP3File::GetSubsetItemText(int item) const
{
    const int k = FindSubsetForItem(item);
    return k < 0 ? QString() : Subsets[k].Text;
}

bool clsMP3File::tagNamesTheAlbumFolder(const QString &year) const
{
    const int source = ItemSource[size_t(TagItem::Album)] & ~16;
    if (source != 1 && source != 2)
        return false;
    // The number begins the album's words, set apart by a blank alone: "Deep Water (1999)" or
    // "2008 - Tin Sky" tagged as the folder is named still shows its year as a year.
    const QString album = numeric::trimBlanks(ResultTag.Album);
    if (!album.startsWith(year + u' ') || album.size() <= year.size() + 1 || !album[year.size() + 1].isLetter())
        return false;
    return IsSameName(album, albumFoldersOf(FolderPath, addedFolders()).Album);
}

void clsMP3File::TagOffline()
{
    if (DataSource == ::DataSource::Edited || DataSource == ::DataSource::Lookup)
        return;
    ReleaseDoubt = 0;
    for (int i = 0; i < TagItem::Count; ++i) {
        int piece = FindSubsetForItem(i);
        int valueTag = -1; // the tag the value is taken from; else the piece, if any
        switch (DataSource) {
        case ::DataSource::ID3v2:
            valueTag = 0;
            break;
        case ::DataSource::ID3v1:
            valueTag = 1;
            break;
        case ::DataSource::FileName:
            break;
        default: {
            int source = 0;
            if (!tagValueIsJunk(0, i)) {
                valueTag = 0;
                source = 1;
            } else if (!tagValueIsJunk(1, i)) {
                valueTag = 1;
                source = 2;
            } else if (piece >= 0) {
                source = Subsets[piece].Source == 1 ? 4 : 8;
                // An album folder taken by position under a junk artist folder: a junk
                // name there is no album at all.
                // Digits joined by hyphens ("1962-1966") are a number, the album's name.
                if (source == 8 && i == TagItem::Album && (WhyFlags[1] & 4)
                    && ClassifyText(Subsets[piece].Text, ContextAlbum) == TextClassJunk
                    && ClassifyTagTitle(Subsets[piece].Text) != TextClassNumber) {
                    WhyFlags[1] &= ~4;
                    piece = -1;
                }
            }
            if (i < 6)
                ItemSource[size_t(i)] = source;
            break;
        }
        }

        QString value;
        if (valueTag >= 0) {
            if (HasTag[size_t(valueTag)])
                value = GetRecordItem(valueTag == 0 ? ID3v2Tag : ID3v1Tag, i);
        } else if (piece >= 0) {
            value = Subsets[piece].Text;
            // "2001 A Space Odyssey/" where the tag names that album: the number is the
            // album's, not its year.
            if (i == TagItem::Year && Subsets[piece].Source == 2 && tagNamesTheAlbumFolder(value))
                value.clear();
        }

        if (i == TagItem::Track) {
            value = ExtractTrackNumber(value);
            if (FormatTrackNumber(value, -1).isEmpty() && DataSource == ::DataSource::Automatic) {
                if (!TitleTrack[0].isEmpty())
                    value = TitleTrack[0];
                else if (!TitleTrack[1].isEmpty())
                    value = TitleTrack[1];
            }
        }
        SetRecordItem(ResultTag, i, value);
        if (i < 4) {
            // The track number is rewritten above; the other values are the judged tag values.
            ItemClass[size_t(i)] = valueTag >= 0 && i != TagItem::Track ? tagValueClass(valueTag, i)
                                                                         : ClassifyText(value, i);
        }
    }
    FormatTag(false);
}

void clsMP3File::UpdateItemStates()
{
    for (int i = 0; i < 4; ++i) {
        ItemState[size_t(i)] = ItemClass[size_t(i)] > 0 ? ItemClass[size_t(i)] : 0;
        if (DataSource != ::DataSource::Automatic || i == 0)
            continue;
        const int s = ItemSource[size_t(i)] & ~16;
        int w = WhyFlags[size_t(i)];
        if ((w & 4) && s != 8)
            w &= ~4;
        if (w != 0 && ItemState[size_t(i)] < 2)
            ItemState[size_t(i)] = 2;
    }
}

int clsMP3File::GetWhyUnknown(int itemNr) const
{
    if (itemNr < 0 || itemNr > 3)
        return 0;
    const bool chosen = DataSource == ::DataSource::Edited || DataSource == ::DataSource::Lookup;
    int r = 0;
    if (ItemClass[size_t(itemNr)] == TextClassEmpty)
        r = 16;
    else if (ItemClass[size_t(itemNr)] == TextClassJunk && !chosen)
        r = 8;
    // A value from a release whose name is only related to the file's, until the user sets it.
    if ((ReleaseDoubt & (1u << itemNr)) && DataSource != ::DataSource::Edited)
        r |= 32;
    if (chosen)
        return r;
    r |= WhyFlags[size_t(itemNr)];
    if (r & 4) {
        // Taken from a folder by its place, or from the file name by the name's shape alone or
        // from letters guessed for its bytes.
        int s = ItemSource[size_t(itemNr)];
        if (DataSource != ::DataSource::Automatic)
            s &= ~16;
        const int piece = s == 4 ? FindSubsetForItem(itemNr) : -1;
        const bool byShape = piece >= 0 && Subsets[piece].Source == 1
            && (Subsets[piece].ShapeDoubt || Subsets[piece].GuessedLetters);
        const bool byPlaceOrShape = (s == 8 || byShape)
            && (DataSource == ::DataSource::Automatic || DataSource == ::DataSource::FileName);
        if (!byPlaceOrShape)
            r &= ~4;
    }
    return r;
}

void clsMP3File::SetNoMoreUnkFolder()
{
    for (int &w : WhyFlags)
        w &= ~4;
}
