#include "core/settings.h"

#include "core/textitems.h"
#include "platform/paths.h"

#include <QFile>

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

// Reads one value of the setting into element i; false when the item is missing or of the
// wrong type, which ends the reading of the file.
bool readValue(textitems::Reader &in, const Setting &s, int i)
{
    switch (s.kind) {
    case Kind::Boolean:
        return in.readBoolean(static_cast<bool *>(s.value)[i]);
    case Kind::Long: {
        int v = 0;
        if (!in.readLong(v))
            return false;
        const bool known = s.allowed == 0 || (v >= -1 && v <= 30 && (s.allowed & (1u << (v + 1))));
        if (known)
            static_cast<int *>(s.value)[i] = v;
        else
            setDefault(s, i);
        return true;
    }
    case Kind::String:
        return in.readString(static_cast<QString *>(s.value)[i]);
    case Kind::ReplacePairs: {
        ReplacePair pair;
        if (!in.readString(pair.Find) || !in.readString(pair.Replace))
            return false;
        // A pair without a Find text would match everywhere; it is not kept.
        if (!pair.Find.isEmpty())
            static_cast<QList<ReplacePair> *>(s.value)->append(pair);
        return true;
    }
    }
    return false;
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

const Setting *findSetting(const QString &key)
{
    for (const Setting &s : kSettings) {
        if (key == QLatin1StringView(s.key))
            return &s;
    }
    return nullptr;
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

void LoadOptions()
{
    LoadOptionsFrom(paths::configFile(QStringLiteral("options.dat")));
}

bool SaveOptions()
{
    if (!paths::ensureConfigFolder())
        return false;
    return SaveOptionsTo(paths::configFile(QStringLiteral("options.dat")));
}

void LoadOptionsFrom(const QString &path)
{
    SetDefaultOptions();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        textitems::Reader in(file.readAll());
        file.close();
        // With a file, the replacement list is the file's pairs only.
        ReplaceList.clear();
        while (!in.atEnd()) {
            QString key;
            if (!in.readString(key))
                break;
            const Setting *s = findSetting(key);
            if (!s)
                continue; // unknown keys are passed over item by item
            if (s->count == 1) {
                if (!readValue(in, *s, 0))
                    break;
                continue;
            }
            int index = 0;
            if (!in.readLong(index))
                break;
            if (index >= 0 && index < s->count) {
                if (!readValue(in, *s, index))
                    break;
            } else {
                QString dropped;
                if (!in.readString(dropped))
                    break;
            }
        }
    }
    // A password in the file (written by an older version) is used this once and moves to
    // the secret store at the next save; otherwise the store holds it.  Without a proxy user
    // no password is ever sent, so the store (which may ask to be unlocked) is left alone.
    if (ProxyPassword.isEmpty() && !ProxyUser.isEmpty() && g_secretStore) {
        QString stored;
        if (g_secretStore->readPassword(stored))
            ProxyPassword = stored;
    }
}

bool SaveOptionsTo(const QString &path)
{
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
