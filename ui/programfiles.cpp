/*
 * Implements MainFiles over the program's global FileList, FileCount and TagIndex, each method
 * forwarding to the clsMP3File at an index. Every per-file method goes through entry, so an index
 * out of range or an empty slot gives a neutral answer (deleted, empty text, 0, false) or does
 * nothing. autoRetag starts the retag job through the shared progress window, and programFiles
 * hands out the one instance.
 */
#include "ui/programfiles.h"

#include "batch/fileindexes.h"
#include "batch/tagjob.h"
#include "batch/ui/frmprogress.h"
#include "core/files/filelist.h"
#include "core/fileservices.h"

namespace {

// The entry at n; nullptr for an index outside the list or an empty slot.
clsMP3File *entry(int n)
{
    // Both bounds are checked because FileCount and the vector's size may differ: with FileCount 5
    // and 3 slots, n = 4 gives nullptr.
    if (n < 0 || n >= FileCount || size_t(n) >= FileList.size())
        return nullptr;
    return FileList[size_t(n)].get();
}

} // namespace

int ProgramFiles::count() const
{
    return FileCount;
}

bool ProgramFiles::isDeleted(int n) const
{
    const clsMP3File *f = entry(n);
    // A missing entry counts as deleted, so callers skip it like a removed file.
    return !f || f->bDeleted;
}

QString ProgramFiles::srcFile(int n) const
{
    const clsMP3File *f = entry(n);
    return f ? f->srcFile : QString();
}

int ProgramFiles::dataSource(int n) const
{
    const clsMP3File *f = entry(n);
    return f ? f->DataSource : 0;
}

void ProgramFiles::setDataSource(int n, int dataSource)
{
    if (clsMP3File *f = entry(n))
        f->DataSource = dataSource;
}

bool ProgramFiles::isVAAlbum(int n) const
{
    const clsMP3File *f = entry(n);
    return f && f->bVA_Album;
}

QString ProgramFiles::tagItem(int n, int tagID, int item) const
{
    const clsMP3File *f = entry(n);
    return f ? f->GetTagItem(tagID, item) : QString();
}

QString ProgramFiles::storedTagItem(int n, int tag, int item) const
{
    const clsMP3File *f = entry(n);
    // Only tags 0 and 1 have stored records; any other tag gives empty text and never reaches
    // rawTag.
    return f && (tag == 0 || tag == 1) ? GetRecordItem(f->rawTag(tag), item) : QString();
}

int ProgramFiles::whyUnknown(int n, int item) const
{
    const clsMP3File *f = entry(n);
    return f ? f->GetWhyUnknown(item) : 0;
}

bool ProgramFiles::hasValid(int n, int tag) const
{
    const clsMP3File *f = entry(n);
    return f && (tag == 0 || tag == 1) && f->HasValid(tag);
}

QString ProgramFiles::newFileName(int n) const
{
    const clsMP3File *f = entry(n);
    // The name the tag job will give the file (without its extension), not the rule's raw
    // text: characters no file name may hold are gone from it.
    return f ? GetFileTitle(batch::TagTargetName(f->GetNFileName(), f->srcFile)) : QString();
}

void ProgramFiles::tagOffline(int n)
{
    if (clsMP3File *f = entry(n))
        f->TagOffline();
}

void ProgramFiles::formatTag(int n)
{
    if (clsMP3File *f = entry(n))
        f->FormatTag(false);
}

QList<int> ProgramFiles::tagIndex() const
{
    return TagIndex;
}

void ProgramFiles::updateFileIndexes()
{
    UpdateFileIndexes();
}

void ProgramFiles::autoRetag(int dataSource)
{
    frmProgress &progress = frmProgress::instance();
    progress.ProgressAutoRetag(dataSource);
    progress.Show();
}

ProgramFiles &programFiles()
{
    // A function-local static is built on the first call and is the one instance for the whole
    // run.
    static ProgramFiles files;
    return files;
}
