/*
 * Checks the language table loader against files built by an outside script and by the speechenc
 * tool, the decoder of single texts, and the names of lookup sources. Fixtures reach
 * LoadLanguageFileFrom only as files on disk. The loads here start from a cleared global
 * LangTable, because entries left by an earlier load or assignment would change GetLangText
 * results and the table size. The last test scans the source folders for GetLangText calls with
 * literal numbers and checks each triple against the built speech.dat.
 */
#include "core/langtable.h"

#include "tests/support/tempdir.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Builds a fixture through Python's cp1252 codec (see speechfixture.py) and loads it.
bool loadFixture(const TempDir &dir, const QString &spec)
{
    // The script reads the spec on standard input and writes the encoded file to this path, which
    // the loader then reads.
    const QString out = dir.file("speech.dat");
    QProcess py;
    py.start("/usr/bin/python3",
             {QStringLiteral(VERBENO_SOURCE_DIR "/tests/core/speechfixture.py"), out});
    // The spec goes in as UTF-8 so the script gets the non-ASCII characters whole; closing the
    // write channel next gives the script its end of input.
    py.write(spec.toUtf8());
    py.closeWriteChannel();
    // EXPECT rather than ASSERT, as this helper returns a bool; a failed script still leads to a
    // load attempt, and its standard error is printed.
    EXPECT_TRUE(py.waitForFinished(30000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().constData();
    // Cleared so that results reflect only this file; the check that nothing after a fault was
    // loaded depends on this.
    LangTable.clear();
    return LoadLanguageFileFrom(out);
}

QString encoderPath()
{
    return QStringLiteral(VERBENO_BIN_DIR "/../tools/speechenc");
}

} // namespace

// The spec has six lines starting with E and two starting with R; the table ends up with six
// entries, so the R lines add nothing while the repeated triple 1 0 0 is stored a second time.
TEST(LangTable, LoadsFixturesOfAnIndependentEncoder)
{
    TempDir dir;
    ASSERT_TRUE(loadFixture(dir, "E 1 0 0 Open\n"
                                 "E 1 0 1 Grüße, 5 € – „ok“ þ\n"
                                 "R \n"
                                 "R    \n"
                                 "E 2 7 3  inner  blanks kept \n"
                                 "E 9 9 9 \n"
                                 "E 1 0 0 second of a pair\n"
                                 "E -1 0 12 negative section\n"));
    // "Open" rather than "second of a pair": when a triple is stored twice, the lookup returns the
    // first one loaded.
    EXPECT_EQ(GetLangText(1, 0, 0), "Open");
    EXPECT_EQ(GetLangText(1, 0, 1), QString::fromUtf8("Grüße, 5 € – „ok“ þ"));
    // Only the one blank after the third number is used up as a separator; the second leading
    // blank and the trailing blank stay in the text.
    EXPECT_EQ(GetLangText(2, 7, 3), " inner  blanks kept ");
    // A stored empty text and a triple that was never stored (4 4 4 below) both come back as "".
    EXPECT_EQ(GetLangText(9, 9, 9), "");
    EXPECT_EQ(GetLangText(-1, 0, 12), "negative section");
    EXPECT_EQ(GetLangText(4, 4, 4), "");
    EXPECT_EQ(LangTable.size(), 6);
}

TEST(LangTable, LoadFailures)
{
    struct Case {
        const char *name;
        const char *spec;
        bool loads;
    };
    // The two checksum cases differ from the expected value by one in each direction, and both
    // fail. A non-numeric first line is read as 0: it passes with an empty text and fails once the
    // text "x" is present. A file holding only its checksum line loads.
    const Case cases[] = {
        {"checksum one less", "sum auto-1\nE 1 0 0 abc\nE 1 0 1 de\n", false},
        {"checksum one more", "sum 6\nE 1 0 0 abc\nE 1 0 1 de\n", false},
        {"first line not numeric counts as 0", "sum abc\nE 1 0 0 \n", true},
        {"first line not numeric with texts", "sum abc\nE 1 0 0 x\n", false},
        {"three numbers without the third blank", "E 1 0 0 abc\nR 1 0 1\n", false},
        {"two blanks only", "R 1 0\n", false},
        {"section not a number", "E 1 0 0 abc\nR a 0 1 xyz\n", false},
        {"two blanks between fields", "R 1  0 1 x\n", false},
        {"a stored character of code 0", "E 1 0 0 abc\nX 3120302031200061\n", false},
        {"only the checksum line", "sum 0\n", true},
    };
    // Each case gets a fresh folder and, through loadFixture, a cleared table.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        EXPECT_EQ(loadFixture(dir, c.spec), c.loads);
    }

    // Entries before the fault stay.
    TempDir dir;
    // The fault is on the second line: the load returns false, the entry before it stays, and the
    // entry after it is never read.
    EXPECT_FALSE(loadFixture(dir, "E 1 0 0 abc\nR a 0 1 xyz\nE 1 0 2 later\n"));
    EXPECT_EQ(GetLangText(1, 0, 0), "abc");
    EXPECT_EQ(GetLangText(1, 0, 2), "");

    LangTable.clear();
    // A missing file and a zero-byte file both fail, unlike a file with only "sum 0", which loads.
    EXPECT_FALSE(LoadLanguageFileFrom(dir.file("missing.dat")));
    ASSERT_TRUE(writeFile(dir.file("empty.dat"), ""));
    EXPECT_FALSE(LoadLanguageFileFrom(dir.file("empty.dat")));
}

