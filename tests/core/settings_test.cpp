#include "core/settings.h"

#include "platform/ansi.h"
#include "tests/support/tempdir.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Every setting as text, so that two states compare in one go and a failure names the key.
QStringList snapshot()
{
    QStringList s;
    auto b = [](bool v) { return v ? QStringLiteral("T") : QStringLiteral("F"); };
    auto n = [](int v) { return QString::number(v); };
    s << "a1=" + b(NameFormat.TrimSpaces) << "a2=" + n(NameFormat.ArtistStyle)
      << "a3=" + n(NameFormat.BracketMode) << "a4=" + n(TrackNumberForm)
      << "b1=" + b(UseReplaceList);
    for (const ReplacePair &p : ReplaceList)
        s << "b2=" + p.Find + "|" + p.Replace;
    s << "c1=" + n(CaseRule.FirstLetter) << "c2=" + n(CaseRule.OtherLetters)
      << "c3=" + b(CaseRule.EveryWord) << "d1=" + b(UseInternalDB) << "d3=" + b(MarkSingles)
      << "e1=" + n(ID3v2WriteMode) << "e2=" + n(ID3v2Version) << "e3=" + b(ClearID3v2)
      << "e4=" + b(UnicodeTags) << "e5=" + n(ID3v1WriteMode) << "e6=" + b(UpdateReadOnly);
    for (int v : FileNaming.Items)
        s << "e7=" + n(v);
    s << "e8=" + n(FileNaming.Mode) << "e9=" + FileNaming.Pattern
      << "e10=" + b(FileNaming.SkipEmpty) << "f1=" + n(FolderNaming.Mode);
    for (int v : FolderNaming.Items)
        s << "f2=" + n(v);
    s << "f3=" + FolderNaming.BaseFolder << "f4=" + FolderNaming.Pattern
      << "f5=" + b(FolderNaming.CopyFiles);
    for (bool v : VisibleColumns)
        s << "g1=" + b(v);
    s << "g2=" + b(AutoSizeColumns);
    for (int v : ColumnOrder)
        s << "g3=" + n(v);
    s << "g4=" + b(PreviewAfterAdd) << "g5=" + b(PreviewBeforeTag) << "h1=" + n(ConnectionMode)
      << "h2=" + ProxyServer << "h3=" + ProxyPort << "h4=" + ProxyUser << "h5=" + ProxyPassword
      << "h6=" + Freedb2Server << "h7=" + Freedb2Path << "h8=" + b(AutoSelectAlbum)
      << "h9=" + b(AutoOnlineLookup) << "h10=" + n(AutoOnlineSource)
      << "h11=" + b(ConfirmAutoLookup) << "i1=" + b(DuplicateMode) << "i2=" + DuplicateFolder
      << "j1=" + b(FirstStart) << "k1=" + b(UseVANaming) << "k2=" + n(VAFolderMode);
    for (int v : VAFolderItems)
        s << "k3=" + n(v);
    s << "k4=" + VAFolderPattern;
    for (int v : VAFileNaming.Items)
        s << "l1=" + n(v);
    s << "l2=" + n(VAFileNaming.Mode) << "l3=" + VAFileNaming.Pattern
      << "l4=" + b(VAFileNaming.SkipEmpty);
    return s;
}

// Sets every setting away from its default (ProxyPassword stays: it never reaches the file).
void setEverythingElse()
{
    NameFormat = {false, 1, 2};
    TrackNumberForm = -1;
    UseReplaceList = false;
    ReplaceList = {{"ä", "ae"}, {"x\"y", "z"}, {"Straße", ""}};
    CaseRule = {2, 0, false};
    UseInternalDB = false;
    MarkSingles = false;
    ID3v2WriteMode = 2;
    ID3v2Version = 4;
    ClearID3v2 = true;
    UnicodeTags = true;
    ID3v1WriteMode = 1;
    UpdateReadOnly = false;
    FileNaming = {2, {6, 5, 4, -1}, "%3 – %1", false};
    FolderNaming = {3, {6, 4, -1, 0}, "%5/%1", "/home/jörg/Musik \"neu\"/", true};
    VisibleColumns = {true, true, false, false, false, false, false, true, false};
    AutoSizeColumns = true;
    ColumnOrder = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    PreviewAfterAdd = false;
    PreviewBeforeTag = false;
    ConnectionMode = 3;
    ProxyServer = "proxy.example";
    ProxyPort = "8080 ";
    ProxyUser = "zoë";
    Freedb2Server = "cddb.example";
    Freedb2Path = "/cgi-bin/cddb.cgi";
    AutoSelectAlbum = false;
    AutoOnlineLookup = false;
    AutoOnlineSource = 2;
    ConfirmAutoLookup = false;
    DuplicateMode = false;
    DuplicateFolder = "/srv/dupes/";
    UseVANaming = false;
    VAFolderMode = 3;
    VAFolderItems = {6, 4, 1};
    VAFolderPattern = "VA\\%1";
    VAFileNaming = {0, {-1, 6, 5, 4}, "%7", false};
}

