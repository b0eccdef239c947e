#include "bench/benchkit.h"

#include "core/mp3file.h"

#include <QDirIterator>

#include <algorithm>
#include <cstdio>

namespace benchkit {

QStringList mp3FilesBelow(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive))
            files << path;
    }
    std::sort(files.begin(), files.end());
    return files;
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
    std::printf("%s\t%s\t%s\t%s\t%s\t%s\t%s\n", field(f.srcFile).constData(),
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

} // namespace benchkit
