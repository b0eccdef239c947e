#include "core/files/mp3file.h"

#include "core/fileservices.h"
#include "core/names/databasehooks.h"
#include "core/names/folderstats.h"
#include "core/names/naming.h"
#include "core/names/similarity.h"
#include "core/names/textnorm.h"
#include "core/settings.h"
#include "core/tags/bytesource.h"
#include "core/tags/id3v1.h"
#include "core/tags/id3v2reader.h"
#include "platform/asciichars.h"
#include "platform/numeric.h"
#include "platform/pathnames.h"

#include <QtGlobal>

#include <array>
#include <iterator>

namespace {

bool isBlank(const QString &s)
{
    return numeric::trimBlanks(s).isEmpty();
}

// A contribution record is line-based: a value may not start a line of its own.
QString oneLine(QString s)
{
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s;
}

// The fields of a record, in storage order.
constexpr QString TagRecord::*recordFields[] = {
    &TagRecord::Artist,   &TagRecord::Album,    &TagRecord::Title,      &TagRecord::Year,
    &TagRecord::Genre,    &TagRecord::Comment,  &TagRecord::Track,      &TagRecord::Copyright,
    &TagRecord::Composer, &TagRecord::OrigArtist, &TagRecord::URL,      &TagRecord::Encoder,
    &TagRecord::DiscNr};
static_assert(std::size(recordFields) == TagItem::Count);

// Makes text hold the same characters through recent's copy when the two are equal, else makes
// it the recent one.  Equal texts stay equal whatever is done to either later.
void shareText(QString &text, QString &recent)
{
    if (text.isEmpty() || text.isSharedWith(recent))
        return;
    if (text == recent)
        text = recent;
    else
        recent = text;
}

} // namespace

const TagRecord &clsMP3File::rawTag(int i) const
{
    static const TagRecord none;
    const size_t at = i == 0 ? 0 : 1;
    if (RawTags)
        return (*RawTags)[at];
    if (!HasTag[at])
        return none;
    return at == 0 ? ID3v2Tag : ID3v1Tag;
}

bool clsMP3File::Has(int i) const
{
    Q_ASSERT(i == 0 || i == 1);
    return (i == 0 || i == 1) && HasTag[size_t(i)];
}

bool clsMP3File::HasValid(int i) const
{
    Q_ASSERT(i == 0 || i == 1);
    return (i == 0 || i == 1) && TagValid[size_t(i)];
}

QString clsMP3File::GetTagItem(int TagID, int itemID) const
{
    switch (TagID) {
    case TagSource::ID3v2:
        return GetRecordItem(ID3v2Tag, itemID);
    case TagSource::ID3v1:
        return GetRecordItem(ID3v1Tag, itemID);
    case TagSource::FileName:
        return GetSubsetItemText(itemID);
    case TagSource::Result:
        return GetRecordItem(ResultTag, itemID);
    case TagSource::FormattedResult:
        return GetRecordItem(itemID >= 0 && itemID <= 3 ? FormattedTag : ResultTag, itemID);
    default:
        return QString();
    }
}

QString clsMP3File::getContribString(int TagID) const
{
    QString prefix;
    const TagRecord *tag = nullptr;
    static const TagRecord none;
    switch (TagID) {
    case 0:
        if (!HasTag[0])
            return QString();
        prefix = QStringLiteral("2");
        tag = &rawTag(0);
        break;
    case 1:
        if (!HasTag[1])
            return QString();
        prefix = QStringLiteral("1");
        tag = &rawTag(1);
        break;
    case 4:
        prefix = QStringLiteral("c");
        tag = &ResultTag;
        break;
    default:
        tag = &none;
        break;
    }
    const QString lines[] = {
        prefix + QStringLiteral("a=") + oneLine(tag->Artist),
        prefix + QStringLiteral("b=") + oneLine(tag->Album),
        prefix + QStringLiteral("c=") + oneLine(tag->Title),
        prefix + QStringLiteral("d=") + oneLine(tag->Track),
        prefix + QStringLiteral("e=") + oneLine(tag->Year),
    };
    QString out;
    for (const QString &line : lines) {
        if (!out.isEmpty())
            out += QStringLiteral("\r\n");
        out += line;
    }
    return out;
}

void clsMP3File::SetParsedTagItem(int itemID, const QString &sTag)
{
    SetRecordItem(ResultTag, itemID, sTag);
    if (itemID >= 0 && itemID <= 3) {
        ItemClass[size_t(itemID)] = ClassifyText(sTag, itemID);
        // A value set anew is vouched for by whoever sets it.
        ReleaseDoubt &= quint8(~(1u << itemID));
    }
}