QStringList keysOf(const QByteArray &file)
{
    QStringList keys;
    for (const QByteArray &line : file.split('\n')) {
        const QByteArray l = line.trimmed();
        if (l.startsWith("\"[") && l.endsWith("]\""))
            keys << QString::fromLatin1(l.mid(1, l.size() - 2));
    }
    return keys;
}

QByteArray crlf(const char *lines)
{
    return QByteArray(lines).replace("\n", "\r\n");
}

class FakeStore : public SecretStore
{
public:
    bool readPassword(QString &value) override
    {
        if (!available)
            return false;
        value = stored;
        return true;
    }
    bool writePassword(const QString &value) override
    {
        ++writes;
        if (!available)
            return false;
        stored = value;
        return true;
    }
    bool available = true;
    QString stored;
    int writes = 0;
};

struct StoreGuard {
    explicit StoreGuard(SecretStore *s) { setSecretStore(s); }
    ~StoreGuard() { setSecretStore(nullptr); }
};

} // namespace

TEST(Settings, DefaultsAndTheFixedTables)
{
    ProxyPassword = "x";
    SetDefaultOptions();
    EXPECT_TRUE(NameFormat.TrimSpaces);
    EXPECT_EQ(CaseRule.OtherLetters, 1);
    EXPECT_EQ(ID3v2Version, 3);
    EXPECT_EQ(FileNaming.Items, (std::array<int, 4>{0, 1, 3, 2}));
    EXPECT_EQ(FileNaming.Pattern, "%1 - %2 - %4 - %3");
    EXPECT_EQ(FolderNaming.Items, (std::array<int, 4>{0, 1, 5, -1}));
    EXPECT_EQ(FolderNaming.Pattern, "%1/%2/%4");
    EXPECT_EQ(VAFolderPattern, "%1/%3");
    EXPECT_EQ(VAFileNaming.Items, (std::array<int, 4>{1, 3, 0, 2}));
    EXPECT_EQ(VisibleColumns,
              (std::array<bool, 9>{false, false, true, true, true, true, true, false, true}));
    EXPECT_EQ(ColumnOrder[10], 10);
    EXPECT_EQ(Freedb2Path, "/~cddb/cddb.cgi");
    EXPECT_FALSE(Freedb2Server.isEmpty());
    EXPECT_TRUE(ProxyPassword.isEmpty());
    EXPECT_TRUE(FirstStart);
    EXPECT_TRUE(UseInternalDB);

    const QList<ReplacePair> pairs = {{"%20", " "}, {QString(QChar(0xB4)), "'"}, {"`", "'"},
                                      {"{", "("},   {"[", "("}, {"]", ")"}, {"}", ")"}};
    EXPECT_EQ(ReplaceList, pairs);
    ASSERT_EQ(NoiseWords.size(), 29);
    EXPECT_EQ(NoiseWords[0].Word, "track");
    EXPECT_EQ(NoiseWords[10].Contexts, 7);
    EXPECT_EQ(NoiseWords[20].Word, "vol");
    EXPECT_EQ(NoiseWords[20].Contexts, 5);
    EXPECT_EQ(NoiseWords[28].Word, "http");
}

TEST(Settings, MissingFileGivesEveryDefault)
{
    TempDir dir;
    SetDefaultOptions();
    const QStringList defaults = snapshot();
    setEverythingElse();
    LoadOptionsFrom(dir.file("options.dat"));
    EXPECT_EQ(snapshot(), defaults);
    EXPECT_TRUE(FirstStart);
    EXPECT_FALSE(QFileInfo::exists(dir.file("options.dat")));
}

