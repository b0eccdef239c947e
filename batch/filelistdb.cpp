/*
 * Adapts the program's file list to the built-in database lookup. MP3DBLookupFile forwards the
 * lookup's file calls to one file object. FileListResolver hands out such adapters by FileList
 * index and keeps them in a map that all copies of the resolver share.
 */
#include "batch/filelistdb.h"

#include "core/filelist.h"

#include <QHash>
#include <memory>

QStringList MP3DBLookupFile::firstQuestStrings(bool careAboutVA)
{
    int count = 0;
    const QList<QStringList> queries = m_file.GetQuestStrings(3, careAboutVA, count);
    // Only the first query is used; an empty list gives an empty QStringList rather than calling
    // first() on nothing.
    return queries.isEmpty() ? QStringList() : queries.first();
}

void MP3DBLookupFile::SetAutoIntDBLookup(const QString &artist, const QString &album, const QString &title,
                                         const QString &trackNr, const QString &songYear)
{
    m_file.SetAutoIntDBLookup(artist, album, title, trackNr, songYear);
}

DBFileResolver FileListResolver()
{
    // The map sits behind a shared_ptr, so every copy of the returned lambda sees the same
    // adapters, and they live until the last copy goes.
    auto adapters = std::make_shared<QHash<int32_t, std::shared_ptr<MP3DBLookupFile>>>();
    return [adapters](int32_t fileNumber) -> DBLookupFile * {
        // Indices at or past FileCount are refused even where FileList has slots there, and
        // deleted files get nullptr.
        if (fileNumber < 0 || fileNumber >= FileCount || FileList[size_t(fileNumber)]->bDeleted)
            return nullptr;
        // operator[] inserts an empty pointer on first use, so each index gets its adapter once
        // and later calls reuse it.
        auto &slot = (*adapters)[fileNumber];
        if (!slot)
            slot = std::make_shared<MP3DBLookupFile>(*FileList[size_t(fileNumber)]);
        return slot.get();
    };
}
