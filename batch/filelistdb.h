// The listed files as the built-in database's automatic lookup sees them.
#pragma once

#include "core/mp3file.h"
#include "lookup/internaldb.h"

// One file object behind the lookup's file interface.
class MP3DBLookupFile : public DBLookupFile
{
public:
    explicit MP3DBLookupFile(clsMP3File &file) : m_file(file) {}
    int32_t ID() const override { return m_file.ID; }
    bool bGotFlagged() const override { return m_file.bGotFlagged; }
    void setGotFlagged(bool flagged) override { m_file.bGotFlagged = flagged; }
    // The first query of GetQuestStrings(3, careAboutVA); empty when there is none.
    QStringList firstQuestStrings(bool careAboutVA) override;
    void SetAutoIntDBLookup(const QString &artist, const QString &album, const QString &title,
                            const QString &trackNr, const QString &songYear) override;

private:
    clsMP3File &m_file;
};

// Resolves FileList indices (live files only) for ApplyDBLookup; the adapters it hands out
// live as long as the resolver.
DBFileResolver FileListResolver();