TEST(Settings, SaveThenLoadGivesEverySettingBack)
{
    TempDir dir;
    setEverythingElse();
    FirstStart = false; // [j1] is always written False
    const QStringList before = snapshot();
    ASSERT_TRUE(SaveOptionsTo(dir.file("options.dat")));
    SetDefaultOptions();
    LoadOptionsFrom(dir.file("options.dat"));
    EXPECT_EQ(snapshot(), before);

    // Defaults round-trip too, the replacement list in its order.
    SetDefaultOptions();
    FirstStart = false;
    const QStringList defaults = snapshot();
    ASSERT_TRUE(SaveOptionsTo(dir.file("options.dat")));
    setEverythingElse();
    LoadOptionsFrom(dir.file("options.dat"));
    EXPECT_EQ(snapshot(), defaults);
}

TEST(Settings, FileFormatAndWriteOrder)
{
    TempDir dir;
    SetDefaultOptions();
    ReplaceList = {{"a", "b"}, {"ö", "oe"}};
    FolderNaming.BaseFolder = "/mnt/Müsik/";
    ProxyPassword = "hunter2";
    ASSERT_TRUE(SaveOptionsTo(dir.file("options.dat")));
    const QByteArray file = readFile(dir.file("options.dat"));

    QStringList expected = {"[a1]", "[a2]", "[a3]", "[a4]", "[b1]", "[b2]", "[b2]", "[c1]",
                            "[c2]", "[c3]", "[d1]", "[d3]", "[e1]", "[e2]", "[e3]", "[e4]",
                            "[e5]", "[e6]"};
    expected << QStringList(4, "[e7]") << "[e8]" << "[e9]" << "[e10]" << "[f1]"
             << QStringList(4, "[f2]") << "[f3]" << "[f4]" << "[f5]" << QStringList(9, "[g1]")
             << "[g2]" << QStringList(11, "[g3]") << "[g4]" << "[g5]" << "[h1]" << "[h2]"
             << "[h3]" << "[h4]" << "[h5]" << "[h6]" << "[h7]" << "[h8]" << "[h9]" << "[h10]"
             << "[h11]" << "[i1]" << "[i2]" << "[j1]" << "[k1]" << "[k2]"
             << QStringList(3, "[k3]") << "[k4]" << QStringList(4, "[l1]") << "[l2]" << "[l3]"
             << "[l4]";
    EXPECT_EQ(keysOf(file), expected);

    // CR LF after every item, none without it; UTF-8.
    EXPECT_TRUE(file.endsWith("\r\n"));
    EXPECT_EQ(file.count("\n"), file.count("\r\n"));
    EXPECT_TRUE(file.contains(crlf("\"[a1]\"\n#TRUE#\n\"[a2]\"\n0\n")));
    EXPECT_TRUE(file.contains(crlf("\"[b2]\"\n\"a\"\n\"b\"\n\"[b2]\"\n\"ö\"\n\"oe\"\n")));
    EXPECT_TRUE(file.contains(crlf("\"[e7]\"\n0\n0\n\"[e7]\"\n1\n1\n")));
    EXPECT_TRUE(file.contains(crlf("\"[f2]\"\n3\n-1\n")));
    EXPECT_TRUE(file.contains("\"/mnt/Müsik/\"\r\n"));
    // The wizard shows only at a start without the file; the password never lies in it.
    EXPECT_TRUE(file.contains(crlf("\"[j1]\"\n#FALSE#\n")));
    EXPECT_TRUE(file.contains(crlf("\"[h5]\"\n\"\"\n")));
    EXPECT_FALSE(file.contains("hunter2"));
    EXPECT_EQ(QFileInfo(dir.file("options.dat")).permissions() & 0x0077, 0);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.file("options.dat")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // An empty list writes no [b2] at all.
    ReplaceList.clear();
    ASSERT_TRUE(SaveOptionsTo(dir.file("options.dat")));
    EXPECT_FALSE(readFile(dir.file("options.dat")).contains("[b2]"));
}