void clsMP3File::FormatTag(bool bNoFormat)
{
    bReSort = true;
    FormattedTag = FormattedTagRecord(ResultTag, bNoFormat);
}

TagRecord FormattedTagRecord(const TagRecord &result, bool bNoFormat)
{
    TagRecord formatted = result;
    // A value the formatting leaves as it was keeps sharing the result's text: with tens of
    // thousands of files listed that is most of them.
    const auto put = [](QString &slot, const QString &value) {
        if (value != slot)
            slot = value;
    };
    if (!bNoFormat) {
        put(formatted.Artist, FormatName(result.Artist, true));
        put(formatted.Album, FormatName(result.Album, false));
        put(formatted.Title, FormatName(result.Title, false));
    }
    put(formatted.Track, FormatTrackNumber(result.Track, TrackNumberForm));
    return formatted;
}

void clsMP3File::ProcessOffline()
{
    // Values are read from the name's letters: a byte that is not UTF-8 (a Latin-1 name from
    // an old disk) is the letter it was there, never a character no tag or name can hold.
    FileTitle = ReplaceChars(pathnames::pathLetters(GetFileTitle(srcFile)), 1);
    FolderPath = FolderStatsKey(GetFolderOfPath(srcFile));
    Folders = CurrentAddedFolders();
    m_tagValueClass.fill(-1);
    m_keepTagValueClasses = true;
    {
        const FileByteSource file(srcFile);
        ReadTag(0, file);
        ReadTag(1, file);
    }
    DataSource = ::DataSource::Automatic;
    ParseFileName();
    TagOffline();
    m_keepTagValueClasses = false;
    Compact();
}

const AddedFolders &clsMP3File::addedFolders() const
{
    static const AddedFolders none;
    return Folders ? *Folders : none;
}

void clsMP3File::Compact()
{
    // A file holds most of its values six times over (read, judged, result, formatted), and
    // the files of a folder, which come one after another, hold the same artist, album, year,
    // folder and folder pieces: tens of thousands of files listed would otherwise keep tens
    // of thousands of copies of each.
    thread_local std::array<QString, TagItem::Count> recentValues;
    thread_local QString recentFolder;
    thread_local QStringList recentPieces;
    for (TagRecord *record : {&ID3v2Tag, &ID3v1Tag, &ResultTag, &FormattedTag}) {
        for (size_t k = 0; k < recentValues.size(); ++k)
            shareText(record->*recordFields[k], recentValues[k]);
    }
    if (RawTags) {
        auto raw = std::make_shared<std::array<TagRecord, 2>>(*RawTags);
        for (TagRecord &record : *raw) {
            for (size_t k = 0; k < recentValues.size(); ++k)
                shareText(record.*recordFields[k], recentValues[k]);
        }
        RawTags = std::move(raw);
    }
    shareText(FolderPath, recentFolder);
    QStringList pieces;
    pieces.reserve(Subsets.size());
    for (PathSubset &p : Subsets) {
        for (const QString &recent : std::as_const(recentPieces)) {
            if (p.Text == recent) {
                p.Text = recent;
                break;
            }
        }
        pieces.append(p.Text);
    }
    recentPieces = std::move(pieces);
    // The track and year pieces the parse inserts grow the list by half again.
    Subsets.squeeze();
}

namespace {

// The pieces of a tag's title between dashes with a blank on each side, trimmed; none empty.
QStringList titlePieces(const QString &title)
{
    QStringList pieces;
    qsizetype from = 0;
    for (qsizetype k = title.indexOf(u'-'); k >= 0; k = title.indexOf(u'-', k + 1)) {
        if (k == 0 || k + 1 >= title.size() || !title[k - 1].isSpace() || !title[k + 1].isSpace())
            continue;
        pieces << numeric::trimBlanks(title.mid(from, k - from));
        from = k + 1;
    }
    pieces << numeric::trimBlanks(title.mid(from));
    pieces.removeIf([](const QString &p) { return p.isEmpty(); });
    return pieces;
}

} // namespace

