#include "bench/benchkit.h"

#include "batch/addjob.h"
#include "core/files/filelist.h"
#include "core/files/mp3file.h"
#include "core/fileservices.h"
#include "core/jobcontext.h"
#include "platform/pathnames.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace benchkit {

QStringList mp3FilesBelow(const QString &dir)
{
    // The program's own search: a name that is not valid UTF-8 is taken by its bytes too.
    QStringList files;
    int32_t count = 0;
    core::JobContext quiet;
    SearchFolderFiles(dir, QStringLiteral(".mp3"), files, true, count, quiet, QString());
    // Only what can be read as a file: the search also lists a FIFO or a link to nothing.
    files.removeIf([](const QString &path) {
        struct stat st;
        return ::stat(pathnames::encodePath(path).constData(), &st) != 0 || !S_ISREG(st.st_mode);
    });
    std::sort(files.begin(), files.end());
    return files;
}

QString absoluteArgument(const QString &path)
{
    if (path.isEmpty())
        return path;
    QString absolute = path;
    if (!path.startsWith(u'/')) {
        // The current folder by its bytes: a name that is not UTF-8 stays the name it is.
        std::vector<char> cwd(PATH_MAX + 1);
        if (!::getcwd(cwd.data(), cwd.size()))
            return path;
        absolute = pathnames::decodePath(cwd.data()) + u'/' + path;
    }
    return pathWithoutDotLevels(absolute);
}

QByteArray field(QString s)
{
    s.replace(u'\t', u' ');
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s.toUtf8();
}

void printProposalHeader()
{
    std::printf("path\tartist\talbum\ttitle\ttrack\tyear\tdoubt\n");
}

void printProposal(const clsMP3File &f)
{
    QStringList doubt;
    for (int item = 0; item < 4; ++item)
        doubt << QString::number(f.GetWhyUnknown(item));
    // The path by its bytes, so that a name that is not UTF-8 names its file to the reader.
    QByteArray path = pathnames::encodePath(f.srcFile);
    for (const char c : {'\t', '\r', '\n'})
        path.replace(c, ' ');
    std::printf("%s\t%s\t%s\t%s\t%s\t%s\t%s\n", path.constData(),
                field(f.GetTagItem(TagSource::FormattedResult, TagItem::Artist)).constData(),
                field(f.GetTagItem(TagSource::FormattedResult, TagItem::Album)).constData(),
                field(f.GetTagItem(TagSource::FormattedResult, TagItem::Title)).constData(),
                field(f.GetTagItem(TagSource::FormattedResult, TagItem::Track)).constData(),
                field(f.GetTagItem(TagSource::FormattedResult, TagItem::Year)).constData(),
                doubt.join(u',').toUtf8().constData());
}

double perSecond(qsizetype count, double seconds)
{
    return seconds > 0 ? double(count) / seconds : 0.0;
}

bool BenchGrid::addFileRow(qint32 id, const QString &)
{
    if (rows.size() >= batch::MaxFileCount)
        return false;
    rows << id;
    return true;
}

void BenchGrid::sortRows()
{
    auto key = [](qint32 id) {
        const clsMP3File &f = *FileList[size_t(id)];
        return QStringList{f.GetTagItem(4, 0).toLower(), f.GetTagItem(4, 1).toLower(),
                           f.GetTagItem(4, 3).toLower()};
    };
    QList<QPair<QStringList, qint32>> keyed;
    keyed.reserve(rows.size());
    for (qint32 id : std::as_const(rows))
        keyed.append({key(id), id});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (qsizetype i = 0; i < keyed.size(); ++i)
        rows[i] = keyed[i].second;
}

} // namespace benchkit
