#include "core/names/folderstats.h"

#include "core/fileservices.h"
#include "core/langtable.h"
#include "core/names/albumfolders.h"
#include "core/names/databasehooks.h"
#include "core/names/namepieces.h"
#include "core/names/textnorm.h"
#include "platform/asciichars.h"
#include "platform/numeric.h"
#include "platform/pathnames.h"

#include <QVarLengthArray>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// What a split depends on besides the name and the database's answers, which no job changes
// while the add job runs: the local year and the noise words.
struct SplitBasis
{
    int year = 0;
    QList<NoiseWord> noise; // held, so that a change to NoiseWords shows as another address

    bool holdsNow() const
    {
        return year != 0 && year == currentLocalYear() && noise.constData() == NoiseWords.constData()
            && noise.size() == NoiseWords.size();
    }

    static SplitBasis current() { return {currentLocalYear(), NoiseWords}; }
};

struct Table
{
    QList<FolderStatsEntry> entries;
    QHash<QString, int> byKey;
    // The files come folder by folder: the text before the last '/' of the path last added,
    // whose key is known to be in byKey, and the entry last asked for.
    QString lastFolderText;
    int lastFound = -1;
    SplitBasis basis;
    // What the add job knows of its folders (the folders the user added, through ReplaceChars
    // flag 1, and the disc folders among them); none when not told.  Shared with the file
    // objects the job makes, which keep it when the next job replaces it here.
    std::shared_ptr<const AddedFolders> added = std::make_shared<const AddedFolders>();
};

Table &table()
{
    static Table t;
    return t;
}

// The index of the folder in the table, -1 when it is not there.
int findFolderIndex(const QString &key)
{
    Table &t = table();
    if (t.lastFound >= 0 && std::as_const(t.entries)[t.lastFound].Key == key)
        return t.lastFound;
    const auto it = t.byKey.constFind(key);
    if (it == t.byKey.cend())
        return -1;
    t.lastFound = *it;
    return *it;
}

const FolderStatsEntry *findFolder(const QString &key)
{
    const int i = findFolderIndex(key);
    return i < 0 ? nullptr : &std::as_const(table().entries)[i];
}

constexpr int minSharingNames = 5;
constexpr qsizetype minSharedRun = 10;

} // namespace

void MaskEqualChars(QString &s, const QString &t)
{
    const qsizetype n = std::min(s.size(), t.size());
    for (qsizetype k = 0; k < n; ++k) {
        if (s[k] != t[k])
            continue;
        const bool digit = s[k].unicode() >= u'0' && s[k].unicode() <= u'9';
        if (digit && k >= 4)
            continue;
        s[k] = QChar(0);
    }
}

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c.isSurrogate();
}

// Whether the run may not start at position k of the name: k lies inside a word, the two
// characters around it being letters or digits, or either a hyphen or a dot joining two
// ("Jay-Z", "R.E.M.").
bool insideWord(const QString &name, qsizetype k)
{
    if (k <= 0 || k >= name.size())
        return false;
    const auto joins = [&name](qsizetype at) {
        return (name[at] == u'-' || name[at] == u'.') && at > 0 && at + 1 < name.size()
            && isWordChar(name[at - 1]) && isWordChar(name[at + 1]);
    };
    return (isWordChar(name[k - 1]) && isWordChar(name[k])) || joins(k) || joins(k - 1);
}

// The names the folders give, asked for once and only where a cut needs them.
class GivenNames
{
public:
    explicit GivenNames(std::function<QStringList()> source) : m_source(std::move(source)) {}
    const QStringList &get()
    {
        if (!m_asked && m_source)
            m_names = m_source();
        m_asked = true;
        return m_names;
    }

private:
    std::function<QStringList()> m_source;
    QStringList m_names;
    bool m_asked = false;
};

