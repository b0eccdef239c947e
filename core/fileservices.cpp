#include "core/fileservices.h"

#include "core/langtable.h"
#include "platform/asciichars.h"
#include "platform/dialogs.h"
#include "platform/fileops.h"
#include "platform/pathnames.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

QString StripAtNull(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

bool IsShellVersionAtLeast(int n)
{
    return shellVersion >= n;
}

QString NormalizeFolder(const QString &path)
{
    QString t = numeric::trimBlanks(path);
    if (t.isEmpty())
        return QString();
    const bool absolute = t.startsWith(u'/');
    if (t.endsWith(u'/'))
        t.chop(1);
    if (t.startsWith(u'/'))
        t.remove(0, 1);
    while (t.endsWith(u'.'))
        t.chop(1);
    QString out = absolute ? QStringLiteral("/") : QString();
    // Levels are trimmed and copied from the text as views: no list of them is built.
    for (QStringView level : QStringView(t).tokenize(u'/')) {
        while (!level.isEmpty() && level.front() == u' ')
            level = level.sliced(1);
        while (!level.isEmpty() && level.back() == u' ')
            level.chop(1);
        if (level.isEmpty())
            continue;
        out += level;
        out += u'/';
    }
    return out;
}

QString normalizeDiskFolder(const QString &path)
{
    if (path.isEmpty())
        return QString();
    // Most folders are tidy already: share the text instead of copying it.  A search for
    // "//" would cost more than this look at each character.
    qsizetype doubled = -1;
    for (qsizetype k = 1; k < path.size() && doubled < 0; ++k) {
        if (path.at(k) == u'/' && path.at(k - 1) == u'/')
            doubled = k - 1;
    }
    if (doubled < 0)
        return path.endsWith(u'/') ? path : path + u'/';
    QString out(path.size() + 1, Qt::Uninitialized);
    QChar *o = out.data();
    const QChar *in = path.constData();
    const QChar *end = in + path.size();
    std::copy(in, in + doubled + 1, o);
    o += doubled + 1;
    for (in += doubled + 1; in != end; ++in) {
        if (*in == u'/' && o[-1] == u'/')
            continue;
        *o++ = *in;
    }
    if (o[-1] != u'/')
        *o++ = u'/';
    out.truncate(o - out.constData());
    return out;
}

bool EnsureFolderExists(const QString &folder)
{
    fileops::FileOps &ops = fileops::fileOps();
    // A folder that exists under the name given is there, even with trailing dots or blanks
    // that the tidying below would take off and so make a second folder.
    if (folder.startsWith(u'/') && ops.isDir(folder))
        return true;
    const QString f = NormalizeFolder(folder);
    if (!f.startsWith(u'/'))
        return false;
    if (ops.isDir(f))
        return true;
    ops.mkpath(f);
    return ops.isDir(f);
}

QString GetFolderOfPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return normalizeDiskFolder(slash < 0 ? path : path.left(slash + 1));
}

QString GetNthParentFolder(const QString &path, int n)
{
    if (path.isEmpty() || n < 1)
        return QString();
    // The levels are the non-empty pieces before the last '/'; an absolute path has the root
    // as one more level above them.  A text without '/' is one level.
    const qsizetype last = path.lastIndexOf(u'/');
    if (last < 0)
        return n == 1 ? path : QString();
    const QChar *data = path.constData();
    qsizetype end = last;
    int found = 0;
    while (end > 0) {
        qsizetype start = end;
        while (start > 0 && data[start - 1] != u'/')
            --start;
        if (start < end && ++found == n)
            return path.mid(start, end - start);
        end = start - 1;
    }
    return n == found + 1 && data[0] == u'/' ? QStringLiteral("/") : QString();
}

