#include "batch/tagjob.h"

#include "batch/progressjob.h"
#include "batch/tagjobtags.h"

#include "core/fileservices.h"
#include "core/langtable.h"
#include "core/names/naming.h"
#include "core/names/textnorm.h"
#include "core/tags/bytesource.h"
#include "core/tags/mpeginfo.h"
#include "core/tags/tagrecord.h"
#include "platform/fileops.h"
#include "platform/numeric.h"
#include "platform/pathnames.h"

#include <QHash>

#include <cerrno>
#include <fcntl.h>

namespace batch {

TagJobFiles::~TagJobFiles() = default;
TagJobView::~TagJobView() = default;

namespace {

constexpr int tagItemCount = 13;

bool isDotsOnly(const QString &level)
{
    for (QChar c : level) {
        if (c != u'.')
            return false;
    }
    return true;
}

// A level the program generated, as a folder can hold it: no character that the folder rule
// removes, no surrounding blanks, no trailing dots.  Empty when nothing is left.
QString safeLevel(const QString &level)
{
    QString s = numeric::trimBlanks(ReplaceChars(level, 8));
    while (!s.isEmpty() && (s.endsWith(u'.') || s.endsWith(u' ')))
        s.chop(1);
    return numeric::trimBlanks(s);
}

// Levels that exist on disk are the user's (the base folder, or the file's own folder when the
// naming keeps it) and are used exactly as they are; from the first level that does not exist
// on, the levels are generated and made safe.  "." and ".." never count as existing, so no
// value can climb out of the folder above it; a folder on disk named "..." is a folder like
// any other (no value makes a level of dots: those are dropped when names are made).
QString safeTargetFolder(const QString &folder)
{
    if (!folder.startsWith(u'/'))
        return QString();
    fileops::FileOps &ops = fileops::fileOps();
    const QStringList levels = folder.split(u'/', Qt::SkipEmptyParts);
    QString out = QStringLiteral("/");
    qsizetype k = 0;
    for (; k < levels.size(); ++k) {
        if (levels[k] == u"." || levels[k] == u"..")
            break;
        const QString next = out + levels[k] + u'/';
        if (!ops.isDir(next))
            break;
        out = next;
    }
    for (; k < levels.size(); ++k) {
        const QString level = safeLevel(levels[k]);
        if (!level.isEmpty() && !isDotsOnly(level))
            out += level + u'/';
    }
    return out;
}

bool usableFileName(const QString &name)
{
    QString stem = name.left(name.size() - 4);
    stem.remove(u'.');
    return !numeric::trimBlanks(stem).isEmpty();
}

// Where a file stands in the job; a failure (or an exception) is reported by the step it
// happened in.  Link, LinkToNothing, NotAFile and NoAudio stop a file before anything was done
// to it; TagsInPlace is a tag step that could only move the audio inside the file itself;
// Changed is a move whose source changed while it was copied, or one a stopped run left whose
// source nothing proves unchanged (both kept).  On one file system the tags are written where
// the file stands before it is renamed: TaggedNotMoved is such a file that could then be
// neither renamed nor copied (it stays at its source, tagged); Displaced one whose source name
// led to another file by the rename (put back), DisplacedLeft one where even that could not be
// undone (that file lies at the new name).
enum class Step {
    Link, LinkToNothing, NotAFile, NoAudio, Rename, Folder, Copy, Tags, TagsInPlace, Changed,
    TaggedNotMoved, Displaced, DisplacedLeft,
    // Not a failure: the file went through, its tag in version 2.4 where 2.3 was asked.
    TagsAsV24
};

// The numbered names a run has looked at: for each stem and folder, the number from which
// the search goes on, every lower one having been found taken.  Looking from 2 again for each
// file made a run that gives thousands of files one name grow with the square of their count
// (8,000 took 47 s).  Only a file leaving a name can free one the search passed: when a
// name that may be a numbered one of some stem is left, that stem is looked at afresh.
class NumberedNames
{
public:
    QString take(const QString &folder, const QString &name)
    {
        int &from = m_from[numberedNameStem(name)][folder];
        return MakeNumberedFileName(folder, name, from);
    }

