#include "tests/support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

int removeEntry(const char *path, const struct stat *, int type, FTW *)
{
    if (type == FTW_DP)
        ::rmdir(path);
    else
        ::unlink(path);
    return 0;
}

} // namespace

TempDir::~TempDir()
{
    if (m_dir.isValid())
        ::nftw(QFile::encodeName(m_dir.path()).constData(), removeEntry, 64, FTW_DEPTH | FTW_PHYS);
}

bool makeRawFile(const QString &folder, const QByteArray &name)
{
    const QByteArray path = QFile::encodeName(folder) + name;
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    return fd >= 0 && ::close(fd) == 0;
}

bool makeRawFolder(const QString &folder, const QByteArray &name)
{
    return ::mkdir((QFile::encodeName(folder) + name).constData(), 0755) == 0;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace testsupport