QString GetFileNameOfPath(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString GetFileTitle(const QString &path)
{
    // The file name up to its last '.', cut from the path in one piece.
    const qsizetype start = path.lastIndexOf(u'/') + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    return path.mid(start, (dot >= start ? dot : path.size()) - start);
}

namespace {

// QDir::cleanPath without the ".." levels it keeps above the root, which is its own parent.
QString cleanAbsolutePath(const QString &path)
{
    QString clean = QDir::cleanPath(path);
    while (clean == u"/.." || clean.startsWith(u"/../"))
        clean.remove(0, 3);
    return clean.isEmpty() && path.startsWith(u'/') ? QStringLiteral("/") : clean;
}

} // namespace

QString pathWithoutDotLevels(const QString &path)
{
    const QString clean = cleanAbsolutePath(path);
    if (clean == path || clean + u'/' == path)
        return path;
    if (fileops::fileOps().sameFile(clean, path))
        return clean;
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString parent = slash > 0 ? path.left(slash) : QString(slash == 0 ? u'/' : u'.');
    const QString folder = pathnames::canonicalPath(parent);
    return folder.isEmpty() ? path : cleanAbsolutePath(folder + u'/' + path.mid(slash + 1));
}

QString BrowseForFolder(QObject *owner, const QString &title, bool newStyle,
                        const QString &startFolder)
{
    const bool modern = newStyle && IsShellVersionAtLeast(5);
    return StripAtNull(dialogs::dialogs().chooseFolder(title, modern, owner, startFolder));
}

namespace {

// "MP3 files (*.mp3)" NUL "*.mp3" -> {"MP3 files (*.mp3)"}; patterns go in parentheses at the
// end, blank-separated, which is the form Qt's dialogs read.
QStringList qtFilters(const QString &filter)
{
    QStringList parts = filter.split(QChar(0));
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString &p : patterns)
            p = numeric::trimBlanks(p);
        const QString group = u'(' + patterns.join(u' ') + u')';
        const QString description = numeric::trimBlanks(parts[i]);
        out.append(description.endsWith(group) ? description : description + u' ' + group);
    }
    return out;
}

// The deepest folder that holds every path, without its final '/' (except the root).
QString commonFolder(const QStringList &paths)
{
    QString common = paths.first().left(paths.first().lastIndexOf(u'/') + 1);
    for (const QString &p : paths) {
        while (!common.isEmpty() && !p.startsWith(common)) {
            common.chop(1);
            common = common.left(common.lastIndexOf(u'/') + 1);
        }
    }
    if (common.size() > 1 && common.endsWith(u'/'))
        common.chop(1);
    return common;
}

} // namespace

QString ShowOpenFileDialog(QObject *owner, const QString &filter, const QString &title,
                           bool multiSelect)
{
    const QStringList files = dialogs::dialogs().chooseFiles(title, qtFilters(filter), multiSelect, owner);
    if (files.isEmpty())
        return QString();
    const QChar nul(0);
    if (!multiSelect)
        return files.first() + nul;
    if (files.size() == 1)
        return files.first() + nul + nul;
    const QString folder = commonFolder(files);
    const qsizetype cut = folder.endsWith(u'/') ? folder.size() : folder.size() + 1;
    QString out = folder + nul;
    for (const QString &f : files)
        out += f.mid(cut) + nul;
    return out + nul;
}

