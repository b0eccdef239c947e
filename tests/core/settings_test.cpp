/*
 * Tests for the settings file, which holds every global setting. snapshot() renders all settings
 * as key-tagged text so two states compare in one go, and setEverythingElse() moves every setting
 * off its default so a load that skips a setting shows up. Most tests save with SaveOptionsTo,
 * reset or scramble memory, load with LoadOptionsFrom and compare snapshots. The damaged-file
 * tests split a saved file into one group of lines per snapshot entry, spoil or cut it, predict
 * the result with expectedLoad() and check the set-aside copy and the save that follows. The
 * settings are globals shared by every test, so each test sets the state it relies on before use.
 */
#include "core/settings.h"

#include "platform/ansi.h"
#include "tests/support/faultyfileops.h"
#include "tests/support/fifounblocker.h"
#include "tests/support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Every setting as text, so that two states compare in one go and a failure names the key.
QStringList snapshot()
{
    // Each entry starts with the key the file uses, so a mismatch in EXPECT_EQ names the setting
    // that differs.
    QStringList s;
    auto b = [](bool v) { return v ? QStringLiteral("T") : QStringLiteral("F"); };
    auto n = [](int v) { return QString::number(v); };
    s << "a1=" + b(NameFormat.TrimSpaces) << "a2=" + n(NameFormat.ArtistStyle)
      << "a3=" + n(NameFormat.BracketMode) << "a4=" + n(TrackNumberForm)
      << "b1=" + b(UseReplaceList);
    // One entry per pair, in list order, so a list of another length or order gives a different
    // snapshot.
    for (const ReplacePair &p : ReplaceList)
        s << "b2=" + p.Find + "|" + p.Replace;
    s << "c1=" + n(CaseRule.FirstLetter) << "c2=" + n(CaseRule.OtherLetters)
      << "c3=" + b(CaseRule.EveryWord) << "d1=" + b(UseInternalDB) << "d3=" + b(MarkSingles)
      << "e1=" + n(ID3v2WriteMode) << "e2=" + n(ID3v2Version) << "e3=" + b(ClearID3v2)
      << "e4=" + b(UnicodeTags) << "e5=" + n(ID3v1WriteMode) << "e6=" + b(UpdateReadOnly);
    // Arrays give one entry per element, all under the same key; expectedLoad() tells them apart
    // by how often the key has been seen so far.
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
    // h5 is included although the password is never written to the file; setEverythingElse()
    // clears it, so a round trip without a secret store still compares equal.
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
    // The entries come in the same order as the items SaveOptionsTo writes, which groupsOf() and
    // DamagedSettings rely on.
    return s;
}

