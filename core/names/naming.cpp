#include "core/names/naming.h"

#include "core/fileservices.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "platform/fileops.h"
#include "platform/numeric.h"

#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

// The trimmed, separator-free value of an item.
QString itemValue(const TagRecord &tag, int itemCode)
{
    return numeric::trimBlanks(nameSafeValue(GetRecordItem(tag, itemCode)));
}

QString cdWord()
{
    return GetLangText(18, 4, 0);
}

// Replaces "%1".."%<count>" in one pass; other text, "%0" and "%8" and up stay as they are.
template <typename ValueOf>
QString substitute(const QString &pattern, int count, ValueOf valueOf)
{
    QString out;
    out.reserve(pattern.size() + 32);
    for (qsizetype k = 0; k < pattern.size(); ++k) {
        const QChar c = pattern[k];
        if (c == u'%' && k + 1 < pattern.size()) {
            const int n = pattern[k + 1].unicode() - u'0';
            if (n >= 1 && n <= count) {
                out += valueOf(n);
                ++k;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// A generated part of a folder: relative, each level normalised, levels of dots dropped.
QString generatedLevels(QString levels)
{
    levels.replace(u'\\', u'/');
    levels = numeric::trimBlanks(levels);
    while (levels.startsWith(u'/'))
        levels.remove(0, 1);
    const QString normal = NormalizeFolder(levels);
    // The levels are taken from the text as views: no list of them is built.
    QString out;
    for (const QStringView level : QStringView(normal).tokenize(u'/', Qt::SkipEmptyParts)) {
        bool onlyDots = true;
        for (QChar c : level)
            onlyDots = onlyDots && c == u'.';
        if (!onlyDots) {
            out += level;
            out += u'/';
        }
    }
    return out;
}

// A value that generatedLevels would give back unchanged (with a '/' behind it): no separator,
// no blank at either end, no dot at the end.
bool isTidyLevel(QStringView v)
{
    if (v.isEmpty() || v.front() == u' ' || v.back() == u' ' || v.back() == u'.')
        return false;
    return std::none_of(v.begin(), v.end(), [](QChar c) { return c == u'/' || c == u'\\'; });
}

// Item levels: one level per non-empty item, the disc number after the CD word.
QString itemLevels(const TagRecord &tag, const int *items, int count)
{
    // Each value is tidied alone: tidying the levels before it again, with the value behind
    // them, would change none of them.  Most values are a tidy level as they stand and only
    // take a '/'.  The levels are then written into one string of the right size.
    QVarLengthArray<std::pair<QString, bool>, 4> parts;
    qsizetype size = 0;
    for (int i = 0; i < count; ++i) {
        if (items[i] == -1)
            continue;
        QString v = itemValue(tag, items[i]);
        if (v.isEmpty())
            continue;
        if (items[i] == TagItem::DiscNr)
            v = cdWord() + u' ' + v;
        const bool tidy = isTidyLevel(v);
        if (!tidy)
            v = generatedLevels(v);
        size += v.size() + (tidy ? 1 : 0);
        parts.append({std::move(v), tidy});
    }
    if (size == 0)
        return QString();
    QString levels(size, Qt::Uninitialized);
    QChar *out = levels.data();
    for (const auto &[v, tidy] : parts) {
        out = std::copy(v.cbegin(), v.cend(), out);
        if (tidy)
            *out++ = u'/';
    }
    return levels;
}

QString folderPattern(const TagRecord &tag, const QString &pattern, const int *itemOf, int count)
{
    return generatedLevels(substitute(pattern, count, [&](int n) {
        const int item = itemOf[n - 1];
        QString v = itemValue(tag, item);
        if (!v.isEmpty() && item == TagItem::DiscNr)
            v = cdWord() + u' ' + v;
        return v;
    }));
}

} // namespace

namespace {

// C0 and C1 control characters and DEL: a line end or a tab in a tag must not reach a name.
bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

} // namespace

QString nameSafeValue(const QString &value)
{
    if (std::none_of(value.cbegin(), value.cend(), [](QChar c) { return isControl(c) || isSeparator(c); }))
        return value;
    QString v = value;
    v.removeIf(isSeparator);
    std::replace_if(v.begin(), v.end(), isControl, QChar(u' '));
    return v;
}

QString GetItemName(int itemCode)
{
    if (itemCode < 0 || itemCode > 6)
        return QString();
    // The texts of year and disc number stand in each other's place.
    int index = itemCode;
    if (itemCode == TagItem::Year)
        index = 5;
    else if (itemCode == TagItem::DiscNr)
        index = 4;
    return GetLangText(18, 0, index);
}

QString ExpandNamingFormat(const TagRecord &tag, int mode, const std::array<int, 4> &items,
                           bool skipEmpty, const QString &pattern)
{
    if (mode == 1) {
        QString out;
        for (int code : items) {
            if (code == -1)
                continue;
            const QString v = itemValue(tag, code);
            if (v.isEmpty() && skipEmpty)
                continue;
            if (!out.isEmpty())
                out += QStringLiteral(" - ");
            out += v.isEmpty() ? GetItemName(code) : v;
        }
        return out;
    }
    if (mode == 2)
        return substitute(pattern, 7, [&](int n) { return itemValue(tag, n - 1); });
    return QString();
}

QString BuildNewFileName(const TagRecord &tag, bool isVA)
{
    // Various-artists naming applies only when files are moved by folder rules.
    if (FolderNaming.Mode < 1 || FolderNaming.Mode > 3)
        isVA = false;
    const NamingFormat &rule = UseVANaming && isVA ? VAFileNaming : FileNaming;
    return ExpandNamingFormat(tag, rule.Mode, rule.Items, rule.SkipEmpty, rule.Pattern);
}

namespace {

// The base folder: one that exists is the user's own and keeps its name on disk (trailing dots
// or blanks included, "." and ".." levels resolved, which the target would otherwise drop);
// only a typed one that is not there yet is tidied.
QString baseFolder()
{
    const QString &given = FolderNaming.BaseFolder;
    if (given.startsWith(u'/') && fileops::fileOps().isDir(given))
        return normalizeDiskFolder(pathWithoutDotLevels(given));
    return NormalizeFolder(given);
}

} // namespace

namespace {

// The levels under the base folder for naming modes 2 and 3 (a various-artists file only
// with a various-artists folder mode of 2 or 3).
QString ruleLevels(const TagRecord &tag, bool isVA)
{
    if (UseVANaming && isVA) {
        if (VAFolderMode == 2)
            return QStringLiteral("Various Artists/")
                + itemLevels(tag, VAFolderItems.data(), int(VAFolderItems.size()));
        static const int vaItems[] = {TagItem::Album, TagItem::Year, TagItem::DiscNr,
                                      TagItem::Genre};
        return folderPattern(tag, VAFolderPattern, vaItems, 4);
    }
    if (FolderNaming.Mode == 2)
        return itemLevels(tag, FolderNaming.Items.data(), int(FolderNaming.Items.size()));
    static const int items[] = {TagItem::Artist, TagItem::Album, TagItem::Year, TagItem::DiscNr,
                                TagItem::Genre};
    return folderPattern(tag, FolderNaming.Pattern, items, 5);
}

// Every item a folder rule can name: the level items and the pattern items of both the plain
// and the various-artists rules are among these.  folderFields are their fields, read in place.
const std::array<int, 5> folderItems = {TagItem::Artist, TagItem::Album, TagItem::Year,
                                        TagItem::DiscNr, TagItem::Genre};
const std::array<QString TagRecord::*, 5> folderFields = {&TagRecord::Artist, &TagRecord::Album,
                                                          &TagRecord::Year, &TagRecord::DiscNr,
                                                          &TagRecord::Genre};

bool isFolderItem(int code)
{
    return code == -1 || std::find(folderItems.begin(), folderItems.end(), code) != folderItems.end();
}

} // namespace

QString BuildNewFolderName(const TagRecord &tag, bool isVA)
{
    return FolderNamer().name(tag, isVA);
}

bool FolderNamer::sameAsLast(const TagRecord &tag, bool isVA) const
{
    if (!m_haveLast || isVA != m_lastVA)
        return false;
    for (size_t k = 0; k < folderFields.size(); ++k) {
        if (tag.*folderFields[k] != m_lastValues[k])
            return false;
    }
    return true;
}

QString FolderNamer::name(const TagRecord &tag, bool isVA)
{
    if (FolderNaming.Mode < 1 || FolderNaming.Mode > 3)
        return QString();
    if (!m_haveBase) {
        m_base = baseFolder();
        m_haveBase = true;
    }
    if (FolderNaming.Mode == 1)
        return m_base;
    if (UseVANaming && isVA && VAFolderMode != 2 && VAFolderMode != 3)
        return QString();

    // The files of an album mostly follow each other.  Level codes outside the folder items
    // (only in settings made by hand) leave the shortcut out.
    const bool remember = std::all_of(FolderNaming.Items.begin(), FolderNaming.Items.end(), isFolderItem)
        && std::all_of(VAFolderItems.begin(), VAFolderItems.end(), isFolderItem);
    if (remember && sameAsLast(tag, isVA))
        return m_lastName;
    const QString name = m_base + ruleLevels(tag, isVA);
    if (remember) {
        for (size_t k = 0; k < folderFields.size(); ++k)
            m_lastValues[k] = tag.*folderFields[k];
        m_lastVA = isVA;
        m_lastName = name;
        m_haveLast = true;
    }
    return name;
}

QString MakeNumberedFileName(const QString &folder, const QString &name)
{
    int from = 2;
    return MakeNumberedFileName(folder, name, from);
}

QString MakeNumberedFileName(const QString &folder, const QString &name, int &from)
{
    const QString stem = numberedNameStem(name);
    fileops::FileOps &ops = fileops::fileOps();
    for (int n = std::max(from, 2); n < numberedNameLimit; ++n) {
        const QString candidate = stem + QStringLiteral(" (%1).mp3").arg(n);
        if (!ops.exists(folder + candidate)) {
            from = n;
            return candidate;
        }
        // Refused as too long: every later number is as long or longer.
        if (ops.lastError() == ENAMETOOLONG)
            return QString();
    }
    return QString();
}

QString numberedNameStem(const QString &name)
{
    return name.left(std::max<qsizetype>(0, name.size() - 4));
}