namespace {

struct Search
{
    QString sought;
    bool withSubfolders;
    QStringList *list;
    int32_t *count;
    core::JobContext *job;
    QString countText;
    QSet<QPair<dev_t, ino_t>> entered;
    QStringList *unreadable;
};

// NTFS listed a folder in the order of its names upper-cased unit by unit; names that differ
// only in case follow in code-unit order, so the order is total.
bool nameBefore(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ua = ascii::upperUnit(a[i]).unicode();
        const char16_t ub = ascii::upperUnit(b[i]).unicode();
        if (ua != ub)
            return ua < ub;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

bool endsWithNoCase(const QString &name, const QString &suffix)
{
    if (name.size() < suffix.size())
        return false;
    const qsizetype off = name.size() - suffix.size();
    for (qsizetype i = 0; i < suffix.size(); ++i)
        if (ascii::lowerUnit(name[off + i]) != ascii::lowerUnit(suffix[i]))
            return false;
    return true;
}

void searchFolder(Search &s, const QString &folder)
{
    QList<QPair<QString, unsigned char>> entries;
    if (!listFolder(folder, entries)) {
        // A folder gone since it was listed held nothing that is lost now.
        if (s.unreadable && errno != ENOENT && errno != ENOTDIR)
            s.unreadable->append(folder);
        return;
    }
    for (const auto &[name, type] : entries) {
        QString path = folder + name;
        // A source that a stopped move had set aside (hidden, named after it) goes back under
        // its own name and is listed there, for this run to finish its move or keep both.
        if (name.startsWith(u'.') && (type == DT_REG || type == DT_UNKNOWN)) {
            const QString source = fileops::sourceOfAside(path);
            const QString back = source.isEmpty() || !endsWithNoCase(source, s.sought)
                                     ? QString()
                                     : fileops::fileOps().putBackAside(source);
            if (!back.isEmpty())
                path = back;
        }
        bool isFile = type == DT_REG;
        bool isDir = type == DT_DIR;
        struct stat st;
        // Links (and file systems that do not fill d_type) need a look at what they name; a
        // folder to be searched does too, to know whether it was entered already.
        const bool needStat = isDir ? s.withSubfolders
                                    : !isFile && (s.withSubfolders || endsWithNoCase(path, s.sought));
        if (needStat) {
            // stat never opens what it looks at, so a FIFO cannot block here.
            if (::stat(pathnames::encodePath(path).constData(), &st) == 0) {
                isDir = S_ISDIR(st.st_mode);
                // Whatever else a name ends in ".mp3" (a FIFO, a device, a link to one) is
                // listed too: the jobs name it among the failed files rather than pass it over.
                isFile = !isDir;
            } else {
                // A folder that cannot be looked at (a path longer than the system takes)
                // cannot be read either.
                if (isDir && s.unreadable && errno != ENOENT)
                    s.unreadable->append(path + u'/');
                // A link that leads nowhere (or round in a loop) is still a name in the
                // folder, listed as any link is.
                struct stat own;
                isFile = !isDir && ::lstat(pathnames::encodePath(path).constData(), &own) == 0
                         && S_ISLNK(own.st_mode);
                isDir = false;
            }
        }
        if (isDir) {
            if (s.withSubfolders && !s.entered.contains({st.st_dev, st.st_ino})) {
                s.entered.insert({st.st_dev, st.st_ino});
                searchFolder(s, path + u'/');
            }
        } else if (isFile && endsWithNoCase(path, s.sought)) {
            s.list->append(path);
            ++*s.count;
            s.job->setProgress(core::ProgressBar::NoBar, 0,
                               QString::number(*s.count) + u' ' + s.countText);
        }
        s.job->pumpEvents();
        if (s.job->aborted())
            return;
    }
}

// The root and every folder above it count as entered, both along the path as given and
// along the path on disk (the root may itself be reached through a link): a link to any of
// them (in/loop -> ..) would lead the search out of the chosen folder, into its siblings.
void markRootAndAncestors(Search &s, const QString &top)
{
    QList<QByteArray> chains = {pathnames::encodePath(top)};
    if (char *real = ::realpath(chains.first().constData(), nullptr)) {
        chains.append(QByteArray(real));
        ::free(real);
    }
    for (QByteArray path : chains) {
        for (;;) {
            struct stat st;
            if (::stat(path.isEmpty() ? "/" : path.constData(), &st) == 0)
                s.entered.insert({st.st_dev, st.st_ino});
            while (path.endsWith('/'))
                path.chop(1);
            const qsizetype cut = path.lastIndexOf('/');
            if (path.isEmpty() || cut < 0)
                break;
            path.truncate(cut + 1);
        }
    }
}

} // namespace

bool listFolder(const QString &folder, QList<QPair<QString, unsigned char>> &entries)
{
    DIR *dir = ::opendir(pathnames::encodePath(folder).constData());
    if (!dir)
        return false;
    while (const dirent *e = ::readdir(dir)) {
        const QByteArrayView raw(e->d_name);
        if (raw == "." || raw == "..")
            continue;
        entries.append({pathnames::decodePath(raw), e->d_type});
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const auto &a, const auto &b) { return nameBefore(a.first, b.first); });
    return true;
}

int32_t SearchFolderFiles(const QString &folder, const QString &sought, QStringList &list,
                          bool withSubfolders, int32_t &count, core::JobContext &job,
                          const QString &countText, QStringList *unreadable)
{
    const QString top = normalizeDiskFolder(folder);
    if (top.isEmpty())
        return count;
    Search s{sought, withSubfolders, &list, &count, &job, countText, {}, unreadable};
    if (withSubfolders)
        markRootAndAncestors(s, top);
    searchFolder(s, top);
    return count;
}

int32_t SearchFolderFiles(const QString &folder, const QString &sought, QStringList &list,
                          bool withSubfolders, int32_t &count, core::JobContext &job)
{
    return SearchFolderFiles(folder, sought, list, withSubfolders, count, job, GetLangText(18, 2, 0));
}