// Sets every setting away from its default; ProxyPassword is empty, as it never reaches the
// file and an earlier test may have left one.
void setEverythingElse()
{
    ProxyPassword.clear();
    NameFormat = {false, 1, 2};
    TrackNumberForm = -1;
    UseReplaceList = false;
    // A non-ASCII letter, a quote inside a text and an empty Replace, so quoting and encoding are
    // both exercised.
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
    // A -1 among the items and an en dash in the pattern, a character outside ASCII.
    FileNaming = {2, {6, 5, 4, -1}, "%3 – %1", false};
    // The folder holds a non-ASCII letter, a blank and two quotes.
    FolderNaming = {3, {6, 4, -1, 0}, "%5/%1", "/home/jörg/Musik \"neu\"/", true};
    VisibleColumns = {true, true, false, false, false, false, false, true, false};
    AutoSizeColumns = true;
    // 0 and 1 stay first and the rest is a permutation of 2 to 10: the only kind of order the
    // loader keeps (see the ReadingRules cases).
    ColumnOrder = {0, 1, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    PreviewAfterAdd = false;
    PreviewBeforeTag = false;
    ConnectionMode = 3;
    ProxyServer = "proxy.example";
    // The trailing blank checks that a text value keeps its blanks across a round trip.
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

// Collects the key lines of a saved file with their quotes dropped: the line "[a1]" plus CR is
// trimmed to "[a1]" in quotes, and mid(1, size - 2) leaves [a1].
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

// Turns LF line ends into CR LF, the line ends SaveOptionsTo writes, both for fixtures and for
// expected byte strings.
QByteArray crlf(const char *lines)
{
    return QByteArray(lines).replace("\n", "\r\n");
}

// In-memory SecretStore: when available is false both calls fail, and writes counts every write
// call, including those that fail.
class FakeStore : public SecretStore
{
public:
    bool readPassword(QString &value) override
    {
        // An unavailable store leaves value untouched.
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

// Installs a store for its scope and installs nullptr on destruction, so later tests run without a
// store even if an assertion leaves the test early.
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
    // QList comparison is ordered, so the order of the pairs is part of the defaults.
    EXPECT_EQ(ReplaceList, pairs);
    // ASSERT, since the indexed checks below would read past the end of a shorter table.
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
    // Every setting moved away first, so a load that left any of them alone would differ from the
    // defaults.
    setEverythingElse();
    LoadOptionsFrom(dir.file("options.dat"));
    EXPECT_EQ(snapshot(), defaults);
    EXPECT_TRUE(FirstStart);
    // Loading never creates the file.
    EXPECT_FALSE(QFileInfo::exists(dir.file("options.dat")));
}

TEST(Settings, SaveThenLoadGivesEverySettingBack)
{
    TempDir dir;
    setEverythingElse();
    FirstStart = false; // [j1] is always written False
    const QStringList before = snapshot();
    ASSERT_TRUE(SaveOptionsTo(dir.file("options.dat")));
    // Reset between save and load, so every value compared afterwards can only have come from the
    // file.
    SetDefaultOptions();
    LoadOptionsFrom(dir.file("options.dat"));
    EXPECT_EQ(snapshot(), before);

    // Defaults round-trip too, the replacement list in its order.
    SetDefaultOptions();
    FirstStart = false;
    const QStringList defaults = snapshot();
    ASSERT_TRUE(SaveOptionsTo(dir.file("options.dat")));
    // Scrambled before loading the defaults, so each default value must actually be read from the
    // file rather than left over in memory.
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

    // One key per array element: e7 and f2 four times, g1 nine, g3 eleven, k3 three, l1 four; b2
    // once per replacement pair.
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
    // Every LF belongs to a CR LF.
    EXPECT_EQ(file.count("\n"), file.count("\r\n"));
    // Booleans are written as #TRUE# or #FALSE#, numbers bare, texts in double quotes.
    EXPECT_TRUE(file.contains(crlf("\"[a1]\"\n#TRUE#\n\"[a2]\"\n0\n")));
    EXPECT_TRUE(file.contains(crlf("\"[b2]\"\n\"a\"\n\"b\"\n\"[b2]\"\n\"ö\"\n\"oe\"\n")));
    // An array element is key, index and value: e7 index 0 value 0, then index 1 value 1, the
    // first two default FileNaming.Items.
    EXPECT_TRUE(file.contains(crlf("\"[e7]\"\n0\n0\n\"[e7]\"\n1\n1\n")));
    // Index 3 of FolderNaming.Items holds -1 by default, written as a bare negative number.
    EXPECT_TRUE(file.contains(crlf("\"[f2]\"\n3\n-1\n")));
    // The folder is written as UTF-8 bytes.
    EXPECT_TRUE(file.contains("\"/mnt/Müsik/\"\r\n"));
    // The wizard shows only at a start without the file; the password never lies in it.
    EXPECT_TRUE(file.contains(crlf("\"[j1]\"\n#FALSE#\n")));
    EXPECT_TRUE(file.contains(crlf("\"[h5]\"\n\"\"\n")));
    EXPECT_FALSE(file.contains("hunter2"));
    // In Qt's permission flags 0x0077 covers the group and other bits, so only the owner may read
    // or write.
    EXPECT_EQ(QFileInfo(dir.file("options.dat")).permissions() & 0x0077, 0);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.file("options.dat")).constData(), &st), 0);
    // The same rule checked on the raw mode: 0600, owner read and write only.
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
        {"only [a1]: a file written by hand, so no first start", "\"[a1]\"\n#FALSE#\n",
         [] {
             EXPECT_FALSE(NameFormat.TrimSpaces);
             EXPECT_TRUE(ReplaceList.isEmpty());
             EXPECT_EQ(FileNaming.Pattern, "%1 - %2 - %4 - %3");
             EXPECT_FALSE(FirstStart);
         }},
        {"array index range", "\"[g1]\"\n9\n#TRUE#\n\"[g1]\"\n-1\n#TRUE#\n\"[g1]\"\n8\n#FALSE#\n\"[g1]\"\n0\n#TRUE#\n",
         [] {
             // Index 9 and -1 lie outside the nine columns and are dropped; index 8 becomes false
             // and index 0 true, and the rest keep their defaults.
             EXPECT_EQ(VisibleColumns,
                       (std::array<bool, 9>{true, false, true, true, true, true, true, false, false}));
         }},
        {"[e7] index 4 drops its value only", "\"[e7]\"\n4\n6\n\"[e8]\"\n2\n",
         [] {
             // Index 4 is outside the four items, so only the value 6 is lost; the [e8] that
             // follows is still read.
             EXPECT_EQ(FileNaming.Items, (std::array<int, 4>{0, 1, 3, 2}));
             EXPECT_EQ(FileNaming.Mode, 2);
         }},
        {"text for a Long falls back alone", "\"[a2]\"\n1\n\"[a3]\"\nabc\n\"[a4]\"\n1\n",
         [] {
             EXPECT_EQ(NameFormat.ArtistStyle, 1);
             EXPECT_EQ(NameFormat.BracketMode, 0);
             EXPECT_EQ(TrackNumberForm, 1);
         }},
        {"a value left out: the next key is read as a key", "\"[a3]\"\n\"[a4]\"\n1\n\"[e7]\"\n\"[a2]\"\n1\n",
         [] {
             // [a3] has no value, so the line [a4] is read as the next key and gets 1; [e7] has no
             // index, so [a2] is read as a key too.
             EXPECT_EQ(NameFormat.BracketMode, 0);
             EXPECT_EQ(TrackNumberForm, 1);
             EXPECT_EQ(NameFormat.ArtistStyle, 1);
         }},
        {"a text value left out: the next key is no value", "\"[f3]\"\n\"[f4]\"\n\"%1\"\n\"[b2]\"\n\"[a1]\"\n#FALSE#\n",
         [] {
             // [f3] gets no value because the next line is a key; [b2] has no pair, and the [a1]
             // that follows is still read.
             EXPECT_EQ(FolderNaming.BaseFolder, "");
             EXPECT_EQ(FolderNaming.Pattern, "%1");
             EXPECT_TRUE(ReplaceList.isEmpty());
             EXPECT_FALSE(NameFormat.TrimSpaces);
         }},
        {"a String cut inside its quotes is not taken", "\"[f3]\"\n\"/home/us\n\"[e8]\"\n2\n",
         [] {
             // A quote with no closing quote on its line is not a String; the reader goes on with
             // [e8].
             EXPECT_EQ(FolderNaming.BaseFolder, "");
             EXPECT_EQ(FileNaming.Mode, 2);
         }},
        {"the last line without its line end is not taken", "\"[a2]\"\n1\n\"[g3]\"\n10\n1",
         [] {
             // The last line "1" has no line end, so index 10 of the order is not set and keeps
             // 10.
             EXPECT_EQ(NameFormat.ArtistStyle, 1);
             EXPECT_EQ(ColumnOrder[10], 10);
         }},
        {"truncated after a key", "\"[a2]\"\n1\n\"[a3]\"",
         [] {
             EXPECT_EQ(NameFormat.ArtistStyle, 1);
             EXPECT_EQ(NameFormat.BracketMode, 0);
         }},
        {"truncated pair", "\"[b2]\"\n\"x\"\n\"y\"\n\"[b2]\"\n\"a\"\n",
         [] { EXPECT_EQ(ReplaceList, (QList<ReplacePair>{{"x", "y"}})); }},
        {"a Boolean that is no Boolean falls back alone", "\"[c3]\"\n#FALSE#\n\"[c3]\"\n\"yes\"\n\"[c1]\"\n2\n",
         [] {
             // The second [c3] holds no Boolean, so EveryWord goes back to its default, true,
             // replacing the #FALSE# read just before.
             EXPECT_TRUE(CaseRule.EveryWord);
             EXPECT_EQ(CaseRule.FirstLetter, 2);
         }},
        {"unknown keys are passed over item by item", "\"[zz]\"\n\"[a2]\"\n1\n\"[d2]\"\n#TRUE#\n\"[c1]\"\n2\n",
         [] {
             // [zz] has no value and [d2] is no known key, yet the keys after each are still read.
             EXPECT_EQ(NameFormat.ArtistStyle, 1);
             EXPECT_EQ(CaseRule.FirstLetter, 2);
         }},
        {"codes out of range fall back to the default",
         "\"[h1]\"\n2\n\"[e2]\"\n5\n\"[k2]\"\n0\n\"[f2]\"\n0\n3\n\"[g3]\"\n4\n11\n\"[a3]\"\n-1\n\"[e7]\"\n1\n-1\n\"[c2]\"\n99999\n",
         [] {
             // h1 2, e2 5, k2 0, f2 value 3, g3 value 11 and c2 99999 are out of range and fall
             // back; a3 -1 and e7 -1 are in range and kept.
             EXPECT_EQ(ConnectionMode, 0);
             EXPECT_EQ(ID3v2Version, 3);
             EXPECT_EQ(VAFolderMode, 2);
             EXPECT_EQ(FolderNaming.Items[0], 0);
             EXPECT_EQ(ColumnOrder[4], 4);
             EXPECT_EQ(NameFormat.BracketMode, -1);
             EXPECT_EQ(FileNaming.Items[1], -1);
             EXPECT_EQ(CaseRule.OtherLetters, 1);
         }},
        {"a number too big for a Long falls back alone",
         "\"[a2]\"\n1\n\"[a3]\"\n99999999999999999999\n\"[a4]\"\n1\n",
         [] {
             // Twenty digits are beyond the range of a Long, so only [a3] falls back.
             EXPECT_EQ(NameFormat.ArtistStyle, 1);
             EXPECT_EQ(NameFormat.BracketMode, 0);
             EXPECT_EQ(TrackNumberForm, 1);
         }},
        {"a column order that is no permutation falls back whole",
         "\"[g3]\"\n4\n5\n\"[g3]\"\n2\n3\n",
         [] { EXPECT_EQ(ColumnOrder, (std::array<int, 11>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})); }},
        {"a column order that moves a fixed column falls back whole",
         "\"[g3]\"\n0\n2\n\"[g3]\"\n2\n0\n",
         [] { EXPECT_EQ(ColumnOrder, (std::array<int, 11>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})); }},
        {"a permutation of the movable columns is kept", "\"[g3]\"\n2\n3\n\"[g3]\"\n3\n2\n",
         [] { EXPECT_EQ(ColumnOrder, (std::array<int, 11>{0, 1, 3, 2, 4, 5, 6, 7, 8, 9, 10})); }},
        {"an empty Find is dropped", "\"[b2]\"\n\"\"\n\"x\"\n\"[b2]\"\n\"a\"\n\"\"\n",
         [] { EXPECT_EQ(ReplaceList, (QList<ReplacePair>{{"a", ""}})); }},
        {"a quote inside a String does not shift the reader",
         "\"[e9]\"\n\"%1 \"live\" %2\"\n\"[f3]\"\n\"/a\"b/\"\n\"[e8]\"\n2\n",
         [] {
             // Only the outer quotes of the line end the String; inner quotes are kept in the
             // value.
             EXPECT_EQ(FileNaming.Pattern, "%1 \"live\" %2");
             EXPECT_EQ(FolderNaming.BaseFolder, "/a\"b/");
             EXPECT_EQ(FileNaming.Mode, 2);
         }},
        {"LF alone, blanks around numbers, Booleans in other spellings",
         "\"[a2]\"\n 1 \n\"[c3]\"\nFalse\n\"[d1]\"\n0\n\"[e3]\"\n#true#\n",
         [] {
             // A bare LF, blanks around a number, False, 0 and #true# are all read.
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
        // Scrambled before each load, so a setting the file lacks shows whether the load reset it.
        setEverythingElse();
        LoadOptionsFrom(dir.file("options.dat"));
        // Each case's check runs after the load, with the file of that case.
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
    // Bytes in the ANSI code page are not valid UTF-8, and the loader then reads the file in that
    // code page.
    ansiFile += ansi::encode(QString::fromUtf8("/Musik/Björk – ÄÖÜ/"));
    ansiFile += "\"\r\n\"[e8]\"\r\n2\r\n";
    ASSERT_TRUE(writeFile(dir.file("b.dat"), ansiFile));
    LoadOptionsFrom(dir.file("b.dat"));
    EXPECT_EQ(FolderNaming.BaseFolder, QString::fromUtf8("/Musik/Björk – ÄÖÜ/"));
    // The items after the re-encoded text are still read.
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
    // The limit and the handler go back before the checks, so later tests write with the usual
    // limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(readFile(path), old);
    // No temporary or partial file is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"options.dat"});
    EXPECT_EQ(NameFormat.ArtistStyle, 1); // memory unchanged

    // A folder that cannot exist.
    ASSERT_TRUE(writeFile(dir.file("plain"), "x"));
    // The parent path is a regular file, so no folder can be made there.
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
        // A quote, a non-ASCII letter and a blank, to check the store receives the text unchanged.
        ProxyPassword = "p\"ä ss";
        ASSERT_TRUE(SaveOptionsTo(path));
        EXPECT_EQ(store.stored, "p\"ä ss");
        // "ss" would appear in the file if any part of the password were written.
        EXPECT_FALSE(readFile(path).contains("ss"));
        ProxyPassword.clear();
        LoadOptionsFrom(path);
        EXPECT_EQ(ProxyPassword, "p\"ä ss");

        // No proxy user: the password is never sent, and the store is not asked.
        ASSERT_TRUE(writeFile(path, crlf("\"[h4]\"\n\"\"\n")));
        LoadOptionsFrom(path);
        // The store still holds the earlier password, yet the load gives an empty one because no
        // proxy user is set.
        EXPECT_EQ(ProxyPassword, "");

        // An older file with the password in it: used, and moved to the store at the next save.
        ASSERT_TRUE(writeFile(path, crlf("\"[h5]\"\n\"old\"\n")));
        LoadOptionsFrom(path);
        EXPECT_EQ(ProxyPassword, "old");
        ASSERT_TRUE(SaveOptionsTo(path));
        EXPECT_EQ(store.stored, "old");
        // After the save the password is in the store and [h5] is written empty.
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
        // The store is unavailable, so the password read back is empty.
        EXPECT_EQ(ProxyPassword, "");
    }
    // Without any store the same holds.
    ProxyPassword = "mem";
    ASSERT_TRUE(SaveOptionsTo(path));
    EXPECT_FALSE(readFile(path).contains("mem"));
}