    void leave(const QString &path)
    {
        const QString name = GetFileNameOfPath(path);
        // "Stem (n).mp3" is left by the stem before one of its " (".
        for (qsizetype at = name.indexOf(u" ("); at >= 0; at = name.indexOf(u" (", at + 1))
            m_from.remove(name.left(at));
    }

private:
    QHash<QString, QHash<QString, int>> m_from;
};

// The copies that a stopped run left of files it was moving to another file system (marked
// with their source, see fileops::FileOps::move), looked for once per folder and run.
class HalfDoneMoves
{
public:
    QStringList copiesOf(const QString &src, const QString &folder)
    {
        auto it = m_folders.find(folder);
        if (it == m_folders.end())
            it = m_folders.insert(folder, fileops::fileOps().markedMovesIn(folder));
        return it->value(pathnames::encodePath(src));
    }

private:
    QHash<QString, QHash<QByteArray, QStringList>> m_folders;
};

class FileJob
{
public:
    FileJob(TagJobFiles &files, int index, const TagJobSettings &settings,
            TagWriteBuffer &buffer, NumberedNames &numbered, HalfDoneMoves &halfDone)
        : m_files(files), m_index(index), m_set(settings), m_buffer(buffer),
          m_numbered(numbered), m_halfDone(halfDone)
    {
    }

    // True when the file went through; otherwise failure holds its row.
    bool run(TagJobFailure &failure);

private:
    bool worthTagging();
    bool place();
    bool refusedAsTooLong(int error);
    bool holdsTakenName(const QString &src) const;
    QString duplicatesFolder() const;
    bool finishedHalfDoneMove(const QString &src, const QString &folder);
    bool moveOrCopy(const QString &src, const QString &to);
    bool tagBeforeRename(const QString &src, tagfileio::Fd &tagged);
    bool holdTaggedForCopy(const QString &src, tagfileio::Fd &tagged, fileops::FileStat &file);
    bool renamedTagged(const QString &src, const QString &to, int tagged);
    bool writeTags(const QString &path, int *held = nullptr);
    void fail(Step step, const QString &detail);
    void describe(TagJobFailure &failure) const;