TEST(LangTable, DecodeAndSourceNames)
{
    bool ok = false;
    // The expected "abc" fits reading "dcb" back to front with each code one lower. The
    // single-character case below shows the same step down by one.
    EXPECT_EQ(DecodeLangText(u"dcb", &ok), "abc");
    EXPECT_TRUE(ok);
    // A character of code 0 makes decoding fail: the result is empty and ok is false.
    EXPECT_EQ(DecodeLangText(QString(QChar(0)) + "b", &ok), "");
    EXPECT_FALSE(ok);
    // U+20AC is 0x80 in the code page, so it decodes to 0x7F.
    EXPECT_EQ(DecodeLangText(QString(QChar(0x20AC)), &ok), QString(QChar(0x7F)));

    // Five texts in section 18, group 3, indexes 0 to 4.
    LangTable = {{18, 3, 0, "v2"}, {18, 3, 1, "v1"}, {18, 3, 2, "file"},
                 {18, 3, 3, "db"}, {18, 3, 4, "folder"}};
    // Each single-bit source flag picks its own index, and the mapping is not in index order: 8
    // gives index 4 and 16 gives index 3. A value of two bits, such as 3, or 0 gives "".
    EXPECT_EQ(GetLookupSourceName(1), "v2");
    EXPECT_EQ(GetLookupSourceName(2), "v1");
    EXPECT_EQ(GetLookupSourceName(4), "file");
    EXPECT_EQ(GetLookupSourceName(8), "folder");
    EXPECT_EQ(GetLookupSourceName(16), "db");
    EXPECT_EQ(GetLookupSourceName(3), "");
    EXPECT_EQ(GetLookupSourceName(0), "");
}

TEST(SpeechEncoder, RoundTripThroughTheLoader)
{
    TempDir dir;
    // A comment line, an empty line, a CRLF line end and a text of only its separator blank all go
    // through the encoder.
    const QString a = QString::fromUtf8("# comment\n"
                                        "\n"
                                        "1 2 3 Hello world\r\n"
                                        "1 2 4 Ärger über Öl – €5 ½\n"
                                        "1 2 5 \n"
                                        "2 0 0  two  blanks \n");
    ASSERT_TRUE(writeFile(dir.file("a.txt"), a.toUtf8()));
    ASSERT_TRUE(writeFile(dir.file("b.txt"), "30 1 1 from b\n"));
    QProcess enc;
    enc.start(encoderPath(), {dir.file("speech.dat"), dir.file("a.txt"), dir.file("b.txt")});
    ASSERT_TRUE(enc.waitForFinished(30000));
    ASSERT_EQ(enc.exitCode(), 0) << enc.readAllStandardError().constData();

    const QByteArray dat = testsupport::readFile(dir.file("speech.dat"));
    // The output starts with a numeric first line, then the first source entry, with CRLF line
    // ends.
    EXPECT_TRUE(dat.startsWith("50\r\n1 2 3 ")) << dat.left(20).constData();
    // Every line feed belongs to a CRLF pair.
    EXPECT_EQ(dat.count("\n"), dat.count("\r\n"));

    LangTable.clear();
    ASSERT_TRUE(LoadLanguageFileFrom(dir.file("speech.dat")));
    EXPECT_EQ(GetLangText(1, 2, 3), "Hello world");
    EXPECT_EQ(GetLangText(1, 2, 4), QString::fromUtf8("Ärger über Öl – €5 ½"));
    EXPECT_EQ(GetLangText(1, 2, 5), "");
    // As in the fixture test, only the separator blank is used up; the text's own leading and
    // trailing blanks survive.
    EXPECT_EQ(GetLangText(2, 0, 0), " two  blanks ");
    EXPECT_EQ(GetLangText(30, 1, 1), "from b");
}