namespace {

// The lines of a file as SaveOptionsTo writes it, one group per setting element: key, index
// (arrays and pairs) and value.  The groups come in the order of snapshot()'s entries.
QList<QList<QByteArray>> groupsOf(const QByteArray &file)
{
    // Items of these keys take three lines: key, index and value, or for b2 key, Find and Replace.
    // Each line keeps its CR, because the split is on LF only.
    static const QSet<QByteArray> threeLines = {"\"[b2]\"\r", "\"[e7]\"\r", "\"[f2]\"\r", "\"[g1]\"\r",
                                                "\"[g3]\"\r", "\"[k3]\"\r", "\"[l1]\"\r"};
    QList<QByteArray> lines = file.split('\n');
    // Splitting text that ends in LF leaves one empty piece after it.
    lines.removeLast(); // after the last line end
    QList<QList<QByteArray>> groups;
    for (qsizetype i = 0; i < lines.size();) {
        const qsizetype n = threeLines.contains(lines[i]) ? 3 : 2;
        groups << lines.mid(i, n);
        i += n;
    }
    return groups;
}

// Adds back only the LF; each line still holds its CR, so unchanged groups give back the file byte
// for byte.
QByteArray joined(const QList<QList<QByteArray>> &groups)
{
    QByteArray out;
    for (const QList<QByteArray> &g : groups)
        for (const QByteArray &line : g)
            out += line + '\n';
    return out;
}

QString keyOf(const QString &entry)
{
    // "e7=3" gives "e7="; keeping the '=' keeps "h1=" apart from "h10=".
    return entry.left(entry.indexOf(u'=') + 1);
}

// What a load gives when only the groups marked in taken were read: those values, every other
// element's default, the file's pairs only, no first start, and a column order that is no
// permutation (with the fixed columns first) replaced whole.
QStringList expectedLoad(const QStringList &full, const QStringList &defaults,
                         const QList<bool> &taken, bool *orderReset = nullptr)
{
    QStringList out;
    QHash<QString, int> seen;
    for (qsizetype g = 0; g < full.size(); ++g) {
        const QString key = keyOf(full[g]);
        // Counts from 0 how often this key came before: the third e7 entry has occurrence 2.
        const int occurrence = seen[key]++;
        // Any existing file, even a damaged one, leaves FirstStart false.
        if (key == "j1=") {
            out << "j1=F";
        } else if (taken[g]) {
            out << full[g];
        } else if (key != "b2=") {
            // Finds the default entry with the same key and occurrence: k ends on the (occurrence
            // + 1)-th match. Example: the second e7 entry stops when n reaches 2, with k on the
            // second e7 default.
            int k = -1;
            for (int n = 0; n <= occurrence; ++k)
                n += keyOf(defaults[k + 1]) == key;
            out << defaults[k];
        }
    }
    QList<int> order;
    for (const QString &e : std::as_const(out))
        if (keyOf(e) == "g3=")
            order << e.mid(3).toInt();
    QList<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    // value() gives 0 when the list is short. Example: the first three g3 items read (0, 1, 10)
    // and defaults for the rest (3 to 10) hold 10 twice, so no permutation, and the whole order
    // resets.
    const bool reset = order.value(0) != 0 || order.value(1) != 1
        || sorted != QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    if (orderReset)
        *orderReset = reset;
    if (reset) {
        int i = 0;
        // Resets the order whole, to 0 through 10 in sequence.
        for (QString &e : out)
            if (keyOf(e) == "g3=")
                e = "g3=" + QString::number(i++);
    }
    return out;
}

// Loads bytes as options.dat and checks what a damaged file must give: the expected settings,
// the file kept byte for byte as options.dat.bad and nothing left under the old name; and
// that the save at exit writes back exactly what was loaded.
void expectDamagedLoad(const TempDir &dir, const QByteArray &bytes, const QStringList &expected)
{
    const QString path = dir.file("options.dat");
    ASSERT_TRUE(writeFile(path, bytes));
    // Scrambled first, so any setting the load does not set shows in the snapshot.
    setEverythingElse();
    const OptionsLoad load = LoadOptionsFrom(path);
    EXPECT_TRUE(load.existed);
    EXPECT_TRUE(load.damaged);
    EXPECT_EQ(load.setAsideAs, path + ".bad");
    EXPECT_EQ(readFile(path + ".bad"), bytes);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(snapshot(), expected);

    // The save at exit must write back exactly what was loaded, and that file must load as whole.
    ASSERT_TRUE(SaveOptionsTo(path));
    setEverythingElse();
    const OptionsLoad again = LoadOptionsFrom(path);
    EXPECT_FALSE(again.damaged);
    EXPECT_EQ(snapshot(), expected);
    // Both files go, so the next call sets aside under .bad again rather than .bad.2.
    QFile::remove(path);
    QFile::remove(path + ".bad");
}

// Every setting away from its default, saved: the file the damage is done to.
class DamagedSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both snapshots hold FirstStart false, as every load of an existing file gives.
        SetDefaultOptions();
        FirstStart = false;
        defaults = snapshot();
        setEverythingElse();
        FirstStart = false;
        full = snapshot();
        ASSERT_TRUE(SaveOptionsTo(dir.file("full.dat")));
        whole = readFile(dir.file("full.dat"));
        groups = groupsOf(whole);
        // One group per snapshot entry, which expectedLoad() relies on when it indexes taken by
        // group.
        ASSERT_EQ(groups.size(), full.size());
    }

    TempDir dir;
    QStringList defaults;
    QStringList full;
    QByteArray whole;
    QList<QList<QByteArray>> groups;
};

} // namespace

