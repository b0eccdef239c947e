#include "core/settings.h"

#include "core/textitems.h"
#include "platform/fileops.h"
#include "platform/paths.h"

#include <cstring>

NameFormatRecord NameFormat;
int TrackNumberForm;
bool UseReplaceList;
QList<ReplacePair> ReplaceList;
CaseRuleRecord CaseRule;
bool UseInternalDB;
bool MarkSingles;
int ID3v2WriteMode;
int ID3v2Version;
bool ClearID3v2;
bool UnicodeTags;
int ID3v1WriteMode;
bool UpdateReadOnly;
NamingFormat FileNaming;
FolderFormat FolderNaming;
std::array<bool, 9> VisibleColumns;
bool AutoSizeColumns;
std::array<int, 11> ColumnOrder;
bool PreviewAfterAdd;
bool PreviewBeforeTag;
int ConnectionMode;
QString ProxyServer;
QString ProxyPort;
QString ProxyUser;
QString ProxyPassword;
QString Freedb2Server;
QString Freedb2Path;
bool AutoSelectAlbum;
bool AutoOnlineLookup;
int AutoOnlineSource;
bool ConfirmAutoLookup;
bool DuplicateMode;
QString DuplicateFolder;
bool FirstStart;
bool UseVANaming;
int VAFolderMode;
std::array<int, 3> VAFolderItems;
QString VAFolderPattern;
NamingFormat VAFileNaming;

QList<NoiseWord> NoiseWords;