// Whether the text names an artist: one of the names the folders above give, or one the
// built-in database holds, on all its letters (case aside).
bool isGivenName(QStringView text, GivenNames &givenNames)
{
    for (const QString &given : givenNames.get()) {
        if (text.compare(QStringView(given).trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return IsKnownArtist(text.toString(), true);
}

// "The", "A", "An" as the last word of text: a name seldom ends with one, the titles that
// share it begin with it ("Pink Floyd The Wall", "Pink Floyd The Thin Ice").
bool endsWithArticle(QStringView text)
{
    const qsizetype blank = text.lastIndexOf(u' ');
    if (blank <= 0 || text[blank - 1] == u',')
        return false;
    const QStringView word = text.mid(blank + 1);
    return word.compare(u"the", Qt::CaseInsensitive) == 0 || word.compare(u"a", Qt::CaseInsensitive) == 0
        || word.compare(u"an", Qt::CaseInsensitive) == 0;
}

// A character a run set apart does not begin with: what ends the number or the word before
// it ("01. ", "(01) ", "Artist, ") and the blanks and dashes of a separator.
bool leavesRun(QChar c)
{
    switch (c.unicode()) {
    case u'.':
    case u' ':
    case u'-':
    case u')':
    case u']':
    case u'}':
    case u',':
    case u';':
    case u':':
        return true;
    default:
        return false;
    }
}

// The part of the shared run [start, end) of a name that is set apart: from a word's start up
// to the end of the last separator inside the run (a dash that is not a word's hyphen, with
// the blanks after it), where the name's pieces part anyway.  Where the run holds no dash,
// it is set apart up to its last blank ("Pink Floyd| Money"), or up to a number that starts
// a word right after it (the track in "Artist Album 01 Title").  Never inside a word: that
// would cut a title's first letters ("Café Tacvba - S|hadow").  The part set apart never
// begins with a dot, a blank, a dash or what else ends the text before it (leavesRun): the
// "." of "01. Artist - Title" is no letter of the artist, and a piece starting with one
// names a hidden file.  Empty (from = to) when nothing is set apart; dashed when the part
// ends at a dash of the name's own.
struct SeparableRun
{
    qsizetype from = 0;
    qsizetype to = 0;
    bool dashed = false;
};

SeparableRun separableRun(const QString &name, qsizetype start, qsizetype end, GivenNames &givenNames)
{
    while (start < end && insideWord(name, start))
        ++start;
    qsizetype last = -1;
    for (qsizetype p = start; p < end; ++p) {
        if (name[p] == u'-' && !IsWordHyphen(name, p))
            last = p;
    }
    qsizetype from = start;
    while (from < end && leavesRun(name[from]))
        ++from;
    if (last >= 0) {
        qsizetype to = last + 1;
        while (to < end && name[to] == u' ')
            ++to;
        // Nothing but the separator before the dash: the text after it is the titles' own.
        if (from >= last)
            return {start, start};
        return {from, to, true};
    }
    if (end < name.size() && ascii::isDigit(name[end]) && end > from && !isWordChar(name[end - 1])) {
        // As at a blank, an article before the number is the title's first word: "Radiohead The
        // 15 Step" among "Radiohead The Airbag" names.
        const QStringView words = QStringView(name).mid(from, end - from).trimmed();
        if (endsWithArticle(words))
            return {from, from + words.lastIndexOf(u' ')};
        return {from, end};
    }
    // The blank right after the run counts: a run that ends with a word ends there.  Titles
    // that share their first words take them into the run: where the words up to an earlier
    // blank, and not those up to the last, name the artist, the cut falls there.
    QVarLengthArray<qsizetype, 8> blanks;
    for (qsizetype p = from + 1; p <= std::min(end, name.size() - 1); ++p) {
        if (name[p] == u' ' && name[p - 1] != u' ')
            blanks.append(p);
    }
    if (blanks.isEmpty())
        return {start, start};
    const auto words = [&](qsizetype blank) { return QStringView(name).mid(from, blank - from); };
    qsizetype cut = blanks.size() - 1;
    if (cut > 0 && endsWithArticle(words(blanks[cut])))
        --cut;
    if (!isGivenName(words(blanks[cut]), givenNames)) {
        for (qsizetype b = cut - 1; b >= 0; --b) {
            if (isGivenName(words(blanks[b]), givenNames)) {
                cut = b;
                break;
            }
        }
    }
    return {from, blanks[cut]};
}

// The names the folders give that may be the artist: the texts of the folder above the album
// folder, and those of an album folder of two pieces ("Artist - Album").  An album folder of
// one piece is the album: "Music/Summer/Summer Party Mix Alpha.mp3" is no song of "Summer".
QStringList folderArtistNames(const QString &folderKey, const QStringList &namesArtists,
                              const QString &foldersArtist)
{
    const AlbumFolderPieces pieces = albumFolderPiecesOf(folderKey, *table().added, false, namesArtists, foldersArtist);
    QStringList names;
    const auto texts = [&names](const QList<PathSubset> &level) {
        for (const PathSubset &p : level) {
            if (p.ArtistClass == TextClassText)
                names << p.Text;
        }
    };
    texts(pieces.Upper);
    if (std::count_if(pieces.Album.cbegin(), pieces.Album.cend(),
                      [](const PathSubset &p) { return p.ArtistClass == TextClassText; })
        >= 2)
        texts(pieces.Album);
    return names;
}

} // namespace

void SeparateCommonText(QStringList &names, qsizetype n, const std::function<QStringList()> &artistNames,
                        QStringList *runsWithoutDash)
{
    n = std::min(n, names.size());
    if (runsWithoutDash)
        *runsWithoutDash = QStringList(std::max<qsizetype>(n, 0));
    // A position counts at most the n - 1 other names: with too few, nothing is set apart.
    if (n <= minSharingNames)
        return;

    GivenNames givenNames(artistNames);

    // The names lower-cased one after another; name c is lower[start[c]] up to start[c + 1].
    // Lower case is taken per code unit, so positions stay aligned with the name.
    std::vector<char16_t> lower;
    std::vector<size_t> start(static_cast<size_t>(n) + 1, 0);
    size_t total = 0;
    for (qsizetype c = 0; c < n; ++c)
        total += size_t(names[c].size());
    lower.reserve(total);
    for (qsizetype c = 0; c < n; ++c) {
        const QString &name = names[c];
        if (ascii::isAscii(name)) {
            for (QChar ch : name)
                lower.push_back(ascii::lower(ch.unicode()));
        } else {
            const QString l = ascii::lowerUnits(name);
            lower.insert(lower.end(), l.utf16(), l.utf16() + l.size());
        }
        start[size_t(c) + 1] = lower.size();
    }
    auto sizeOf = [&start](qsizetype c) {
        return qsizetype(start[size_t(c) + 1] - start[size_t(c)]);
    };

    // counts[start[c] + k]: how many other names MaskEqualChars(lower name c, other) leaves a
    // NUL at position k for.  Equal characters count for both names of a pair at once.
    std::vector<int> counts(lower.size(), 0);
    for (qsizetype c = 0; c < n; ++c) {
        const char16_t *a = lower.data() + start[size_t(c)];
        int *countsC = counts.data() + start[size_t(c)];
        for (qsizetype j = c + 1; j < n; ++j) {
            const char16_t *b = lower.data() + start[size_t(j)];
            int *countsJ = counts.data() + start[size_t(j)];
            const qsizetype common = std::min(sizeOf(c), sizeOf(j));
            for (qsizetype k = 0; k < common; ++k) {
                const char16_t u = a[k];
                if (u != b[k] || u == 0 || (k >= 4 && u >= u'0' && u <= u'9'))
                    continue;
                ++countsC[k];
                ++countsJ[k];
            }
        }
        // A NUL is left by every other name, whatever it holds there.
        for (qsizetype k = 0; k < sizeOf(c); ++k) {
            if (a[k] == 0)
                countsC[k] = int(n - 1);
        }
    }

    for (qsizetype c = 0; c < n; ++c) {
        const int *countsC = counts.data() + start[size_t(c)];
        const QString name = names[c];
        const qsizetype size = sizeOf(c);
        // The two units of one character (an emoji, CJK extension B) are shared together or
        // not at all: emoji share their first unit, and a cut between the two would leave
        // halves of a character in the name.
        const auto shared = [&](qsizetype k) {
            int count = countsC[k];
            if (name[k].isHighSurrogate() && k + 1 < size && name[k + 1].isLowSurrogate())
                count = std::min(count, countsC[k + 1]);
            else if (name[k].isLowSurrogate() && k > 0 && name[k - 1].isHighSurrogate())
                count = std::min(count, countsC[k - 1]);
            return count >= minSharingNames;
        };
        qsizetype runStart = -1;
        for (qsizetype k = 0; k < size; ++k) {
            if (shared(k)) {
                if (runStart < 0)
                    runStart = k;
                continue;
            }
            if (runStart >= 0 && k - runStart >= minSharedRun) {
                const auto [from, to, dashed] = separableRun(name, runStart, k, givenNames);
                if (to > from) {
                    if (runsWithoutDash && !dashed)
                        (*runsWithoutDash)[c] = numeric::trimBlanks(name.mid(from, to - from));
                    // The dot of a leading "01. " that the run left behind goes with it: a piece
                    // "01." is no track number.
                    QString before = name.left(from);
                    for (qsizetype p = from - 1; p >= runStart && p > 0 && leavesRun(before[p]); --p) {
                        if (before[p] == u'.' && ascii::isDigit(before[p - 1])) {
                            before.remove(p, 1);
                            break;
                        }
                    }
                    names[c] = before + u'-' + name.mid(from, to - from) + u'-' + name.mid(to);
                    break;
                }
            }
            runStart = -1;
        }
        // A run that lasts to the end of the name is never set apart.
    }
}

void ResetFolderStats()
{
    table() = Table();
}

QString FolderStatsKey(const QString &folder)
{
    return ReplaceChars(pathnames::pathLetters(folder), 1);
}

namespace {

bool namesAreArtistTitle(const QStringList &names);

// The artist a name "A - B" or "NN - A - B" gives, lower-cased; "" for any other name, and
// for a name whose last piece may be a version ("01 - Strange Brew - Mono").
QString artistTitleArtist(const QString &name)
{
    if (withVersionInBrackets(name, true) != name)
        return QString();
    QString number;
    const QString rest = numeric::trimBlanks(SplitLeadingNumber(name, number));
    QStringView body(rest);
    if (!number.isEmpty() && body.startsWith(u'-'))
        body = body.mid(1);
    const qsizetype dash = body.indexOf(u" - ");
    return dash > 0 ? body.first(dash).trimmed().toString().toLower() : QString();
}

// A folder's names are a mix: names reading artist and title that give three artists or
// more.  "NN - X-Y" names alone do not tell: "Prince-Charming Lies", "Moby-Dick Sea Shanty"
// and "Self-Esteem" are one band's titles as often.
bool namesAreMix(const QStringList &names)
{
    if (!namesAreArtistTitle(names))
        return false;
    QSet<QString> artists;
    for (const QString &n : names) {
        const QString artist = artistTitleArtist(n);
        if (!artist.isEmpty())
            artists.insert(artist);
    }
    return artists.size() >= 3;
}

// The folders above the job's mixes, by the names of the files of each folder.
QSet<QString> mixHolders(const QHash<QString, QStringList> &folderNames, const AddedFolders &added)
{
    QSet<QString> holders;
    for (auto it = folderNames.cbegin(); it != folderNames.cend(); ++it) {
        if (!namesAreMix(it.value()))
            continue;
        const QString upper = upperFolderOf(FolderStatsKey(it.key()), added);
        if (!upper.isEmpty())
            holders.insert(upper);
    }
    return holders;
}

// Whether an entry a folder's listing reports with this type is a folder (a link followed).
bool isFolderEntry(const QString &folder, const QString &name, unsigned char type)
{
    if (type != DT_UNKNOWN && type != DT_LNK)
        return type == DT_DIR;
    struct stat st;
    return ::stat(pathnames::encodePath(folder + name).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder holds an audio file itself, as the search finds them (a name ending in ".mp3").
bool holdsAudio(const QString &folder)
{
    QList<QPair<QString, unsigned char>> entries;
    if (!listFolder(folder, entries))
        return false;
    return std::any_of(entries.cbegin(), entries.cend(), [&folder](const auto &entry) {
        return entry.first.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive)
            && !isFolderEntry(folder, entry.first, entry.second);
    });
}

// The names of the folders inside a folder on disk that hold audio files themselves: a
// folder of pictures ("Scans", "Artwork"), a hidden folder or a NAS's "@eaDir" counts for
// nothing beside discs.  None where the folder cannot be read.
QStringList audioSubfolderNames(const QString &folder)
{
    QStringList names;
    QList<QPair<QString, unsigned char>> entries;
    if (!listFolder(folder, entries))
        return names;
    for (const auto &[name, type] : entries) {
        if (name.startsWith(u'.') || name.startsWith(u'@') || !isFolderEntry(folder, name, type))
            continue;
        if (holdsAudio(folder + name + u'/'))
            names << name;
    }
    return names;
}

// The keys of the folders of the paths named by a bare number whose sibling folders on disk
// that hold audio are bare numbers in sequence ("White Album (1968)/1/" beside "2/" and
// "Scans/"): discs.  The disk is asked, not the paths, so that one disc added alone is still
// one.
QSet<QString> bareDiscFolderKeys(const QStringList &paths)
{
    QSet<QString> keys;
    QSet<QString> parentsSeen;
    QString lastFolder;
    QStringView lastText; // the last path's text before its name
    for (const QString &path : paths) {
        // Paths come folder by folder: the same text before the name is the same folder.
        const QStringView text = QStringView(path).first(path.lastIndexOf(u'/') + 1);
        const bool sameText = !text.isEmpty() && text == lastText;
        lastText = text;
        if (sameText)
            continue;
        const QString folder = GetFolderOfPath(path);
        if (folder == lastFolder)
            continue;
        lastFolder = folder;
        const QString name = GetNthParentFolder(folder, 1);
        if (name.isEmpty() || name.size() > 3 || !ascii::isDigits(name))
            continue;
        const QString parent = folder.left(folder.size() - name.size() - 1);
        if (parent.isEmpty() || parentsSeen.contains(parent))
            continue;
        parentsSeen.insert(parent);
        const QStringList siblings = audioSubfolderNames(parent);
        if (!areDiscFolderNames(siblings))
            continue;
        for (const QString &sibling : siblings)
            keys.insert(FolderStatsKey(parent + sibling + u'/'));
    }
    return keys;
}

} // namespace

void SetAddedFolder(const QStringList &paths, const QStringList &chosenFolders)
{
    // A new set of facts for this job: the file objects of an earlier job keep theirs.
    auto facts = std::make_shared<AddedFolders>();
    AddedFolders &added = *facts;
    added.BareDiscFolders = bareDiscFolderKeys(paths);
    for (const QString &chosen : chosenFolders) {
        // As the search lists it: "Lib//Artist" is "Lib/Artist/".
        const QString key = FolderStatsKey(normalizeDiskFolder(chosen));
        if (!key.isEmpty())
            added.Chosen << key;
    }
    // The folder that holds every path: the one the user added, or one inside it.
    QString common;
    QString lastFolder;
    QStringView lastText; // the last path's text before its name
    QHash<QString, QStringList> folderNames;
    QStringList *names = nullptr; // the last path's folder's, looked up as the folder changes
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // Paths come folder by folder: the same text before the name is the same folder.
        const QStringView text = QStringView(paths[i]).first(paths[i].lastIndexOf(u'/') + 1);
        const QString folder = !text.isEmpty() && text == lastText ? lastFolder : GetFolderOfPath(paths[i]);
        lastText = text;
        if (!names || folder != lastFolder)
            names = &folderNames[folder];
        if (folder != lastFolder) {
            // "Rock" of "Rock/Foals/Holy Fire/": a genre folder that holds artist folders.
            const QString holder = artistHolderOf(FolderStatsKey(folder), added);
            if (!holder.isEmpty())
                added.ArtistHolders.insert(holder);
            lastFolder = folder;
        }
        *names << ReplaceChars(pathnames::pathLetters(GetFileTitle(paths[i])), 1);
        if (i == 0) {
            common = folder;
            continue;
        }
        qsizetype n = 0;
        const qsizetype most = std::min(common.size(), folder.size());
        while (n < most && common[n] == folder[n])
            ++n;
        common.truncate(n == 0 ? 0 : common.lastIndexOf(u'/', n - 1) + 1);
    }
    added.Common = FolderStatsKey(common);
    added.MixHolders = mixHolders(folderNames, added);
    table().added = std::move(facts);
}

std::shared_ptr<const AddedFolders> CurrentAddedFolders()
{
    return table().added;
}

QString GetFoldersArtist(const QString &folderPath, const AddedFolders &added)
{
    // Worked out once for the folder as its names were counted, by the job that knows it.
    if (&added == table().added.get()) {
        if (const FolderStatsEntry *entry = findFolder(folderPath))
            return entry->Surroundings.FoldersArtist;
    }
    return foldersArtistOf(folderPath, added);
}

namespace {

// The name after a leading number and its separator holds a separator of its own ("A - B",
// "NN - A - B"): it gives its artist.  joined: the name as withVersionInBrackets gives it.
bool nameGivesItsArtist(const QString &joined)
{
    QString number;
    const QString rest = numeric::trimBlanks(SplitLeadingNumber(joined, number));
    QStringView body(rest);
    if (!number.isEmpty() && body.startsWith(u'-'))
        body = body.mid(1);
    return body.contains(u" - ");
}

// More than half the names read artist and title, "A - B" (or "NN - A - B") or "X-Y", and two
// of them at least with a separator of their own: an "X-Y" name has neighbours to be read by.
bool namesAreArtistTitle(const QStringList &names)
{
    qsizetype separated = 0;
    qsizetype hyphened = 0;
    qsizetype unread = names.size();
    for (const QString &n : names) {
        // Once the names left cannot make more than half, the answer is no (most folders).
        if ((separated + hyphened + unread--) * 2 <= names.size())
            return false;
        const QString joined = withVersionInBrackets(n);
        if (nameGivesItsArtist(joined))
            ++separated;
        else if (artistHyphensOf(joined).Bare)
            ++hyphened;
    }
    return separated >= 2 && (separated + hyphened) * 2 > names.size();
}

// "The", "A", "An": a word that begins a title and never ends a hyphenated word.
bool isArticle(const QString &word)
{
    return word == u"the" || word == u"a" || word == u"an";
}

// The shared texts before a hyphen that are no artist: four names hold the text with the
// hyphen and the same word after it, and every name holding the text with the hyphen holds
// that word after it, a hyphenated word the titles share ("Spider" of "01 - Spider-Man Main
// Title", "02 - Spider-Man Rescue", where the album folder is often "Spider-Man" too).  Titles
// that share only a first word or an article after the hyphen ("Copper Fox-The Fear",
// "Copper Fox-The Trees", "Copper Fox-Dishes") leave the text an artist.
QStringList withoutSharedWords(const QStringList &shared, const QStringList &names)
{
    QStringList kept;
    for (const QString &text : shared) {
        const QString begin = text + u'-';
        QHash<QString, int> words;
        bool word = false;
        int holders = 0;
        for (const QString &n : names) {
            if (n.contains(begin, Qt::CaseInsensitive))
                ++holders;
            QString seen; // each word once per name
            for (qsizetype at = n.indexOf(begin, 0, Qt::CaseInsensitive); at >= 0 && seen.isEmpty();
                 at = n.indexOf(begin, at + 1, Qt::CaseInsensitive)) {
                qsizetype end = at + begin.size();
                while (end < n.size() && (n[end].isLetterOrNumber() || n[end] == u'\'' || n[end].isMark()))
                    ++end;
                if (end > at + begin.size())
                    seen = n.mid(at + begin.size(), end - at - begin.size()).toLower();
            }
            if (!seen.isEmpty())
                ++words[seen];
        }
        for (auto it = words.cbegin(); it != words.cend() && !word; ++it)
            word = it.value() >= 4 && it.value() == holders && !isArticle(it.key());
        if (!word)
            kept << text;
    }
    return kept;
}

} // namespace

void AddFolderStats(const QString &filePath, core::JobContext &job)
{
    Table &t = table();
    // The key is made from the text up to the last '/' alone: the same text, the same key.
    const qsizetype slash = filePath.lastIndexOf(u'/');
    const QStringView folderText = QStringView(filePath).first(slash + 1);
    if (slash >= 0 && folderText == t.lastFolderText)
        return;

    const QString folder = GetFolderOfPath(filePath);
    // As the file object reads its folder: bytes that are not UTF-8 as the letters they are.
    const QString key = FolderStatsKey(folder);
    const bool known = t.byKey.contains(key);
    if (slash >= 0)
        t.lastFolderText = folderText.toString();
    if (known)
        return;

    t.entries.append(FolderStatsEntry());
    t.byKey.insert(key, static_cast<int>(t.entries.size() - 1));
    FolderStatsEntry &entry = t.entries.last();
    entry.Key = key;

    QStringList paths;
    int32_t found = 0;
    SearchFolderFiles(folder, QStringLiteral(".mp3"), paths, false, found, job,
                      GetLangText(18, 2, 0));
    entry.FileCount = static_cast<int>(paths.size());

    entry.Names.reserve(entry.FileCount);
    for (const QString &path : std::as_const(paths))
        entry.Names << ReplaceChars(pathnames::pathLetters(GetFileTitle(path)), 1);
    // Inserted last to first, so the first of equal names answers lookups.
    entry.nameIndex.reserve(entry.FileCount);
    for (int i = entry.Names.size() - 1; i >= 0; --i)
        entry.nameIndex.insert(entry.Names[i], i);

    // "NN - Artist-Title" names that share their artist tell where an album folder
    // "Artist-Album" ends its artist.
    entry.NamesArtists = withoutSharedWords(sharedHyphenArtists(entry.Names), entry.Names);
    // The folders' artist first: a genre above an album folder whose names give their own
    // artists is no artist.
    const bool numbered = namesAreNumberedArtistHyphens(entry.Names);
    const bool bare = namesAreBareArtistHyphens(entry.Names);
    const bool artistTitle = namesAreArtistTitle(entry.Names);
    const bool namesCarryArtists = numbered || bare || artistTitle;
    const QString foldersArtist = foldersArtistOf(key, *t.added, namesCarryArtists);
    entry.CleanNames = entry.Names;
    if (entry.FileCount <= separateCommonTextLimit)
        SeparateCommonText(entry.CleanNames, entry.FileCount,
                           [&key, &entry, &foldersArtist] {
                               return folderArtistNames(key, entry.NamesArtists, foldersArtist);
                           },
                           &entry.RunsWithoutDash);

    // Splits made under another year or other noise words are no good any more.
    if (!t.basis.holdsNow()) {
        ReleaseFolderSplits();
        t.basis = SplitBasis::current();
    }
    entry.splits.resize(entry.FileCount);
    entry.Surroundings = fileNameSurroundings(key, *t.added, entry.NamesArtists, foldersArtist);
    // Most folders have no text set apart: their clean names are their names.
    if (entry.CleanNames == entry.Names) {
        entry.Surroundings.NumberedArtistHyphenNames = numbered;
        entry.Surroundings.HyphenArtists = entry.NamesArtists;
        entry.Surroundings.BareArtistHyphenNames = bare;
        entry.Surroundings.ArtistTitleNames = artistTitle;
    } else {
        entry.Surroundings.NumberedArtistHyphenNames = namesAreNumberedArtistHyphens(entry.CleanNames);
        entry.Surroundings.HyphenArtists =
            withoutSharedWords(sharedHyphenArtists(entry.CleanNames), entry.CleanNames);
        entry.Surroundings.BareArtistHyphenNames = namesAreBareArtistHyphens(entry.CleanNames);
        entry.Surroundings.ArtistTitleNames = namesAreArtistTitle(entry.CleanNames);
    }
    entry.Surroundings.DiscTrackNames = namesAreDiscTrack(entry.CleanNames);
    entry.Surroundings.NumberedArtistTitleNames = namesAreNumberedArtistTitle(entry.CleanNames);
    entry.Surroundings.UnnumberedNames = namesAreUnnumbered(entry.Names);
    entry.Surroundings.VersionNames = namesEndInVersions(entry.CleanNames);
    entry.Surroundings.SharedMiddles = sharedNameMiddles(entry.CleanNames);
    entry.Surroundings.NumbersInSequence = namesOpenWithNumbersInSequence(entry.Names);
    entry.Surroundings.AloneInFolder = entry.FileCount == 1;
    entry.Surroundings.FoldersArtist = foldersArtist;
    entry.Surroundings.VariousArtistsFolder = inVariousArtistsFolder(key, *t.added);
    const NameSurroundings &surroundings = entry.Surroundings;
    for (int i = 0; i < entry.FileCount; ++i) {
        // A clean name is already through ReplaceChars flag 1: the name was, and setting
        // common text apart only adds dashes (and drops the dot of a leading "01.").
        entry.splits[i] = SplitIntoSubsets(entry.CleanNames[i], 1, t.basis.year, NoiseWords, surroundings);
        for (const PathSubset &s : std::as_const(entry.splits[i])) {
            // One hashing of the text: the index grows when the piece is new.
            const qsizetype known = entry.pieceIndex.size();
            int &piece = entry.pieceIndex[s.Text];
            if (entry.pieceIndex.size() != known) {
                piece = static_cast<int>(entry.Pieces.size());
                entry.Pieces.append({s.Text, 0});
            }
            ++entry.Pieces[piece].Count;
        }
        job.setProgress(core::ProgressBar::AddBar1, core::percentDone(i + 1, entry.FileCount),
                        QString());
        job.pumpEvents();
        if (job.aborted())
            break;
    }
}

int GetFolderSubsetCount(const QString &pieceText, const QString &folderKey, int maxFiles)
{
    const FolderStatsEntry *entry = findFolder(folderKey);
    if (!entry || entry->FileCount > maxFiles)
        return -1;
    const auto it = entry->pieceIndex.constFind(pieceText);
    return it == entry->pieceIndex.cend() ? -1 : entry->Pieces[*it].Count;
}

int GetFolderFileCount(const QString &folderKey)
{
    const FolderStatsEntry *entry = findFolder(folderKey);
    return entry ? entry->FileCount : -1;
}

QStringList GetFolderNamesArtists(const QString &folderKey)
{
    const FolderStatsEntry *entry = findFolder(folderKey);
    return entry ? entry->NamesArtists : QStringList();
}

QString GetFolderRunWithoutDash(const QString &folderKey, const QString &name)
{
    const FolderStatsEntry *entry = findFolder(folderKey);
    if (!entry)
        return QString();
    const auto it = entry->nameIndex.constFind(name);
    return it == entry->nameIndex.cend() || *it >= entry->RunsWithoutDash.size() ? QString()
                                                                               : entry->RunsWithoutDash[*it];
}

QString GetFolderCleanName(const QString &folderKey, const QString &name)
{
    const FolderStatsEntry *entry = findFolder(folderKey);
    if (!entry)
        return name;
    const auto it = entry->nameIndex.constFind(name);
    return it == entry->nameIndex.cend() ? name : entry->CleanNames[*it];
}

QList<PathSubset> TakeFolderNameSubsets(const QString &folderKey, const QString &name,
                                        const QString &tagArtist)
{
    Table &t = table();
    const FolderStatsEntry *counted = nullptr;
    if (const int folder = findFolderIndex(folderKey); folder >= 0) {
        FolderStatsEntry &entry = t.entries[folder];
        counted = &entry;
        const auto it = entry.nameIndex.constFind(name);
        // A split is never empty: an empty one was taken or not made (a cancelled count).
        if (it != entry.nameIndex.cend() && *it < entry.splits.size() && !entry.splits[*it].isEmpty()
            && t.basis.holdsNow()) {
            QList<PathSubset> split = std::exchange(entry.splits[*it], {});
            const bool hyphenated = std::any_of(split.cbegin(), split.cend(), [](const PathSubset &p) {
                for (qsizetype at = p.Text.indexOf(u'-'); at >= 0; at = p.Text.indexOf(u'-', at + 1)) {
                    if (IsWordHyphen(p.Text, at))
                        return true;
                }
                return false;
            });
            if (numeric::trimBlanks(tagArtist).isEmpty() || !hyphenated)
                return split;
        }
    }
    // The folders' part afresh: a database loaded since the count may know their artist now.
    const QString foldersArtist = counted ? counted->Surroundings.FoldersArtist : foldersArtistOf(folderKey, *t.added);
    NameSurroundings surroundings =
        fileNameSurroundings(folderKey, *t.added, counted ? counted->NamesArtists : QStringList(), foldersArtist);
    if (counted) {
        surroundings.NumberedArtistHyphenNames = counted->Surroundings.NumberedArtistHyphenNames;
        surroundings.HyphenArtists = counted->Surroundings.HyphenArtists;
        surroundings.DiscTrackNames = counted->Surroundings.DiscTrackNames;
        surroundings.BareArtistHyphenNames = counted->Surroundings.BareArtistHyphenNames;
        surroundings.ArtistTitleNames = counted->Surroundings.ArtistTitleNames;
        surroundings.NumberedArtistTitleNames = counted->Surroundings.NumberedArtistTitleNames;
        surroundings.UnnumberedNames = counted->Surroundings.UnnumberedNames;
        surroundings.VersionNames = counted->Surroundings.VersionNames;
        surroundings.SharedMiddles = counted->Surroundings.SharedMiddles;
        surroundings.NumbersInSequence = counted->Surroundings.NumbersInSequence;
        surroundings.AloneInFolder = counted->Surroundings.AloneInFolder;
    }
    surroundings.FoldersArtist = foldersArtist;
    surroundings.VariousArtistsFolder = inVariousArtistsFolder(folderKey, *t.added);
    surroundings.TagArtist = tagArtist;
    return SplitIntoSubsets(GetFolderCleanName(folderKey, name), 1, 0, NoiseWords, surroundings);
}

void ReleaseFolderSplits()
{
    Table &t = table();
    for (FolderStatsEntry &entry : t.entries)
        entry.splits.clear();
    t.basis = SplitBasis();
}

const QList<FolderStatsEntry> &folderStatsList()
{
    return table().entries;
}
