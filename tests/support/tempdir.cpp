#include "tests/support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace testsupport {

namespace {

// Removes everything below the folder open as fd (which it closes), one level open at a time
// and going back up through "..", so a tree deeper than PATH_MAX goes too.
void removeBelow(int fd)
{
    std::vector<std::string> names; // the levels entered, from the top
    while (fd >= 0) {
        DIR *dir = ::fdopendir(::dup(fd));
        std::string sub;
        while (const dirent *e = dir ? ::readdir(dir) : nullptr) {
            const std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            struct stat st;
            if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
                sub = name;
                break;
            }
            ::unlinkat(fd, name.c_str(), 0);
        }
        if (dir)
            ::closedir(dir);
        const int next = sub.empty() ? (names.empty() ? -1 : ::openat(fd, "..", O_RDONLY | O_DIRECTORY))
                                     : ::openat(fd, sub.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        ::close(fd);
        fd = next;
        if (!sub.empty()) {
            names.push_back(sub);
        } else if (!names.empty()) {
            // A folder that stays (something in it could not go) would be entered again and
            // again: what is left stays.
            if (fd >= 0 && ::unlinkat(fd, names.back().c_str(), AT_REMOVEDIR) != 0) {
                ::close(fd);
                return;
            }
            names.pop_back();
        }
    }
}

} // namespace

TempDir::~TempDir()
{
    if (m_dir.isValid())
        removeBelow(::open(QFile::encodeName(m_dir.path()).constData(), O_RDONLY | O_DIRECTORY));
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