    TagJobFiles &m_files;
    int m_index;
    const TagJobSettings &m_set;
    TagWriteBuffer &m_buffer;
    NumberedNames &m_numbered;
    HalfDoneMoves &m_halfDone;
    Step m_step = Step::Rename;
    QString m_folder;
    QString m_name;
    QString m_detail;
    bool m_failed = false;
    bool m_resumed = false; // went on from a copy a stopped run left
    bool m_asV24 = false;   // a tag step wrote version 2.4 for 2.3
};

void FileJob::fail(Step step, const QString &detail)
{
    m_step = step;
    m_detail = detail;
    m_failed = true;
}

void FileJob::describe(TagJobFailure &failure) const
{
    int group = 1;
    int index = 18;
    bool withDetail = false;
    switch (m_step) {
    case Step::Link: group = 7; index = 1; break;
    case Step::LinkToNothing: group = 7; index = 3; break;
    case Step::NotAFile: group = 7; index = 4; break;
    case Step::NoAudio: group = 7; index = 0; break;
    case Step::Rename: index = 17; withDetail = true; break;
    case Step::Folder: index = 15; withDetail = true; break;
    case Step::Copy: index = 16; withDetail = true; break;
    case Step::Tags: break;
    case Step::TagsInPlace: group = 7; index = 2; break;
    case Step::Changed: group = 7; index = 5; break;
    case Step::TaggedNotMoved: group = 7; index = 6; withDetail = true; break;
    case Step::Displaced: group = 7; index = 7; break;
    case Step::DisplacedLeft: group = 7; index = 8; withDetail = true; break;
    case Step::TagsAsV24: group = 7; index = 9; break;
    }
    // A name that is not valid UTF-8 is shown with its bytes ("Caf\xE9"), as it is on disk.
    failure.file = pathnames::shownPath(GetFileNameOfPath(m_files.srcFile(m_index)));
    failure.reason = GetLangText(13, group, index);
    if (withDetail)
        failure.reason += u' ' + pathnames::shownPath(m_detail);
    failure.code = QStringLiteral("13/%1/%2").arg(group).arg(index);
}

bool FileJob::run(TagJobFailure &failure)
{
    try {
        const QString found = m_files.srcFile(m_index);
        // A source that a stopped move left aside goes back under its name first: its move
        // is finished from there, or made anew.
        if (!fileops::fileOps().exists(found))
            fileops::fileOps().putBackAside(found);
        if (worthTagging() && place()) {
            // A copy or tag write that was stopped (a crash, a kill) left its temporary file,
            // a whole copy of the audio, beside the file's name; a tag rewrite of a copy still
            // under its temporary name left one beside that.  Nothing else would remove them
            // when the file needs no new copy or rewrite there; one that a running copy holds
            // stays.
            fileops::FileOps &ops = fileops::fileOps();
            const QString now = m_files.srcFile(m_index);
            ops.removeStaleTemporaryOf(found);
            if (now != found)
                ops.removeStaleTemporaryOf(now);
            ops.removeStaleTemporaryOf(fileops::temporaryNameFor(now));
            // Likewise the mark of a move whose run was stopped after removing the source.
            ops.removeStaleMoveMark(now);
            // A tag that had to go out in version 2.4 is told in the file's row.
            if (m_asV24) {
                m_step = Step::TagsAsV24;
                describe(failure);
                failure.done = true;
            }
            return true;
        }
    } catch (...) {
        // A step that throws is a failure of this file, never a success.
        if (!m_failed)
            fail(m_step, m_step == Step::Rename ? m_name : m_folder);
    }
    describe(failure);
    return false;
}

// Files the job must not touch at all: a symbolic link (the job would move the link, not the
// file; one that leads nowhere is told apart), what is no regular file (a FIFO or a device: it
// is never opened), and a file without MPEG audio when tags are to be written (a tag would
// turn a text or an empty file into something that only looks like an MP3).
bool FileJob::worthTagging()
{
    const QString src = m_files.srcFile(m_index);
    fileops::FileOps &ops = fileops::fileOps();
    fileops::FileStat st;
    if (!ops.lstat(src, st))
        return true; // place() tells what is wrong
    if (st.isLink()) {
        fileops::FileStat target;
        fail(ops.stat(src, target) ? Step::Link : Step::LinkToNothing, QString());
        return false;
    }
    if (!st.isRegular() && !st.isDir()) {
        fail(Step::NotAFile, QString());
        return false;
    }
    if (!st.isRegular() || !TagStepActs(m_set))
        return true;
    if (!HoldsAudioToTag(src)) {
        fail(Step::NoAudio, QString());
        return false;
    }
    if (!ID3v2EndIsSure(src, m_set)) {
        fail(Step::Tags, QString());
        return false;
    }
    return true;
}

// A name the file system refuses as too long (a level over NAME_MAX bytes, which a name of
// fewer characters can be in UTF-8, or a path over PATH_MAX) is no taken name: a numbered
// name is longer still and the duplicates folder would not help.  The file gets its failure
// row at once, naming the folder or the file name that does not fit.  error is what the look
// at the target gave.
bool FileJob::refusedAsTooLong(int error)
{
    if (error != ENAMETOOLONG)
        return false;
    fileops::FileOps &ops = fileops::fileOps();
    fileops::FileStat st;
    if (!ops.lstat(m_folder, st) && ops.lastError() == ENAMETOOLONG)
        fail(Step::Folder, m_folder);
    else
        fail(Step::Rename, m_name);
    return true;
}

// The file itself already holds, in the folder it goes to, the name it is given there or one
// of that name's numbered names: a file that went to the duplicates folder before, or a
// duplicate tagged again.  Looking for a free name past its own would move it for nothing, and
// a numbered one from (2) to (3) and back on every run.  A copy is asked for anew each run.
bool FileJob::holdsTakenName(const QString &src) const
{
    const QString own = GetFileNameOfPath(src);
    if (own != m_name) {
        const QString stem = numberedNameStem(m_name) + QStringLiteral(" (");
        if (!own.startsWith(stem) || !own.endsWith(QLatin1StringView(").mp3")))
            return false;
        bool ok = false;
        const int n = QStringView(own).sliced(stem.size(), own.size() - stem.size() - 5).toInt(&ok);
        if (!ok || n < 2 || own != stem + QString::number(n) + QStringLiteral(").mp3"))
            return false;
    }
    // The folder itself, not a second name of the file (a hard link) in it.
    return fileops::fileOps().sameFile(GetFolderOfPath(src), m_folder);
}

// The duplicates folder as a taken name sends a file there: one that exists is used as it is
// named on disk ("." and ".." levels resolved: the file's new path is listed).
QString FileJob::duplicatesFolder() const
{
    const QString dups = m_set.duplicateFolder;
    return dups.startsWith(u'/') && fileops::fileOps().isDir(dups)
               ? normalizeDiskFolder(pathWithoutDotLevels(dups))
               : NormalizeFolder(dups);
}

// A move to another file system that a run stopped between its copy and the removal of the
// source: the copy, marked with this source, lies in folder.  The move is finished (the source
// removed once it proves unchanged since and the copy proves to hold its audio byte for byte)
// and the copy is the file from here on, so the file is not copied a second time under a
// numbered name.  Where nothing proves it, both stay and the file is failed as changed.
bool FileJob::finishedHalfDoneMove(const QString &src, const QString &folder)
{
    if (m_set.copyFiles || !folder.startsWith(u'/'))
        return false;
    for (const QString &copy : m_halfDone.copiesOf(src, folder)) {
        const auto end = fileops::fileOps().finishMove(src, copy, HoldsSameAudio);
        if (end == fileops::FileOps::HalfMove::None)
            continue;
        if (end == fileops::FileOps::HalfMove::Changed) {
            fail(Step::Changed, QString());
            return true;
        }
        // Finished, or whole but with a source that cannot be removed: a copy, as a move that
        // fails becomes one.
        m_numbered.leave(src);
        m_files.setSrcFile(m_index, copy);
        return true;
    }
    return false;
}

bool FileJob::place()
{
    fileops::FileOps &ops = fileops::fileOps();
    const QString src = m_files.srcFile(m_index);
    const QString newFolder = m_files.newFolderName(m_index);
    const TagTarget target = MakeTagTarget(newFolder, m_files.newFileName(m_index), src);
    m_name = target.name;
    m_folder = target.folder.isEmpty() ? newFolder : target.folder;
    if (target.folder.isEmpty()) {
        fail(Step::Folder, newFolder);
        return false;
    }
    // Where a stopped run left this file's copy (in its folder, or in the duplicates folder
    // its name was taken in), the file goes on from there: a rename at most.
    if (!m_resumed
        && (finishedHalfDoneMove(src, m_folder)
            || (!m_set.duplicateMode && finishedHalfDoneMove(src, duplicatesFolder())))) {
        if (m_failed)
            return false;
        m_resumed = true;
        return place();
    }
    QString to = m_folder + m_name;

    // Another name of the same file (equal paths, or the same device and inode) is a change of
    // name in place: no folder, no duplicate test.  A name that merely differs in case is
    // another file on Linux and goes the normal road below.
    const bool inPlace = to == src || ops.sameFile(src, to);
    m_step = inPlace ? Step::Rename : Step::Copy;

    fileops::FileStat st;
    if (!ops.lstat(src, st) || !st.isRegular()) {
        fail(m_step, inPlace ? m_name : m_folder);
        return false;
    }

    // The new tags go into the file before it takes its new name, so that a run stopped in
    // between leaves it where the next run over the same folder finds it (tagged there, or as
    // it was), never at its new name without its tags.  The one rename that comes first is a
    // change of letter case where the file system ignores case: it stays in its folder, and
    // one that cannot be made (a hard link under the name) leaves the file as it was.
    if (inPlace) {
        if (to != src) {
            m_numbered.leave(src);
            if (!ops.renameNoReplace(src, to)) {
                fail(Step::Rename, m_name);
                return false;
            }
            m_files.setSrcFile(m_index, to);
        }
        return writeTags(to);
    }

    const bool taken = ops.exists(to);
    if (refusedAsTooLong(ops.lastError()))
        return false;
    if (taken) {
        if (!m_set.duplicateMode) {
            m_folder = duplicatesFolder();
            if (!m_folder.startsWith(u'/')) {
                fail(Step::Folder, m_folder);
                return false;
            }
        }
        if (m_set.duplicateMode || ops.exists(m_folder + m_name)) {
            if (!m_set.copyFiles && holdsTakenName(src))
                return writeTags(src);
            const QString numbered = m_numbered.take(m_folder, m_name);
            if (numbered.isEmpty()) {
                fail(Step::Copy, m_folder);
                return false;
            }
            m_name = numbered;
        }
        to = m_folder + m_name;
    }

    m_step = Step::Folder;
    if (!ops.isDir(m_folder)) {
        if (!ops.mkpath(m_folder)) {
            fail(Step::Folder, m_folder);
            return false;
        }
        // A folder made just now could not be looked into before.
        ops.exists(to);
        if (refusedAsTooLong(ops.lastError()))
            return false;
    }

    return moveOrCopy(src, to);
}

// The file to its new name, with its new tags from the moment it has that name.  A rename on
// one file system carries the file as it is, so its tags are written first, where it stands;
// a copy (copy mode, another file system, a move that fails) is tagged while it still lies
// under its temporary name, and the source keeps every byte until the tagged copy is in place.
// A move never replaces a file; one that fails (a source folder we may not change, a file
// system that refuses) becomes a copy, and the source stays as it was.
bool FileJob::moveOrCopy(const QString &src, const QString &to)
{
    fileops::FileOps &ops = fileops::fileOps();
    m_step = Step::Copy;
    // A source folder we may not change makes the move a copy from the start: its source must
    // not be tagged for a rename that cannot happen.
    bool copy = m_set.copyFiles || !ops.mayChangeFolderOf(src);
    bool sourceTagged = false;
    bool copyTagged = false;
    tagfileio::Fd tagged{ops, -1};
    fileops::FileStat taggedFile;
    fileops::FileStat from, into;
    if (!copy && ops.stat(src, from) && ops.stat(m_folder, into) && from.device == into.device) {
        if (!tagBeforeRename(src, tagged))
            return false;
        sourceTagged = true;
        m_step = Step::Copy;
    }
    // Each copy gets the tags, unless it is a copy of a source tagged already.  A rewrite
    // gives the copy's temporary name a new file: the copy goes on with its descriptor.
    const fileops::FileOps::BeforeNaming tagCopy = [&](const QString &temporary, int &held) {
        copyTagged = sourceTagged || writeTags(temporary, &held);
        return copyTagged;
    };
    if (!copy) {
        m_numbered.leave(src);
        // The tagged file is renamed here, so that its new name can be checked to lead to it;
        // a rename that finds two file systems after all (a bind mount shows one device for
        // both) is a move's copy, and any other failure makes a copy.
        if (sourceTagged && ops.renameNoReplace(src, to))
            return renamedTagged(src, to, tagged.fd);
        const bool tryMove = !sourceTagged || ops.lastError() == EXDEV;
        if (sourceTagged && !holdTaggedForCopy(src, tagged, taggedFile))
            return false;
        if (tryMove && ops.move(src, to, tagCopy, sourceTagged ? &taggedFile : nullptr)) {
            m_files.setSrcFile(m_index, to);
            // A rename where the devices looked apart (an overlay shows its layers' devices)
            // moved the file as it was: its tags follow at once.
            return sourceTagged || copyTagged || writeTags(to);
        }
        if (m_failed) // the copy's tags: nothing changed
            return false;
        if (tryMove && ops.lastError() == fileops::sourceChangedError) {
            // Both stay: the source with what it gained, the copy without it.
            fail(Step::Changed, QString());
            return false;
        }
        if (tryMove && ops.lastError() == fileops::otherSourceError) {
            fail(Step::Displaced, QString());
            return false;
        }
        m_step = Step::Copy;
    }
    if (!ops.copyExclusive(src, to, tagCopy, sourceTagged ? &taggedFile : nullptr)) {
        if (!m_failed && ops.lastError() == fileops::otherSourceError) {
            fail(Step::Displaced, QString());
        } else if (!m_failed) {
            // A name that is no regular file any more (a named pipe put in its place) is told
            // as such; a source that holds its new tags already says so.
            fileops::FileStat now;
            const bool tagsWritten = sourceTagged && TagStepActs(m_set);
            fail(ops.lstat(src, now) && !now.isRegular() ? Step::NotAFile
                 : tagsWritten                           ? Step::TaggedNotMoved
                                                         : Step::Copy,
                 m_folder);
        }
        return false;
    }
    m_files.setSrcFile(m_index, to);
    return true;
}

// On one file system the tags are written where the file stands, and it is renamed after.
// The file is held open from before its tags are written until its new name is checked to
// lead to it (tagged: the file so held, the new one where a rewrite gave the name a new
// file); tags written in place are flushed before the rename, so that no crash leaves the file
// at its new name with its old tag.
bool FileJob::tagBeforeRename(const QString &src, tagfileio::Fd &tagged)
{
    fileops::FileOps &ops = fileops::fileOps();
    tagged.fd = ops.open(src, O_RDONLY | O_NONBLOCK);
    fileops::FileStat st;
    if (tagged.fd < 0 || !ops.fstat(tagged.fd, st)) {
        fail(Step::Tags, QString());
        return false;
    }
    if (!st.isRegular()) {
        fail(Step::NotAFile, QString());
        return false;
    }
    int now = tagged.fd;
    const bool ok = writeTags(src, &now);
    if (now != tagged.fd) {
        ops.close(tagged.fd);
        tagged.fd = now;
    }
    if (!ok)
        return false;
    if (TagStepActs(m_set) && !ops.fsync(tagged.fd)) {
        fail(Step::TaggedNotMoved, m_folder);
        return false;
    }
    return true;
}

// A file tagged where it stood that is to be copied rather than renamed (a bind mount shows
// one device for two file systems, or the rename failed): the copy must read that very file,
// told by its device and inode (file).  Its tagged descriptor is let go, since a move's source
// is removed only while nobody holds it open for writing and a rewrite's descriptor is such a
// hold; a descriptor for reading takes its place, so that its inode goes to no other file
// while it is copied.  A name that leads to another file already (another program renamed
// its own over it) is left as it stands.
bool FileJob::holdTaggedForCopy(const QString &src, tagfileio::Fd &tagged,
                                fileops::FileStat &file)
{
    fileops::FileOps &ops = fileops::fileOps();
    if (!ops.fstat(tagged.fd, file)) {
        fail(Step::TaggedNotMoved, m_folder);
        return false;
    }
    const int reader = ops.open(src, O_RDONLY | O_NONBLOCK);
    fileops::FileStat named;
    const bool same = reader >= 0 && ops.fstat(reader, named) && fileops::sameInode(named, file);
    ops.close(tagged.fd);
    tagged.fd = reader;
    // A name that cannot be opened at all fails the copy by itself, as it says.
    if (reader >= 0 && !same) {
        fail(Step::Displaced, QString());
        return false;
    }
    return true;
}

// The rename of a file tagged where it stood took the source's name to to: true when that
// name now leads to the file tagged.  Otherwise another file was put under the source's name
// meanwhile (another program's rename) and went in its place: it goes back, over nothing, or
// where even that fails stays, and the row says where.
bool FileJob::renamedTagged(const QString &src, const QString &to, int tagged)
{
    fileops::FileOps &ops = fileops::fileOps();
    if (ops.isFileAt(tagged, to)) {
        m_files.setSrcFile(m_index, to);
        return true;
    }
    if (ops.renameNoReplace(to, src))
        fail(Step::Displaced, QString());
    else
        fail(Step::DisplacedLeft, to);
    return false;
}

// held: a descriptor of the file at path, where the caller holds it; a rewrite into a new file
// puts that file's descriptor there (the caller closes both).
bool FileJob::writeTags(const QString &path, int *held)
{
    m_step = Step::Tags;
    if (!TagStepActs(m_set))
        return true;
    TagRecord record;
    for (int item = 0; item < tagItemCount; ++item)
        SetRecordItem(record, item, m_files.tagItem(m_index, item));
    m_buffer.rewroteInPlace = false;
    m_buffer.writtenAsV24 = false;
    m_buffer.keepRewritten = held != nullptr;
    m_buffer.rewritten = -1;
    const bool ok = WriteFileTags(path, record, m_set, m_buffer);
    m_buffer.keepRewritten = false;
    if (m_buffer.rewritten >= 0) {
        *held = m_buffer.rewritten;
        m_buffer.rewritten = -1;
    }
    if (ok) {
        m_asV24 = m_asV24 || m_buffer.writtenAsV24;
        return true;
    }
    fail(m_buffer.rewroteInPlace ? Step::TagsInPlace : Step::Tags, QString());
    return false;
}

} // namespace

TagTarget MakeTagTarget(const QString &newFolder, const QString &newFileName,
                        const QString &srcFile)
{
    TagTarget target;
    target.folder = safeTargetFolder(newFolder);
    target.name = TagTargetName(newFileName, srcFile);
    return target;
}

QString TagTargetFolder(const QString &newFolder)
{
    const QString folder = safeTargetFolder(newFolder);
    return folder.isEmpty() ? newFolder : folder;
}

QString TagTargetName(const QString &newFileName, const QString &srcFile)
{
    const QString name = ReplaceChars(newFileName + QStringLiteral(".mp3"), 4);
    return usableFileName(name) ? name : GetFileNameOfPath(srcFile);
}

QString TagJobStatus(int i, int m)
{
    return GetLangText(13, 1, 14) + u' ' + QString::number(i + 1) + u' ' + GetLangText(13, 1, 6)
        + u' ' + QString::number(m) + QStringLiteral("...");
}

TagJobOutcome TagFilesLoop(core::JobContext &ctx, bool all, TagJobFiles &files,
                           TagJobView &view)
{
    TagJobOutcome out;
    // One scratch buffer for the whole job, handed to every ID3v2 write and removal.
    TagWriteBuffer buffer;
    buffer.data();
    // A hard-linked file gets a new file of its own rather than a rewrite in place, which a
    // crash could leave half done; its other names keep their old bytes.
    buffer.inPlaceForHardLinks = false;
    const TagJobSettings settings = TagJobSettings::current();
    NumberedNames numbered;
    HalfDoneMoves halfDone;

    QList<int> work;
    const int count = files.fileCount();
    if (all) {
        work.reserve(count);
        for (int i = 0; i < count; ++i) {
            if (!files.isDeleted(i))
                work.append(i);
        }
    } else {
        for (int id : view.selectedRowIds()) {
            if (id >= 0 && id < count)
                work.append(id);
        }
    }
    out.listed = int(work.size());

    const int m = out.listed;
    for (int i = 0; i < m; ++i) {
        const int index = work[i];
        ctx.setStatus(TagJobStatus(i, m));
        TagJobFailure failure;
        failure.index = index;
        FileJob job(files, index, settings, buffer, numbered, halfDone);
        if (job.run(failure)) {
            files.markDeleted(index);
            ++out.deleted;
            // A file that went through with something to tell (its tag's version).
            if (failure.done) {
                view.addFailure(failure.file, failure.reason);
                out.failures.append(failure);
            }
        } else {
            view.addFailure(failure.file, failure.reason);
            out.failures.append(failure);
        }
        ++out.processed;
        ctx.setProgress(core::ProgressBar::Main, core::percentDone(out.processed, m), QString());
        ctx.pumpEvents();
        if (ctx.aborted())
            break;
    }
    return out;
}

void FinishTagJob(TagJobOutcome &out, TagJobFiles &files, TagJobView &view)
{
    bool anyLive = false;
    for (int i = 0; i < files.fileCount() && !anyLive; ++i)
        anyLive = !files.isDeleted(i);
    if (!anyLive) {
        files.releaseAll();
        view.clearGrid();
        out.listReset = true;
    }
    files.updateIndexes();
    view.displayCurrentList();
}

TagJobOutcome TagFiles(core::JobContext &ctx, bool all, TagJobFiles &files, TagJobView &view)
{
    TagJobOutcome out = TagFilesLoop(ctx, all, files, view);
    FinishTagJob(out, files, view);
    return out;
}

void RunTagJob(JobHost &host, TagJobFiles &files, TagJobView &view)
{
    host.setMainBarVisible(true);
    host.setFoundVisible(false);
    host.setStatus(QString());
    TagJobOutcome out = TagFilesLoop(host, host.job().JobAll, files, view);
    host.job().JobFinished = !host.aborted();
    FinishTagJob(out, files, view);
    host.unload();
    // With the progress window gone: the failures, or word that there were none.  A Cancel
    // before the last file is not told as every file done.
    if (out.anyFailed())
        view.showFailures();
    else if (out.processed < out.listed)
        view.showCancelled(out.processed, out.listed);
    else
        view.showDone();
}

void installTagJob(TagJobFiles &files, TagJobView &view)
{
    registerJob(ModeTag, [&files, &view](JobHost &host) { RunTagJob(host, files, view); });
}

} // namespace batch