TEST_F(DamagedSettings, ABadItemAnywhereFallsBackAloneAndTheFileIsSetAside)
{

    // Each line in turn made bad for any type: a text cut before its closing quote.
    for (qsizetype g = 0; g < groups.size(); ++g) {
        for (qsizetype l = 0; l < groups[g].size(); ++l) {
            SCOPED_TRACE(QStringLiteral("%1, line %2 of its item").arg(full[g]).arg(l).toStdString());
            QList<QList<QByteArray>> bad = groups;
            // An unclosed quote with a control byte; the CR stays, so the lines around it are
            // unchanged.
            bad[g][l] = "\"\x01 cut\r";
            QList<bool> taken(full.size(), true);
            taken[g] = false;
            expectDamagedLoad(dir, joined(bad), expectedLoad(full, defaults, taken));
        }
    }
}

TEST_F(DamagedSettings, EmptyBinaryAndCutFilesAreSetAside)
{

    {
        SCOPED_TRACE("empty");
        expectDamagedLoad(dir, QByteArray(), defaults);
    }
    {
        SCOPED_TRACE("binary");
        // A fixed seed gives the same bytes on every run.
        std::mt19937 rng(21);
        QByteArray bytes(4096, Qt::Uninitialized);
        for (char &c : bytes)
            c = char(rng());
        expectDamagedLoad(dir, bytes, defaults);
    }
    // Cut at every byte: the items whose last line end was read are taken.  A cut that falls
    // exactly between two items leaves a file that looks whole; it is read as one, unless the
    // column order it holds is cut short.
    qsizetype groupEnd = 0;
    // The byte offset just past each group's last LF. With [a1] false the first group is the key
    // line (8 bytes) and #FALSE# (9 bytes), so ends[0] is 17.
    QList<qsizetype> ends;
    for (const QList<QByteArray> &g : groups) {
        for (const QByteArray &line : g)
            groupEnd += line.size() + 1;
        ends << groupEnd;
    }
    for (qsizetype cut = 1; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        QList<bool> taken;
        for (qsizetype end : std::as_const(ends))
            taken << (end <= cut);
        // The first item was not read whole, so nothing is taken and every setting is its default.
        if (!taken[0]) {
            expectDamagedLoad(dir, whole.left(cut), defaults);
            continue;
        }
        bool orderReset = false;
        const QStringList expected = expectedLoad(full, defaults, taken, &orderReset);
        // A cut exactly at a group end with a column order still kept looks like a whole file: it
        // is loaded in place and not set aside.
        if (ends.contains(cut) && !orderReset) {
            ASSERT_TRUE(writeFile(dir.file("options.dat"), whole.left(cut)));
            EXPECT_FALSE(LoadOptionsFrom(dir.file("options.dat")).damaged);
            EXPECT_EQ(snapshot(), expected);
        } else {
            expectDamagedLoad(dir, whole.left(cut), expected);
        }
        // Stops at the first failing cut rather than repeating the same failure for thousands of
        // cuts.
        if (HasFailure())
            break;
    }
}