void clsMP3File::ReadTag(int i, const ByteSource &file)
{
    TagRecord tag;
    if (i == 0) {
        ID3v2Record v2;
        // A tag whose end cannot be established (its size, or a frame's, took in audio
        // frames) gives no values: a title read from it would run on into audio bytes.  The
        // file is valued from its name and folders, as one without a tag.
        HasTag[0] = ReadID3v2(file, v2) && EstablishedID3v2Size(file) >= 0;
        tag = HasTag[0] ? ID3v2ToTagRecord(v2) : TagRecord();
    } else {
        ID3v1Record v1;
        HasTag[1] = ReadID3v1(file, v1);
        tag = HasTag[1] ? ID3v1ToTagRecord(v1) : TagRecord();
    }
    const TagRecord raw = tag;

    // A title "Artist - Song" with no artist: the known artist among the pieces, else the
    // first piece, becomes the artist.  A title of one piece stays the title: taken as the
    // artist it would wipe the real artist out of tag and name, and the artist is then
    // derived like any other missing value.  Only a dash with blanks around it parts a title:
    // "1-800-Nowhere", "24-7" and "99 Red Lights" are titles as written; a number before the
    // dash ("07 - Song") is no artist, and a version after it ("Song - Remastered 2011") is
    // the title's.
    if (isBlank(tag.Artist)) {
        QStringList pieces = titlePieces(tag.Title);
        if (pieces.size() < 2)
            pieces.clear();
        if (pieces.size() > 1 && ascii::isDigits(pieces.first()))
            pieces.removeFirst();
        if (pieces.size() > 1 && isVersionText(pieces.last())) {
            const QString version = pieces.takeLast();
            pieces.last() += QStringLiteral(" - ") + version;
        }
        if (pieces.size() > 1) {
            int known = 0;
            qsizetype take = 0;
            for (qsizetype k = 0; k < pieces.size(); ++k) {
                if (IsKnownArtist(pieces[k], false)) {
                    ++known;
                    take = k;
                }
            }
            if (known != 1)
                take = 0;
            tag.Artist = pieces.takeAt(take);
        }
        if (pieces.size() > 0)
            tag.Title = pieces.join(QStringLiteral(" - "));
    }

    // "Artist - Song" in the title of a tag that names the artist too.
    for (QChar sep : {QChar(u'-'), QChar(u'/'), QChar(u'\\')}) {
        const qsizetype at = tag.Title.indexOf(sep);
        if (at >= 0 && IsSimilarName(tag.Title.left(at), tag.Artist, false)) {
            tag.Title = tag.Title.mid(at + 1);
            break;
        }
    }

    TagValid[size_t(i)] = false;
    if (HasTag[size_t(i)])
        (i == 0 ? ID3v2Tag : ID3v1Tag) = tag;
    // rawTag answers the mended tag (or none) unless told otherwise.
    if (RawTags || raw != rawTag(i)) {
        auto kept = std::make_shared<std::array<TagRecord, 2>>(
            RawTags ? *RawTags : std::array<TagRecord, 2>{rawTag(0), rawTag(1)});
        (*kept)[size_t(i)] = raw;
        RawTags = std::move(kept);
    }
    if (!HasTag[size_t(i)])
        return;
    const int a = ClassifyTagArtist(tag.Artist);
    int t = ClassifyTagTitle(tag.Title);
    if (t == TextClassNumber && titleIsTrackNumber(tag))
        t = TextClassJunk;
    TagValid[size_t(i)] = a != TextClassNumber && a != TextClassEmpty && t != TextClassEmpty;
    if (t == TextClassJunk)
        TitleTrack[size_t(i)] = ExtractTrackNumber(tag.Title);
    // The parse and the merge judge these two values again (an empty one is Empty there).
    if (m_keepTagValueClasses) {
        m_tagValueClass[size_t(i * TagItem::Count + TagItem::Artist)] = qint8(tag.Artist.isEmpty() ? TextClassEmpty : a);
        m_tagValueClass[size_t(i * TagItem::Count + TagItem::Title)] = qint8(tag.Title.isEmpty() ? TextClassEmpty : t);
    }
}

QString clsMP3File::GetNFileName() const
{
    QString name = pathnames::nameText(BuildNewFileName(FormattedTag, bVA_Album));
    // Made a piece at a time; the grid keeps one for every file listed.
    name.squeeze();
    // What is left once the characters no file name may hold are gone: nothing, or only
    // dots, would leave ".mp3" (a hidden file) or a name of dots.
    QString usable = numeric::trimBlanks(ReplaceChars(name, 4));
    usable.remove(u'.');
    if (numeric::trimBlanks(usable).isEmpty())
        return GetFileTitle(srcFile);
    return name;
}

QString clsMP3File::GetNFolderName() const
{
    FolderNamer namer;
    return GetNFolderName(namer);
}

QString clsMP3File::GetNFolderName(FolderNamer &namer) const
{
    const QString folder = pathnames::nameText(namer.name(FormattedTag, bVA_Album));
    if (isBlank(folder))
        return GetFolderOfPath(srcFile);
    return folder;
}
