#include "batch/fileindexes.h"

#include "batch/tagjob.h"
#include "core/files/filelist.h"
#include "core/names/naming.h"
#include "platform/asciichars.h"
#include "platform/numeric.h"

#include <algorithm>
#include <numeric>

QList<qint32> TagIndex;
QList<TreePath> FolderIndex;

namespace {

FolderTreeHost *treeHost = nullptr;

clsMP3File &fileAt(qint32 n)
{
    return *FileList[size_t(n)];
}

// The folder the tag job will move a file to, which the tree shows: the new folder with what
// no folder name may hold taken out.  That asks the disk about its levels, so it is asked once
// for each run of files with the same new folder (an album's files follow each other).
class TargetFolders
{
public:
    QString of(const clsMP3File &f)
    {
        const QString folder = f.GetNFolderName(m_namer);
        if (!m_have || folder != m_folder) {
            m_folder = folder;
            m_target = batch::TagTargetFolder(folder);
            m_have = true;
        }
        return m_target;
    }

private:
    FolderNamer m_namer;
    QString m_folder;
    QString m_target;
    bool m_have = false;
};

// A slot the add job has not filled (or has released) holds no file.
bool present(qint32 n)
{
    return n >= 0 && n < FileCount && size_t(n) < FileList.size() && FileList[size_t(n)];
}


// Inserts items (in work-list order) behind every entry with an equal key, as one insertion
// after the other would, but in one pass: each item's place among the old entries comes from
// a search (keys of old entries are built only where it probes), items that land in the same
// gap keep key order and, among equal keys, work-list order.
template <typename T, typename KeyFn>
void insertAll(QList<T> &index, const QList<T> &items, KeyFn key)
{
    if (items.isEmpty())
        return;
    const qsizetype m = items.size();
    QList<QString> keys(m);
    for (qsizetype i = 0; i < m; ++i)
        keys[i] = key(items[i]);
    // Items with one key mostly come in runs (the files of a folder): a run is placed once, and
    // the runs are sorted rather than the items.  Equal keys sort by work-list order either way.
    QList<qsizetype> runStart;
    for (qsizetype i = 0; i < m; ++i) {
        if (i == 0 || keys[i] != keys[i - 1])
            runStart << i;
    }
    const qsizetype runs = runStart.size();
    runStart << m;
    // Read through const references: the comparison runs n log n times, and a non-const
    // QList checks for sharing on every access.
    const QList<QString> &keyOf = keys;
    const QList<qsizetype> &startOf = runStart;
    QList<qsizetype> gap(runs);
    for (qsizetype r = 0; r < runs; ++r) {
        gap[r] = std::upper_bound(index.cbegin(), index.cend(), keyOf[startOf[r]],
                                  [&](const QString &k, const T &e) { return k < key(e); })
            - index.cbegin();
    }
    const QList<qsizetype> &gapOf = gap;
    QList<qsizetype> order(runs);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return gapOf[a] != gapOf[b] ? gapOf[a] < gapOf[b] : keyOf[startOf[a]] < keyOf[startOf[b]];
    });
    QList<T> merged;
    merged.reserve(index.size() + m);
    qsizetype next = 0;
    for (qsizetype r : std::as_const(order)) {
        while (next < gapOf[r])
            merged << std::move(index[next++]);
        for (qsizetype i = startOf[r]; i < startOf[r + 1]; ++i)
            merged << items[i];
    }
    while (next < index.size())
        merged << std::move(index[next++]);
    index = std::move(merged);
}

// Removes the marked entries in one pass, keeping the order of the others.
template <typename T>
void removeMarked(QList<T> &index, const QList<bool> &marked)
{
    qsizetype out = 0;
    for (qsizetype k = 0; k < index.size(); ++k) {
        if (!marked[k]) {
            if (out != k)
                index[out] = std::move(index[k]);
            ++out;
        }
    }
    index.resize(out);
}

QString folderEntryKey(const TreePath &entry)
{
    return FolderKey(entry.Path);
}

QString tagEntryKey(qint32 fileNo)
{
    return FileTagKey(fileAt(fileNo));
}

} // namespace

FolderTreeHost::~FolderTreeHost() = default;

void setFolderTreeHost(FolderTreeHost *host)
{
    treeHost = host;
}