namespace {

SecretStore *g_secretStore = nullptr;

enum class Kind { Boolean, Long, String, ReplacePairs };

// The codes a Long setting understands, as a bit set over code + 1 (so -1 is bit 0).  A value
// read from the file outside this set falls back to the default: no later code has to cope
// with a mode or item it does not know.
constexpr unsigned codes(std::initializer_list<int> list)
{
    unsigned mask = 0;
    for (int c : list)
        mask |= 1u << (c + 1);
    return mask;
}
constexpr unsigned codeRange(int from, int to)
{
    unsigned mask = 0;
    for (int c = from; c <= to; ++c)
        mask |= 1u << (c + 1);
    return mask;
}

// One setting: its key in options.dat, its type, where it lives and its default.  An array
// (count > 1) is written element by element, each with its index.  The table's order is the
// order of the file.
struct Setting {
    const char *key;
    Kind kind;
    int count;
    void *value;          // bool*, int* or QString*: the first element
    const void *fallback; // `count` defaults of the same type (char16_t strings for Strings)
    unsigned allowed = 0; // Long codes understood; 0 means any value
    bool alwaysFalse = false; // written as False whatever it holds
    bool secret = false;      // written empty; the value goes to the secret store
};

constexpr bool kTrue[] = {true};
constexpr bool kFalse[] = {false};
constexpr int kZero[] = {0};
constexpr int kOne[] = {1};
constexpr int kTwo[] = {2};
constexpr int kThree[] = {3};
constexpr const char16_t *kEmpty[] = {u""};

constexpr int kFileItems[] = {0, 1, 3, 2};
constexpr int kFolderItems[] = {0, 1, 5, -1};
constexpr bool kVisibleColumns[] = {false, false, true, true, true, true, true, false, true};
constexpr int kColumnOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr int kVAFolderItems[] = {1, 5, -1};
constexpr int kVAFileItems[] = {1, 3, 0, 2};
constexpr const char16_t *kFilePattern[] = {u"%1 - %2 - %4 - %3"};
constexpr const char16_t *kFolderPattern[] = {u"%1/%2/%4"};
constexpr const char16_t *kVAFolderPattern[] = {u"%1/%3"};
constexpr const char16_t *kVAFilePattern[] = {u"%2 - %4 - %1 - %3"};
constexpr const char16_t *kFreedb2Server[] = {u"gnudb.gnudb.org"};
constexpr const char16_t *kFreedb2Path[] = {u"/~cddb/cddb.cgi"};

constexpr unsigned kFileItemCodes = codeRange(-1, 6);
constexpr unsigned kFolderItemCodes = codes({-1, 0, 1, 4, 5, 6});
constexpr unsigned kNamingModes = codeRange(0, 2);

const Setting kSettings[] = {
    {"[a1]", Kind::Boolean, 1, &NameFormat.TrimSpaces, kTrue},
    {"[a2]", Kind::Long, 1, &NameFormat.ArtistStyle, kZero, codeRange(0, 1)},
    {"[a3]", Kind::Long, 1, &NameFormat.BracketMode, kZero, codeRange(-1, 2)},
    {"[a4]", Kind::Long, 1, &TrackNumberForm, kZero, codeRange(-1, 1)},
    {"[b1]", Kind::Boolean, 1, &UseReplaceList, kTrue},
    {"[b2]", Kind::ReplacePairs, 1, &ReplaceList, nullptr},
    {"[c1]", Kind::Long, 1, &CaseRule.FirstLetter, kZero, codeRange(0, 2)},
    {"[c2]", Kind::Long, 1, &CaseRule.OtherLetters, kOne, codeRange(0, 2)},
    {"[c3]", Kind::Boolean, 1, &CaseRule.EveryWord, kTrue},
    {"[d1]", Kind::Boolean, 1, &UseInternalDB, kTrue},
    {"[d3]", Kind::Boolean, 1, &MarkSingles, kTrue},
    {"[e1]", Kind::Long, 1, &ID3v2WriteMode, kZero, codeRange(0, 2)},
    {"[e2]", Kind::Long, 1, &ID3v2Version, kThree, codeRange(3, 4)},
    {"[e3]", Kind::Boolean, 1, &ClearID3v2, kFalse},
    {"[e4]", Kind::Boolean, 1, &UnicodeTags, kFalse},
    {"[e5]", Kind::Long, 1, &ID3v1WriteMode, kZero, codeRange(0, 2)},
    {"[e6]", Kind::Boolean, 1, &UpdateReadOnly, kTrue},
    {"[e7]", Kind::Long, 4, FileNaming.Items.data(), kFileItems, kFileItemCodes},
    {"[e8]", Kind::Long, 1, &FileNaming.Mode, kOne, kNamingModes},
    {"[e9]", Kind::String, 1, &FileNaming.Pattern, kFilePattern},
    {"[e10]", Kind::Boolean, 1, &FileNaming.SkipEmpty, kTrue},
    {"[f1]", Kind::Long, 1, &FolderNaming.Mode, kTwo, codeRange(0, 3)},
    {"[f2]", Kind::Long, 4, FolderNaming.Items.data(), kFolderItems, kFolderItemCodes},
    {"[f3]", Kind::String, 1, &FolderNaming.BaseFolder, kEmpty},
    {"[f4]", Kind::String, 1, &FolderNaming.Pattern, kFolderPattern},
    {"[f5]", Kind::Boolean, 1, &FolderNaming.CopyFiles, kFalse},
    {"[g1]", Kind::Boolean, 9, VisibleColumns.data(), kVisibleColumns},
    {"[g2]", Kind::Boolean, 1, &AutoSizeColumns, kFalse},
    {"[g3]", Kind::Long, 11, ColumnOrder.data(), kColumnOrder, codeRange(0, 10)},
    {"[g4]", Kind::Boolean, 1, &PreviewAfterAdd, kTrue},
    {"[g5]", Kind::Boolean, 1, &PreviewBeforeTag, kTrue},
    {"[h1]", Kind::Long, 1, &ConnectionMode, kZero, codes({-1, 0, 1, 3})},
    {"[h2]", Kind::String, 1, &ProxyServer, kEmpty},
    {"[h3]", Kind::String, 1, &ProxyPort, kEmpty},
    {"[h4]", Kind::String, 1, &ProxyUser, kEmpty},
    {"[h5]", Kind::String, 1, &ProxyPassword, kEmpty, 0, false, true},
    {"[h6]", Kind::String, 1, &Freedb2Server, kFreedb2Server},
    {"[h7]", Kind::String, 1, &Freedb2Path, kFreedb2Path},
    {"[h8]", Kind::Boolean, 1, &AutoSelectAlbum, kTrue},
    {"[h9]", Kind::Boolean, 1, &AutoOnlineLookup, kTrue},
    {"[h10]", Kind::Long, 1, &AutoOnlineSource, kZero, codeRange(0, 2)},
    {"[h11]", Kind::Boolean, 1, &ConfirmAutoLookup, kTrue},
    {"[i1]", Kind::Boolean, 1, &DuplicateMode, kTrue},
    {"[i2]", Kind::String, 1, &DuplicateFolder, kEmpty},
    {"[j1]", Kind::Boolean, 1, &FirstStart, kTrue, 0, true},
    {"[k1]", Kind::Boolean, 1, &UseVANaming, kTrue},
    {"[k2]", Kind::Long, 1, &VAFolderMode, kTwo, codeRange(2, 3)},
    {"[k3]", Kind::Long, 3, VAFolderItems.data(), kVAFolderItems, codes({-1, 1, 4, 5, 6})},
    {"[k4]", Kind::String, 1, &VAFolderPattern, kVAFolderPattern},
    {"[l1]", Kind::Long, 4, VAFileNaming.Items.data(), kVAFileItems, kFileItemCodes},
    {"[l2]", Kind::Long, 1, &VAFileNaming.Mode, kOne, kNamingModes},
    {"[l3]", Kind::String, 1, &VAFileNaming.Pattern, kVAFilePattern},
    {"[l4]", Kind::Boolean, 1, &VAFileNaming.SkipEmpty, kTrue},
};

const QList<ReplacePair> &defaultReplaceList()
{
    static const QList<ReplacePair> list = {
        {QStringLiteral("%20"), QStringLiteral(" ")},
        {QString(QChar(0x00B4)), QStringLiteral("'")},
        {QStringLiteral("`"), QStringLiteral("'")},
        {QStringLiteral("{"), QStringLiteral("(")},
        {QStringLiteral("["), QStringLiteral("(")},
        {QStringLiteral("]"), QStringLiteral(")")},
        {QStringLiteral("}"), QStringLiteral(")")},
    };
    return list;
}

const QList<NoiseWord> &defaultNoiseWords()
{
    static const QList<NoiseWord> list = {
        {QStringLiteral("track"), 0},      {QStringLiteral("title"), 1},
        {QStringLiteral("unknown"), 0},    {QStringLiteral("artist"), 0},
        {QStringLiteral("various"), 0},    {QStringLiteral("varios"), 0},
        {QStringLiteral("volume"), 1},     {QStringLiteral("album"), 1},
        {QStringLiteral("unbekannt"), 1},  {QStringLiteral("titel"), 1},
        {QStringLiteral("mp3"), 7},        {QStringLiteral("untitled"), 1},
        {QStringLiteral("interpret"), 0},  {QStringLiteral("kbit"), 7},
        {QStringLiteral("kbps"), 7},       {QStringLiteral("disc"), 0},
        {QStringLiteral("bonus"), 1},      {QStringLiteral("single"), 0},
        {QStringLiteral("maxi"), 0},       {QStringLiteral("promo"), 0},
        {QStringLiteral("vol"), 5},        {QStringLiteral("va"), 0},
        {QStringLiteral("sampler"), 0},    {QStringLiteral("compilation"), 1},
        {QStringLiteral("fullstereo"), 1}, {QStringLiteral("albendreams"), 7},
        {QStringLiteral("nbd"), 0},        {QStringLiteral("download"), 7},
        {QStringLiteral("http"), 0},
    };
    return list;
}

void setDefault(const Setting &s, int i)
{
    switch (s.kind) {
    case Kind::Boolean:
        static_cast<bool *>(s.value)[i] = static_cast<const bool *>(s.fallback)[i];
        break;
    case Kind::Long:
        static_cast<int *>(s.value)[i] = static_cast<const int *>(s.fallback)[i];
        break;
    case Kind::String:
        static_cast<QString *>(s.value)[i] =
            QString::fromUtf16(static_cast<const char16_t *const *>(s.fallback)[i]);
        break;
    case Kind::ReplacePairs:
        *static_cast<QList<ReplacePair> *>(s.value) = defaultReplaceList();
        break;
    }
}

const Setting *findSetting(const QString &key)
{
    for (const Setting &s : kSettings) {
        if (key == QLatin1StringView(s.key))
            return &s;
    }
    return nullptr;
}

// Whether the next item is a key the program knows, without reading it.
bool atKnownKey(textitems::Reader &in)
{
    const qsizetype at = in.position();
    QString key;
    bool closed = false;
    const bool known = in.readString(key, &closed) && closed && findSetting(key);
    in.seek(at);
    return known;
}

// Reads a text value whole.
bool readText(textitems::Reader &in, QString &value)
{
    bool closed = false;
    return in.readString(value, &closed) && closed;
}

// A text that reads like one of our keys is the user's text when a key follows the setting's
// texts, as every saved setting is followed by the next; otherwise it is no value but the
// next setting itself, and the value before it was left out.
bool textsAreValues(textitems::Reader &in, std::initializer_list<const QString *> texts)
{
    for (const QString *text : texts) {
        if (findSetting(*text))
            return atKnownKey(in);
    }
    return true;
}

// Reads one value of the setting into element i; false when the item is missing, of the
// wrong type, cut or a code the program does not know.  The element then has its default:
// whatever an earlier item of the file set, a bad item leaves nothing of its own behind.
bool readValue(textitems::Reader &in, const Setting &s, int i)
{
    bool ok = false;
    switch (s.kind) {
    case Kind::Boolean:
        ok = in.readBoolean(static_cast<bool *>(s.value)[i]);
        break;
    case Kind::Long: {
        int v = 0;
        ok = in.readLong(v) && (s.allowed == 0 || (v >= -1 && v <= 30 && (s.allowed & (1u << (v + 1)))));
        if (ok)
            static_cast<int *>(s.value)[i] = v;
        break;
    }
    case Kind::String: {
        QString v;
        ok = readText(in, v) && textsAreValues(in, {&v});
        if (ok)
            static_cast<QString *>(s.value)[i] = v;
        break;
    }
    case Kind::ReplacePairs: {
        ReplacePair pair;
        // A pair without a Find text would match everywhere; it is not kept.
        ok = readText(in, pair.Find) && readText(in, pair.Replace) && !pair.Find.isEmpty()
             && textsAreValues(in, {&pair.Find, &pair.Replace});
        if (ok)
            static_cast<QList<ReplacePair> *>(s.value)->append(pair);
        return ok;
    }
    }
    if (!ok)
        setDefault(s, i);
    return ok;
}

void writeValue(textitems::Writer &out, const Setting &s, int i)
{
    switch (s.kind) {
    case Kind::Boolean:
        out.writeBoolean(s.alwaysFalse ? false : static_cast<const bool *>(s.value)[i]);
        break;
    case Kind::Long:
        out.writeLong(static_cast<const int *>(s.value)[i]);
        break;
    case Kind::String:
        out.writeString(s.secret ? QString() : static_cast<const QString *>(s.value)[i]);
        break;
    case Kind::ReplacePairs:
        break;
    }
}

} // namespace