TEST(Settings, ASetAsideFileIsNeverReplaced)
{
    TempDir dir;
    const QString path = dir.file("options.dat");
    ASSERT_TRUE(writeFile(path + ".bad", "older"));
    ASSERT_TRUE(writeFile(path, "\"[a2]\"\r\nx\r\n"));
    OptionsLoad load = LoadOptionsFrom(path);
    // .bad is taken, so the next free name gets a number.
    EXPECT_EQ(load.setAsideAs, path + ".bad.2");
    EXPECT_EQ(readFile(path + ".bad"), "older");
    EXPECT_EQ(readFile(path + ".bad.2"), "\"[a2]\"\r\nx\r\n");

    ASSERT_TRUE(writeFile(path, "\"[a2]\"\r\ny\r\n"));
    EXPECT_EQ(LoadOptionsFrom(path).setAsideAs, path + ".bad.3");

    // Where it cannot be renamed, it stays, and no save of this run replaces it.
    const QByteArray damaged = "\"[a2]\"\r\n1\r\n\"[a3]\"\r\nz\r\n";
    ASSERT_TRUE(writeFile(path, damaged));
    // Rename and link both fail with EACCES, so the damaged file cannot be moved aside.
    testsupport::FaultyFileOps faulty;
    faulty.failFrom(testsupport::FaultyFileOps::Rename, 1, EACCES);
    faulty.failFrom(testsupport::FaultyFileOps::Link, 1, EACCES);
    {
        fileops::ScopedFileOps scope(faulty);
        load = LoadOptionsFrom(path);
    }
    EXPECT_TRUE(load.damaged);
    EXPECT_TRUE(load.setAsideAs.isEmpty());
    // The items the damaged file does hold are still read.
    EXPECT_EQ(NameFormat.ArtistStyle, 1);
    // The save refuses the path that still holds the unmoved damaged file, while another path is
    // written.
    EXPECT_FALSE(SaveOptionsTo(path));
    EXPECT_EQ(readFile(path), damaged);
    EXPECT_TRUE(SaveOptionsTo(dir.file("elsewhere.dat")));

    // A whole file is left where it is.
    ASSERT_TRUE(SaveOptionsTo(dir.file("good.dat")));
    load = LoadOptionsFrom(dir.file("good.dat"));
    EXPECT_TRUE(load.existed);
    EXPECT_FALSE(load.damaged);
    EXPECT_TRUE(load.setAsideAs.isEmpty());
    // After a whole file has been loaded, saving to the old path works again.
    EXPECT_TRUE(SaveOptionsTo(path));
}