TEST(Settings, ReadingRules)
{
    struct Case {
        const char *name;
        const char *file;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"no [b2] empties the list", "\"[a2]\"\n1\n",
         [] {
             EXPECT_TRUE(ReplaceList.isEmpty());
             EXPECT_EQ(NameFormat.ArtistStyle, 1);
         }},
        {"only [a1]", "\"[a1]\"\n#FALSE#\n",
         [] {
             EXPECT_FALSE(NameFormat.TrimSpaces);
             EXPECT_TRUE(ReplaceList.isEmpty());
             EXPECT_EQ(FileNaming.Pattern, "%1 - %2 - %4 - %3");
             EXPECT_TRUE(FirstStart);
         }},
        {"array index range", "\"[g1]\"\n9\n#TRUE#\n\"[g1]\"\n-1\n#TRUE#\n\"[g1]\"\n8\n#FALSE#\n\"[g1]\"\n0\n#TRUE#\n",
         [] {
             EXPECT_EQ(VisibleColumns,
                       (std::array<bool, 9>{true, false, true, true, true, true, true, false, false}));
         }},
        {"[e7] index 4 drops its value only", "\"[e7]\"\n4\n6\n\"[e8]\"\n2\n",
         [] {
             EXPECT_EQ(FileNaming.Items, (std::array<int, 4>{0, 1, 3, 2}));
             EXPECT_EQ(FileNaming.Mode, 2);
         }},
        {"text for a Long stops the reading", "\"[a2]\"\n1\n\"[a3]\"\nabc\n\"[a4]\"\n1\n",
         [] {
             EXPECT_EQ(NameFormat.ArtistStyle, 1);
             EXPECT_EQ(NameFormat.BracketMode, 0);
             EXPECT_EQ(TrackNumberForm, 0);
         }},
        {"truncated after a key", "\"[a2]\"\n1\n\"[a3]\"",
         [] {
             EXPECT_EQ(NameFormat.ArtistStyle, 1);
             EXPECT_EQ(NameFormat.BracketMode, 0);
         }},
        {"truncated pair", "\"[b2]\"\n\"x\"\n\"y\"\n\"[b2]\"\n\"a\"\n",
         [] { EXPECT_EQ(ReplaceList, (QList<ReplacePair>{{"x", "y"}})); }},
        {"a Boolean that is no Boolean stops", "\"[c3]\"\n\"yes\"\n\"[c1]\"\n2\n",
         [] {
             EXPECT_TRUE(CaseRule.EveryWord);
             EXPECT_EQ(CaseRule.FirstLetter, 0);
         }},
        {"unknown keys are passed over item by item", "\"[zz]\"\n\"[a2]\"\n1\n\"[d2]\"\n#TRUE#\n\"[c1]\"\n2\n",
         [] {
             EXPECT_EQ(NameFormat.ArtistStyle, 1);
             EXPECT_EQ(CaseRule.FirstLetter, 2);
         }},
        {"codes out of range fall back to the default",
         "\"[h1]\"\n2\n\"[e2]\"\n5\n\"[k2]\"\n0\n\"[f2]\"\n0\n3\n\"[g3]\"\n4\n11\n\"[a3]\"\n-1\n\"[e7]\"\n1\n-1\n\"[c2]\"\n99999\n",
         [] {
             EXPECT_EQ(ConnectionMode, 0);
             EXPECT_EQ(ID3v2Version, 3);
             EXPECT_EQ(VAFolderMode, 2);
             EXPECT_EQ(FolderNaming.Items[0], 0);
             EXPECT_EQ(ColumnOrder[4], 4);
             EXPECT_EQ(NameFormat.BracketMode, -1);
             EXPECT_EQ(FileNaming.Items[1], -1);
             EXPECT_EQ(CaseRule.OtherLetters, 1);
         }},
        {"a number too big for a Long stops", "\"[a2]\"\n1\n\"[a3]\"\n99999999999\n\"[a4]\"\n1\n",
         [] {
             EXPECT_EQ(NameFormat.ArtistStyle, 1);
             EXPECT_EQ(TrackNumberForm, 0);
         }},
        {"an empty Find is dropped", "\"[b2]\"\n\"\"\n\"x\"\n\"[b2]\"\n\"a\"\n\"\"\n",
         [] { EXPECT_EQ(ReplaceList, (QList<ReplacePair>{{"a", ""}})); }},
        {"a quote inside a String does not shift the reader",
         "\"[e9]\"\n\"%1 \"live\" %2\"\n\"[f3]\"\n\"/a\"b/\"\n\"[e8]\"\n2\n",
         [] {
             EXPECT_EQ(FileNaming.Pattern, "%1 \"live\" %2");
             EXPECT_EQ(FolderNaming.BaseFolder, "/a\"b/");
             EXPECT_EQ(FileNaming.Mode, 2);
         }},
        {"LF alone, blanks around numbers, Booleans in other spellings",
         "\"[a2]\"\n 1 \n\"[c3]\"\nFalse\n\"[d1]\"\n0\n\"[e3]\"\n#true#\n",
         [] {
             EXPECT_EQ(NameFormat.ArtistStyle, 1);
             EXPECT_FALSE(CaseRule.EveryWord);
             EXPECT_FALSE(UseInternalDB);
             EXPECT_TRUE(ClearID3v2);
         }},
        {"[j1] is read", "\"[j1]\"\n#FALSE#\n", [] { EXPECT_FALSE(FirstStart); }},
        {"garbage bytes", "\x01\x02\xff\xfe\"[\n\n\n\"\"\n#\n",
         [] { EXPECT_TRUE(NameFormat.TrimSpaces); }},
    };
    TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(dir.file("options.dat"), crlf(c.file)));
        setEverythingElse();
        LoadOptionsFrom(dir.file("options.dat"));
        c.check();
        // Whatever the file held, the rest are defaults.
        EXPECT_EQ(NoiseWords.size(), 29);
    }
}

