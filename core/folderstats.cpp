/*
 * Keeps one program-wide table of statistics on the MP3 names in each folder of an added file,
 * until ResetFolderStats empties it. AddFolderStats searches a folder once, without its
 * subfolders, and keeps each file title. It also derives clean names, in which a long stretch of
 * text shared with many sibling names is set off by hyphens. It then counts how many clean names
 * yield each piece from SplitIntoSubsets. GetFolderSubsetCount and GetFolderCleanName answer from
 * that table by the folder key.
 */
#include "core/folderstats.h"

#include "core/fileservices.h"
#include "core/langtable.h"
#include "core/namepieces.h"
#include "core/textnorm.h"

#include <vector>

namespace {

// entries holds the folders in the order they were added; byKey maps a folder key to that folder's
// place in entries.
struct Table
{
    QList<FolderStatsEntry> entries;
    QHash<QString, int> byKey;
};

Table &table()
{
    static Table t;
    return t;
}

// Null for a folder that AddFolderStats has not seen since the last reset.
const FolderStatsEntry *findFolder(const QString &key)
{
    const Table &t = table();
    const auto it = t.byKey.constFind(key);
    return it == t.byKey.cend() ? nullptr : &t.entries[*it];
}

// A position counts as shared when at least 5 other names mask it, and only a shared run of at
// least 10 positions is set apart.
constexpr int minSharingNames = 5;
constexpr qsizetype minSharedRun = 10;

} // namespace

// Nulls each position, up to the shorter length, where both texts hold the same code unit, except
// an equal digit at position 4 or later. For "2001 track 07" against "2001 track 08", the year,
// the blank and "track " are nulled, while the 0 of 07 is kept.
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

// With fewer than 6 names no count can reach 5, so nothing changes. results is filled from the
// original names and copied back only at the end, so every comparison sees unaltered text.
void SeparateCommonText(QStringList &names, qsizetype n)
{
    n = std::min(n, names.size());
    if (n <= 0)
        return;
    QStringList lower;
    lower.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        lower << names[i].toLower(); // per code unit: positions stay aligned with the name
    QStringList results = names.mid(0, n);

    std::vector<int> counts;
    for (qsizetype c = 0; c < n; ++c) {
        const QString &s = lower[c];
        if (s.isEmpty())
            continue;
        // counts[k] is how many other names would mask position k of name c; a NUL already in the
        // name counts once for every other name.
        counts.assign(static_cast<size_t>(s.size()), 0);
        for (qsizetype j = 0; j < n; ++j) {
            if (j == c)
                continue;
            // What MaskEqualChars would leave as nulls, counted without a masked copy.
            const QChar *a = s.constData();
            const QChar *b = lower[j].constData();
            const qsizetype common = std::min(s.size(), lower[j].size());
            for (qsizetype k = 0; k < s.size(); ++k) {
                const char16_t u = a[k].unicode();
                bool masked = u == 0;
                if (!masked && k < common && u == b[k].unicode())
                    masked = !(k >= 4 && u >= u'0' && u <= u'9');
                if (masked)
                    ++counts[static_cast<size_t>(k)];
            }
        }
        qsizetype runStart = -1;
        for (qsizetype k = 0; k < s.size(); ++k) {
            if (counts[static_cast<size_t>(k)] >= minSharingNames) {
                if (runStart < 0)
                    runStart = k;
                continue;
            }
            // Only the first long enough run is used. For "Blue Harbour Song", where positions 0
            // to 12 are shared and 13 is not, the run length is 13 and the name becomes "-Blue
            // Harbour -Song".
            if (runStart >= 0 && k - runStart >= minSharedRun) {
                const QString &name = names[c];
                results[c] = name.left(runStart) + u'-' + name.mid(runStart, k - runStart) + u'-'
                    + name.mid(k);
                break;
            }
            runStart = -1;
        }
        // A run that lasts to the end of the name is never set apart.
    }
    for (qsizetype i = 0; i < n; ++i)
        names[i] = results[i];
}

void ResetFolderStats()
{
    table() = Table();
}

// A folder already in the table is skipped, so each folder is searched once per reset. The entry
// is registered before the search, so an aborted job leaves it holding the pieces of the files
// done so far, and a later call does not fill it again.
void AddFolderStats(const QString &filePath, core::JobContext &job)
{
    const QString folder = GetFolderOfPath(filePath);
    const QString key = ReplaceChars(folder, 1);
    Table &t = table();
    if (t.byKey.contains(key))
        return;

    t.entries.append(FolderStatsEntry());
    t.byKey.insert(key, static_cast<int>(t.entries.size() - 1));
    FolderStatsEntry &entry = t.entries.last();
    entry.Key = key;

    QStringList paths;
    int32_t found = 0;
    // Only the folder itself is searched, not its subfolders; the count line shows text 18/2/0.
    SearchFolderFiles(folder, QStringLiteral(".mp3"), paths, false, found, job,
                      GetLangText(18, 2, 0));
    entry.FileCount = static_cast<int>(paths.size());

    for (const QString &path : std::as_const(paths))
        entry.Names << ReplaceChars(GetFileTitle(path), 1);
    // Inserted last to first, so the first of equal names answers lookups.
    for (int i = entry.Names.size() - 1; i >= 0; --i)
        entry.nameIndex.insert(entry.Names[i], i);

    // Names stay as found, for lookups through nameIndex; only CleanNames is altered. A folder of
    // more than separateCommonTextLimit files skips the comparison of every name with every other.
    entry.CleanNames = entry.Names;
    if (entry.FileCount <= separateCommonTextLimit)
        SeparateCommonText(entry.CleanNames, entry.FileCount);

    for (int i = 0; i < entry.FileCount; ++i) {
        const auto subsets = SplitIntoSubsets(ReplaceChars(entry.CleanNames[i], 1), 1);
        for (const PathSubset &s : subsets) {
            // Pieces keep the order of their first appearance; pieceIndex finds a piece's place,
            // so a repeated text only raises its Count.
            const auto it = entry.pieceIndex.constFind(s.Text);
            if (it != entry.pieceIndex.cend()) {
                ++entry.Pieces[*it].Count;
            } else {
                entry.pieceIndex.insert(s.Text, static_cast<int>(entry.Pieces.size()));
                entry.Pieces.append({s.Text, 1});
            }
        }
        job.setProgress(core::ProgressBar::AddBar1, core::percentDone(i + 1, entry.FileCount),
                        QString());
        job.pumpEvents();
        if (job.aborted())
            break;
    }
}

// -1 when the folder is unknown, holds more than maxFiles files, or no name gave this piece.
int GetFolderSubsetCount(const QString &pieceText, const QString &folderKey, int maxFiles)
{
    const FolderStatsEntry *entry = findFolder(folderKey);
    if (!entry || entry->FileCount > maxFiles)
        return -1;
    const auto it = entry->pieceIndex.constFind(pieceText);
    return it == entry->pieceIndex.cend() ? -1 : entry->Pieces[*it].Count;
}

// The name comes back unchanged when the folder or the name is unknown.
QString GetFolderCleanName(const QString &folderKey, const QString &name)
{
    const FolderStatsEntry *entry = findFolder(folderKey);
    if (!entry)
        return name;
    const auto it = entry->nameIndex.constFind(name);
    return it == entry->nameIndex.cend() ? name : entry->CleanNames[*it];
}

const QList<FolderStatsEntry> &folderStatsList()
{
    return table().entries;
}