void setSecretStore(SecretStore *store)
{
    g_secretStore = store;
}

void SetDefaultOptions()
{
    for (const Setting &s : kSettings) {
        for (int i = 0; i < s.count; ++i)
            setDefault(s, i);
    }
    NoiseWords = defaultNoiseWords();
}

OptionsLoad LoadOptions()
{
    return LoadOptionsFrom(paths::configFile(QStringLiteral("options.dat")));
}

bool SaveOptions()
{
    if (!paths::ensureConfigFolder())
        return false;
    return SaveOptionsTo(paths::configFile(QStringLiteral("options.dat")));
}

namespace {

// A damaged file that could not be set aside: no save of this run may replace it.
QString g_keepInPlace;

// A value that failed to read is passed over, unless it is the next key itself (the value
// was left out): that key then starts the next setting, as it would have.
void passOverBadValue(textitems::Reader &in, qsizetype valueAt)
{
    in.seek(valueAt);
    if (!atKnownKey(in)) {
        QString dropped;
        in.readString(dropped);
    }
}

// Only a ColumnOrder that places each column once, with the two fixed columns first, can be
// drawn and edited; any other falls back to the default as a whole.
bool isColumnOrder(const std::array<int, 11> &order)
{
    std::array<bool, 11> seen{};
    for (int position : order) {
        if (position < 0 || position > 10 || seen[size_t(position)])
            return false;
        seen[size_t(position)] = true;
    }
    return order[0] == 0 && order[1] == 1;
}

// Reads the items over the settings; false when any item was not taken whole.
bool readItems(textitems::Reader &in, bool &anyTaken)
{
    bool whole = true;
    while (!in.atEnd()) {
        QString key;
        bool closed = false;
        in.readString(key, &closed);
        const Setting *s = closed ? findSetting(key) : nullptr;
        if (!s) {
            // Unknown keys and stray items are passed over item by item.
            whole = false;
            continue;
        }
        int index = 0;
        if (s->count > 1) {
            const qsizetype indexAt = in.position();
            if (!in.readLong(index)) {
                passOverBadValue(in, indexAt);
                whole = false;
                continue;
            }
            if (index < 0 || index >= s->count) {
                passOverBadValue(in, in.position());
                whole = false;
                continue;
            }
        }
        const qsizetype valueAt = in.position();
        if (readValue(in, *s, index)) {
            anyTaken = true;
        } else {
            passOverBadValue(in, valueAt);
            whole = false;
        }
    }
    if (!isColumnOrder(ColumnOrder)) {
        for (int i = 0; i < 11; ++i)
            ColumnOrder[size_t(i)] = i;
        whole = false;
    }
    return whole;
}

} // namespace