QString FileTagKey(const clsMP3File &file)
{
    const QString parts[] = {file.GetTagItem(TagSource::FormattedResult, TagItem::Artist),
                             file.GetTagItem(TagSource::FormattedResult, TagItem::Album),
                             file.GetTagItem(TagSource::FormattedResult, TagItem::Track)};
    // Joined and lowered straight into one string of its final size, then trimmed in place:
    // a blank is neither lowered nor the lower case of anything, so the order makes no
    // difference.
    qsizetype size = 0;
    for (const QString &part : parts)
        size += part.size();
    QString key(size, Qt::Uninitialized);
    QChar *out = key.data();
    for (const QString &part : parts)
        out = std::transform(part.cbegin(), part.cend(), out, ascii::lowerUnit);
    qsizetype from = 0;
    while (from < size && key.at(from) == u' ')
        ++from;
    qsizetype to = size;
    while (to > from && key.at(to - 1) == u' ')
        --to;
    if (from > 0)
        std::copy(key.cbegin() + from, key.cbegin() + to, key.data());
    key.truncate(to - from);
    return key;
}

QString FolderKey(const QString &path)
{
    return ascii::lowerUnits(numeric::trimBlanks(path));
}

qint32 FindFolderInsertPos(const QList<TreePath> &index, qint32 count, const QString &key)
{
    const auto end = index.begin() + std::clamp<qsizetype>(count, 0, index.size());
    return qint32(std::upper_bound(index.begin(), end, key,
                                   [](const QString &k, const TreePath &e) { return k < folderEntryKey(e); })
                  - index.begin());
}

qint32 FindTagInsertPos(const QList<qint32> &index, qint32 count, qint32 fileNo)
{
    const QString key = tagEntryKey(fileNo);
    const auto end = index.begin() + std::clamp<qsizetype>(count, 0, index.size());
    return qint32(std::upper_bound(index.begin(), end, key,
                                   [](const QString &k, qint32 e) { return k < tagEntryKey(e); })
                  - index.begin());
}

void UpdateFileIndexes()
{
    if (FileCount == 0) {
        TagIndex.clear();
        FolderIndex.clear();
        if (treeHost) {
            treeHost->setTreeVisible(false);
            treeHost->clearTree();
            treeHost->CreateBaseTree();
            treeHost->setTreeVisible(true);
        }
        return;
    }
    FolderIndex.reserve(FileCount);
    TagIndex.reserve(FileCount);

    // Take out what moved or left, from the back; a deleted file never goes back in.
    TargetFolders targets;
    QList<TreePath> folderWork;
    QList<bool> leaving(FolderIndex.size(), false);
    for (qsizetype k = FolderIndex.size() - 1; k >= 0; --k) {
        if (!present(FolderIndex[k].Index)) {
            leaving[k] = true;
            continue;
        }
        clsMP3File &f = fileAt(FolderIndex[k].Index);
        if (!f.bDeleted && !f.bReSort)
            continue;
        if (f.bReSort && !f.bDeleted) {
            TreePath moved = FolderIndex[k];
            moved.Path = targets.of(f);
            folderWork << moved;
        }
        leaving[k] = true;
    }
    removeMarked(FolderIndex, leaving);
    QList<qint32> tagWork;
    leaving.fill(false, TagIndex.size());
    for (qsizetype k = TagIndex.size() - 1; k >= 0; --k) {
        if (!present(TagIndex[k])) {
            leaving[k] = true;
            continue;
        }
        clsMP3File &f = fileAt(TagIndex[k]);
        if (!f.bDeleted && !f.bReSort)
            continue;
        if (f.bReSort && !f.bDeleted)
            tagWork << TagIndex[k];
        leaving[k] = true;
    }
    removeMarked(TagIndex, leaving);
    for (const TreePath &p : std::as_const(folderWork))
        fileAt(p.Index).bReSort = false;
    for (qint32 n = 0; n < FileCount; ++n) {
        if (!present(n))
            continue;
        clsMP3File &f = fileAt(n);
        if (f.bDeleted || !f.bReSort)
            continue;
        TreePath entry;
        entry.Path = targets.of(f);
        entry.Index = n;
        folderWork << entry;
        tagWork << n;
        f.bReSort = false;
    }
    // Files of one folder mostly follow each other: their key is made once and shared, which
    // also lets the sort see equal keys at once.
    QString lastPath;
    QString lastKey;
    bool haveLast = false;
    const auto folderKeyOf = [&](const TreePath &entry) {
        if (!haveLast || entry.Path != lastPath) {
            lastPath = entry.Path;
            lastKey = folderEntryKey(entry);
            haveLast = true;
        }
        return lastKey;
    };
    insertAll(FolderIndex, folderWork, folderKeyOf);
    insertAll(TagIndex, tagWork, tagEntryKey);

    if (treeHost) {
        treeHost->setTreeVisible(false);
        const QString selected = treeHost->selectedKey();
        treeHost->clearTree();
        treeHost->CreateBaseTree();
        // The builder rewrites its records; the index keeps its own.
        QList<TreePath> paths = FolderIndex;
        BuildPathTree(treeHost->tree(), paths, qint32(paths.size()), 2, false, QStringLiteral("folder"),
                      QString(), selected);
        treeHost->setTreeVisible(true);
    }
}