TEST(Settings, EncodingOfTheFile)
{
    TempDir dir;
    // UTF-8, as we write it.
    ASSERT_TRUE(writeFile(dir.file("a.dat"), "\"[f3]\"\r\n\"/Musik/Björk – ÄÖÜ/\"\r\n"));
    LoadOptionsFrom(dir.file("a.dat"));
    EXPECT_EQ(FolderNaming.BaseFolder, QString::fromUtf8("/Musik/Björk – ÄÖÜ/"));

    // Not valid UTF-8: an older file in the ANSI code page.
    QByteArray ansiFile = "\"[f3]\"\r\n\"";
    ansiFile += ansi::encode(QString::fromUtf8("/Musik/Björk – ÄÖÜ/"));
    ansiFile += "\"\r\n\"[e8]\"\r\n2\r\n";
    ASSERT_TRUE(writeFile(dir.file("b.dat"), ansiFile));
    LoadOptionsFrom(dir.file("b.dat"));
    EXPECT_EQ(FolderNaming.BaseFolder, QString::fromUtf8("/Musik/Björk – ÄÖÜ/"));
    EXPECT_EQ(FileNaming.Mode, 2);
}

TEST(Settings, FailedSaveKeepsTheOldFile)
{
    TempDir dir;
    const QString path = dir.file("options.dat");
    SetDefaultOptions();
    ASSERT_TRUE(SaveOptionsTo(path));
    const QByteArray old = readFile(path);

    // A file-size limit makes every write past 200 bytes fail, even for root.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    setEverythingElse();
    const bool ok = SaveOptionsTo(path);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"options.dat"});
    EXPECT_EQ(NameFormat.ArtistStyle, 1); // memory unchanged

    // A folder that cannot exist.
    ASSERT_TRUE(writeFile(dir.file("plain"), "x"));
    EXPECT_FALSE(SaveOptionsTo(dir.file("plain/options.dat")));
}

TEST(Settings, ProxyPasswordGoesToTheSecretStore)
{
    TempDir dir;
    const QString path = dir.file("options.dat");
    FakeStore store;
    {
        StoreGuard guard(&store);
        SetDefaultOptions();
        ProxyUser = "me";
        ProxyPassword = "p\"ä ss";
        ASSERT_TRUE(SaveOptionsTo(path));
        EXPECT_EQ(store.stored, "p\"ä ss");
        EXPECT_FALSE(readFile(path).contains("ss"));
        ProxyPassword.clear();
        LoadOptionsFrom(path);
        EXPECT_EQ(ProxyPassword, "p\"ä ss");

        // No proxy user: the password is never sent, and the store is not asked.
        ASSERT_TRUE(writeFile(path, crlf("\"[h4]\"\n\"\"\n")));
        LoadOptionsFrom(path);
        EXPECT_EQ(ProxyPassword, "");

        // An older file with the password in it: used, and moved to the store at the next save.
        ASSERT_TRUE(writeFile(path, crlf("\"[h5]\"\n\"old\"\n")));
        LoadOptionsFrom(path);
        EXPECT_EQ(ProxyPassword, "old");
        ASSERT_TRUE(SaveOptionsTo(path));
        EXPECT_EQ(store.stored, "old");
        EXPECT_TRUE(readFile(path).contains(crlf("\"[h5]\"\n\"\"\n")));

        // No store available: the password lives for this session only.
        store.available = false;
        store.stored.clear();
        ProxyUser = "me";
        ProxyPassword = "session";
        ASSERT_TRUE(SaveOptionsTo(path));
        EXPECT_EQ(ProxyPassword, "session");
        EXPECT_FALSE(readFile(path).contains("session"));
        LoadOptionsFrom(path);
        EXPECT_EQ(ProxyPassword, "");
    }
    // Without any store the same holds.
    ProxyPassword = "mem";
    ASSERT_TRUE(SaveOptionsTo(path));
    EXPECT_FALSE(readFile(path).contains("mem"));
}