// Something under the name that is no regular file: a named pipe (whose open waits until some
// program writes to it), a folder, a link to a pipe or to a device.  It is never read: the
// start goes on at once with every default, as after a damaged file, the thing is set aside
// as it is, and the save at exit writes a regular file in its place.
TEST(Settings, ANameThatHoldsNoRegularFileIsNotReadAndIsSetAside)
{
    struct Case {
        const char *name;
        std::function<bool(const TempDir &, const QString &)> make;
        mode_t setAsideType;  // what options.dat.bad is afterwards (by lstat)
    };
    const Case cases[] = {
        {"a named pipe", [](const TempDir &, const QString &p) { return testsupport::makeFifo(p); },
         S_IFIFO},
        {"a folder", [](const TempDir &, const QString &p) { return QDir().mkdir(p); }, S_IFDIR},
        {"a link to a named pipe",
         [](const TempDir &d, const QString &p) {
             return testsupport::makeFifo(d.file("pipe")) && QFile::link(d.file("pipe"), p);
         },
         S_IFLNK},
        {"a link to a device",
         [](const TempDir &, const QString &p) { return QFile::link("/dev/null", p); }, S_IFLNK},
    };
    // Defaults with FirstStart false, as any existing name leaves it.
    SetDefaultOptions();
    FirstStart = false;
    const QStringList defaults = snapshot();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString path = dir.file("options.dat");
        ASSERT_TRUE(c.make(dir, path));
        setEverythingElse();
        OptionsLoad load;
        {
            // Guards against a load that blocks opening a pipe; fired() tells whether it had to
            // act.
            testsupport::FifoUnblocker unblocker({path, dir.file("pipe")});
            load = LoadOptionsFrom(path);
            EXPECT_FALSE(unblocker.fired()) << "the load waited in open";
        }
        EXPECT_TRUE(load.existed);
        EXPECT_TRUE(load.damaged);
        EXPECT_EQ(snapshot(), defaults);
        EXPECT_EQ(load.setAsideAs, path + ".bad");
        struct stat st {};
        // lstat looks at the link itself, not at what it points to, so the set-aside type is that
        // of the thing first found.
        ASSERT_EQ(::lstat(QFile::encodeName(path + ".bad").constData(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.setAsideType);
        EXPECT_FALSE(QFileInfo::exists(path));

        // The save at exit writes a regular file, which then loads as whole.
        ASSERT_TRUE(SaveOptionsTo(path));
        EXPECT_TRUE(QFileInfo(path).isFile());
        EXPECT_FALSE(LoadOptionsFrom(path).damaged);
    }

    // A link to a regular file (settings kept with the user's other dotfiles) is read as ever.
    TempDir dir;
    ASSERT_TRUE(writeFile(dir.file("kept/options.dat"), "\"[a2]\"\r\n1\r\n"));
    // A link to a regular file is read through and stays a link.
    ASSERT_TRUE(QFile::link(dir.file("kept/options.dat"), dir.file("options.dat")));
    const OptionsLoad load = LoadOptionsFrom(dir.file("options.dat"));
    EXPECT_FALSE(load.damaged);
    EXPECT_EQ(NameFormat.ArtistStyle, 1);
    EXPECT_TRUE(QFileInfo(dir.file("options.dat")).isSymLink());
}

namespace {

// Texts a user may type, paste or have as a folder name, for every text setting.  A line break
// is not among them: every window that edits a setting turns it into a blank at entry.
QList<QString> awkwardTexts()
{
    QList<QString> texts = {
        QString(),
        QStringLiteral("  blanks around  "),
        QStringLiteral("="), QStringLiteral("["), QStringLiteral("]"), QStringLiteral(";"),
        QStringLiteral("\""), QStringLiteral("\"\""), QStringLiteral("\"quoted\""),
        QStringLiteral("a\"b"), QStringLiteral("'"),
        QStringLiteral("cr\rinside"), QStringLiteral("ends in cr\r"),
        QStringLiteral("tab\there"),
        QString::fromUtf16(u"nul\0inside", 10),
        QString::fromUtf8("日本語のアルバム"), QString::fromUtf8("🎵 emoji 🎸"),
        QStringLiteral("/music/../up/"), QStringLiteral("/trailing/"),
        QStringLiteral("#TRUE#"), QStringLiteral("#FALSE#"), QStringLiteral("-1"),
        QStringLiteral("65536"), QStringLiteral("2147483648"),
        // What a key of the file looks like: as a value it is still the user's text.
        QStringLiteral("[a1]"), QStringLiteral("[b2]"), QStringLiteral("[h3]"),
        QStringLiteral("[l4]"), QStringLiteral("[j1]"),
        QString(10000, u'x'),
        QString(100000, QChar(0x97F3)),
    };
    return texts;
}

} // namespace

TEST(Settings, EveryTextSettingReadsBackWhateverItHolds)
{
    TempDir dir;
    const QString path = dir.file("options.dat");
    // Each key with a pointer to the global it names; every awkward text is put into one setting
    // at a time.
    const std::pair<const char *, QString *> textSettings[] = {
        {"e9", &FileNaming.Pattern},   {"f3", &FolderNaming.BaseFolder},
        {"f4", &FolderNaming.Pattern}, {"h2", &ProxyServer},
        {"h3", &ProxyPort},            {"h4", &ProxyUser},
        {"h6", &Freedb2Server},        {"h7", &Freedb2Path},
        {"i2", &DuplicateFolder},      {"k4", &VAFolderPattern},
        {"l3", &VAFileNaming.Pattern},
    };
    const QList<QString> texts = awkwardTexts();
    // Saves, resets, loads and compares, then removes options.dat and any set-aside copies so the
    // next round starts with no file.
    auto expectRoundTrip = [&](const QString &what, const QString &text) {
        FirstStart = false;
        const QStringList before = snapshot();
        ASSERT_TRUE(SaveOptionsTo(path)) << qPrintable(what);
        SetDefaultOptions();
        const OptionsLoad load = LoadOptionsFrom(path);
        EXPECT_FALSE(load.damaged) << qPrintable(what) << " = " << qPrintable(text.left(40));
        EXPECT_TRUE(snapshot() == before) << qPrintable(what) << " = " << qPrintable(text.left(40));
        QFile::remove(path);
        for (const QString &bad : QDir(dir.path()).entryList({"options.dat.bad*"}))
            QFile::remove(dir.file(bad));
    };
    for (const auto &[key, value] : textSettings) {
        for (const QString &text : texts) {
            setEverythingElse();
            *value = text;
            expectRoundTrip(QString::fromLatin1(key), text);
        }
    }
    // The replacement list: either text of a pair (a Find text is never empty).
    for (const QString &text : texts) {
        // An empty Find is dropped on load, so the empty text is only tried as a Replace.
        if (text.isEmpty())
            continue;
        setEverythingElse();
        // The text once as a Find and once as a Replace.
        ReplaceList.append({text, QStringLiteral("r")});
        ReplaceList.append({QStringLiteral("f"), text});
        expectRoundTrip(QStringLiteral("b2"), text);
    }
}

TEST(Settings, AFileTooLargeToReadBackIsNotWritten)
{
    TempDir dir;
    const QString path = dir.file("options.dat");
    setEverythingElse();
    FirstStart = false;
    ASSERT_TRUE(SaveOptionsTo(path));
    const QByteArray old = readFile(path);

    // A replacement list of long texts, three bytes a letter, larger than a load reads.
    const QString longText(100000, QChar(0x97F3));
    // Each pair is about 200,000 letters, about 600,000 bytes, so fifteen pairs make about
    // 9,000,000 bytes, more than a load reads.
    for (int i = 0; i < 15; ++i)
        ReplaceList.append({longText + QString::number(i), longText});
    EXPECT_FALSE(SaveOptionsTo(path));
    // The refused save leaves the old file byte for byte.
    EXPECT_TRUE(readFile(path) == old);

    // The file there still loads whole.
    const OptionsLoad load = LoadOptionsFrom(path);
    EXPECT_FALSE(load.damaged);
    // The three pairs of setEverythingElse(), from the file saved before.
    EXPECT_EQ(ReplaceList.size(), 3);
}