TEST(SpeechEncoder, RefusesWhatItCannotStore)
{
    struct Case {
        const char *name;
        const char *source;
        const char *message; // expected in the error, after "file:line: "
    };
    const Case cases[] = {
        {"not in the code page", "1 0 0 ok\n1 0 1 arrow \xE2\x86\x92 here\n", ":2: "},
        {"a tab would become a line end", "\n\n1 0 0 a\tb\n", ":3: "},
        {"y with diaeresis has no successor", "1 0 0 \xC3\xBF\n", ":1: "},
        {"no text field", "1 0 0\n", ":1: "},
        {"not numbers", "a b c text\n", ":1: "},
        {"a triple given twice", "1 0 0 a\n1 0 0 b\n", ":2: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(writeFile(dir.file("src.txt"), c.source));
        QProcess enc;
        enc.start(encoderPath(), {dir.file("speech.dat"), dir.file("src.txt")});
        ASSERT_TRUE(enc.waitForFinished(30000));
        EXPECT_NE(enc.exitCode(), 0);
        const QString err = QString::fromUtf8(enc.readAllStandardError());
        EXPECT_TRUE(err.contains(dir.file("src.txt") + c.message)) << err.toStdString();
        // A refused source leaves no output file behind.
        EXPECT_FALSE(QFile::exists(dir.file("speech.dat")));
    }
}

// Every text the code asks for with literal numbers is in the built speech.dat.
TEST(SpeechEncoder, EveryTextTheCodeAsksForExists)
{
    LangTable.clear();
    ASSERT_TRUE(LoadLanguageFileFrom(QStringLiteral(VERBENO_BIN_DIR "/speech.dat")));
    QSet<QString> present;
    for (const LangEntry &e : std::as_const(LangTable))
        present.insert(QStringLiteral("%1/%2/%3").arg(e.Section).arg(e.Group).arg(e.Index));

    // Only calls whose three arguments are integer literals match; calls that pass variables are
    // not checked here.
    static const QRegularExpression call(
        QStringLiteral(R"(GetLangText\s*\(\s*(-?\d+)\s*,\s*(-?\d+)\s*,\s*(-?\d+)\s*\))"));
    QStringList missing;
    int calls = 0;
    for (const char *folder : {"core", "grid", "batch", "lookup", "ui", "options", "platform"}) {
        QDirIterator it(QStringLiteral(VERBENO_SOURCE_DIR "/") + folder,
                        {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QString src = QString::fromUtf8(f.readAll());
            for (auto m = call.globalMatch(src); m.hasNext();) {
                const auto hit = m.next();
                ++calls;
                // Built in the same "section/group/index" form as the set above, so that a text
                // that is present matches.
                const QString triple = hit.captured(1) + u'/' + hit.captured(2) + u'/' + hit.captured(3);
                if (!present.contains(triple))
                    missing << triple + u' ' + QDir(VERBENO_SOURCE_DIR).relativeFilePath(path);
            }
        }
    }
    // Guards against a scan that found no calls at all, such as one pointed at the wrong source
    // folder, and so passed without checking anything.
    EXPECT_GT(calls, 0);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}