OptionsLoad LoadOptionsFrom(const QString &path)
{
    SetDefaultOptions();
    g_keepInPlace.clear();
    OptionsLoad result;
    // lstat: a link or anything else under the name is a file the user had there.
    result.existed = fileops::fileOps().exists(path);
    if (result.existed) {
        QByteArray bytes;
        const bool intact = textitems::readLines(path, bytes);

        textitems::Reader in(bytes);
        // With a file, the replacement list is the file's pairs only.
        ReplaceList.clear();
        bool anyTaken = false;
        const bool whole = readItems(in, anyTaken);
        // A file that gave no setting at all (empty, binary, another program's) is no list of
        // the user's: the defaults stand, the replacement list's included.
        if (!anyTaken)
            ReplaceList = defaultReplaceList();
        result.damaged = !intact || !whole || !anyTaken;
        // The wizard is for a start without settings; a file written by hand without [j1]
        // still holds the user's settings.
        FirstStart = false;
    }
    if (result.damaged) {
        result.setAsideAs = textitems::setAside(path);
        if (result.setAsideAs.isEmpty())
            g_keepInPlace = path;
    }
    // A password in the file (written by an older version) is used this once and moves to
    // the secret store at the next save; otherwise the store holds it.  Without a proxy user
    // no password is ever sent, so the store (which may ask to be unlocked) is left alone.
    if (ProxyPassword.isEmpty() && !ProxyUser.isEmpty() && g_secretStore) {
        QString stored;
        if (g_secretStore->readPassword(stored))
            ProxyPassword = stored;
    }
    return result;
}

bool OptionsSaveHeldBack()
{
    return !g_keepInPlace.isEmpty() && g_keepInPlace == paths::configFile(QStringLiteral("options.dat"));
}

bool SaveOptionsTo(const QString &path)
{
    if (!g_keepInPlace.isEmpty() && path == g_keepInPlace)
        return false;
    textitems::Writer out;
    for (const Setting &s : kSettings) {
        if (s.kind == Kind::ReplacePairs) {
            for (const ReplacePair &pair : std::as_const(ReplaceList)) {
                out.writeString(QString::fromLatin1(s.key));
                out.writeString(pair.Find);
                out.writeString(pair.Replace);
            }
            continue;
        }
        for (int i = 0; i < s.count; ++i) {
            out.writeString(QString::fromLatin1(s.key));
            if (s.count > 1)
                out.writeLong(i);
            writeValue(out, s, i);
        }
    }
    if (g_secretStore)
        g_secretStore->writePassword(ProxyPassword);
    return textitems::saveFile(path, out.bytes());
}

namespace {
// Code that reads a setting before start-up ran (tests, tools) sees the defaults, not zeros.
const bool g_defaultsSet = (SetDefaultOptions(), true);
} // namespace
