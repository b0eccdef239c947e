#include "core/files/compilations.h"

#include "core/files/filelist.h"
#include "core/fileservices.h"
#include "core/langtable.h"
#include "core/names/similarity.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace {

struct AlbumArtists
{
    QString Album;
    QList<qint32> Files;
    QStringList Artists;
};

struct FolderAlbumInfo
{
    QString Folder;
    QString CompArtist;
    bool HasCompArtist = false;
    bool CompArtistsDiffer = false;
    QList<qint32> Files;
    int VACount = 0;
    int CompilationCount = 0;
    QList<AlbumArtists> Albums;
};

// The most files a folder may hold for one of its albums to be found by several artists.
constexpr qsizetype albumFolderMaxFiles = 40;

clsMP3File &fileAt(qint32 j)
{
    return *FileList[size_t(j)];
}

// The part of a path that GetFolderOfPath tidies into the folder name.
QStringView rawFolderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QStringView(path) : QStringView(path).left(slash + 1);
}

} // namespace

void DetectCompilations(qint32 first, qint32 last, core::JobContext &job)
{
    // The add job asks before it raises FileCount: the new entries lie beyond it.
    if (first < 0 || last >= qint32(FileList.size()) || last < first)
        return;
    const qint32 total = last - first + 1;
    const QString fileText = GetLangText(17, 0, 0);
    const QString ofText = GetLangText(17, 0, 1);

    QList<FolderAlbumInfo> folders;
    QHash<QString, qsizetype> folderNumbers;
    // Files of one folder mostly come one after the other: the folder's name is built and
    // looked up once for the run, not once per file.
    QString rawFolder;
    QString folderName;
    qsizetype k = -1;
    for (qint32 j = first; j <= last; ++j) {
        if (!FileList[size_t(j)])
            continue;
        clsMP3File &f = fileAt(j);
        job.setStatus(core::countLine(fileText, j - first + 1, ofText, total, &f.srcFile));

        const QStringView raw = rawFolderOf(f.srcFile);
        if (k < 0 || raw != rawFolder) {
            rawFolder = raw.toString();
            folderName = GetFolderOfPath(f.srcFile);
            k = folderNumbers.value(folderName, -1);
            if (k < 0) {
                k = folders.size();
                folderNumbers.insert(folderName, k);
                folders.append(FolderAlbumInfo());
                folders[k].Folder = folderName;
            }
        }
        FolderAlbumInfo &folder = folders[k];

        const QString artist = f.GetTagItem(TagSource::Result, TagItem::Artist);
        const QString album = f.GetTagItem(TagSource::Result, TagItem::Album);
        if (f.bCompilation) {
            if (!folder.HasCompArtist) {
                folder.CompArtist = artist;
                folder.HasCompArtist = true;
            } else if (!IsSimilarName(folder.CompArtist, artist, false)) {
                folder.CompArtistsDiffer = true;
            }
        }
        folder.Files << j;
        folder.VACount += f.bVA_Album;
        folder.CompilationCount += f.bCompilation;

        // The albums count only in a folder of few files.  Each file is compared with every
        // album and artist seen in its folder before it: past that size the comparisons grew
        // with the square of the folder (minutes for 50,000 files) for a result never used.
        if (folder.Files.size() > albumFolderMaxFiles) {
            folder.Albums.clear();
        } else {
            qsizetype a = 0;
            while (a < folder.Albums.size() && !IsSimilarName(folder.Albums[a].Album, album, true))
                ++a;
            if (a == folder.Albums.size()) {
                folder.Albums.append(AlbumArtists());
                folder.Albums[a].Album = album;
            }
            AlbumArtists &entry = folder.Albums[a];
            const bool known = std::any_of(entry.Artists.cbegin(), entry.Artists.cend(),
                                           [&](const QString &x) { return IsSimilarName(x, artist, true); });
            if (!known)
                entry.Artists << artist;
            entry.Files << j;
        }

        job.setProgress(core::ProgressBar::AddBar3, core::percentDone(j - first + 1, total), QString());
        job.pumpEvents();
        if (job.aborted())
            return;
    }

    for (FolderAlbumInfo &folder : folders) {
        const qsizetype n = folder.Files.size();
        if (n < 4 || n > 50) {
            for (qint32 j : std::as_const(folder.Files)) {
                fileAt(j).bVA_Album = false;
                fileAt(j).bCompilation = false;
            }
        } else {
            // Compilation files of different artists make a various-artists album.
            if (folder.CompArtistsDiffer) {
                for (qint32 j : std::as_const(folder.Files)) {
                    clsMP3File &f = fileAt(j);
                    if (f.bCompilation && !f.bVA_Album) {
                        f.bVA_Album = true;
                        ++folder.VACount;
                    }
                }
            }
            if (folder.VACount < n / 2) {
                for (qint32 j : std::as_const(folder.Files))
                    fileAt(j).bVA_Album = false;
            }
            if (folder.CompilationCount < n / 2) {
                for (qint32 j : std::as_const(folder.Files))
                    fileAt(j).bCompilation = false;
            }
        }
        // One album by several artists in a folder of moderate size.
        for (const AlbumArtists &album : std::as_const(folder.Albums)) {
            const qsizetype files = album.Files.size();
            if (album.Artists.size() > 1 && files > 4 && n <= albumFolderMaxFiles
                && album.Artists.size() >= files / 10) {
                for (qint32 j : album.Files)
                    fileAt(j).bVA_Album = true;
            }
        }
    }
}
