// Various-artists and compilation flags decided per folder over newly added files.
#include "core/files/compilations.h"
#include "core/files/filelist.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "tests/support/tagtools.h"

#include <gtest/gtest.h>

namespace {

class RecordingJob : public core::JobContext
{
public:
    explicit RecordingJob(int abortAfter = -1) : core::JobContext(&m_abort), m_abortAfter(abortAfter) {}
    QList<int> bar3;
    QStringList status;
    void setStatus(const QString &text) override { status << text; }

protected:
    void showProgress(core::ProgressBar bar, int percent, const QString &) override
    {
        if (bar != core::ProgressBar::AddBar3)
            return;
        bar3 << percent;
        if (bar3.size() == m_abortAfter)
            abort();
    }

private:
    bool m_abort = false;
    int m_abortAfter;
};

struct Compilations : ::testing::Test
{
    void SetUp() override
    {
        SetDefaultOptions();
        ResetFileList();
    }
    void TearDown() override { ResetFileList(); }

    // Adds n files to a folder; artist(i) and album(i) give the result values.
    static void addFolder(const QString &folder, int n, const std::function<QString(int)> &artist,
                          const std::function<QString(int)> &album, bool va = false, bool comp = false)
    {
        for (int i = 0; i < n; ++i) {
            clsMP3File &f = AppendFileObject(QStringLiteral("/music/%1/%2.mp3").arg(folder).arg(i));
            f.SetParsedTagItem(TagItem::Artist, artist(i));
            f.SetParsedTagItem(TagItem::Album, album(i));
            f.bVA_Album = va;
            f.bCompilation = comp;
        }
    }
    static QString flags()
    {
        QString s;
        for (qint32 j = 0; j < FileCount; ++j)
            s += QString::number(int(FileList[size_t(j)]->bVA_Album) + 2 * int(FileList[size_t(j)]->bCompilation));
        return s;
    }
};

const auto same = [](const QString &text) { return [text](int) { return text; }; };
const auto numbered = [](const QString &text, int modulo) {
    return [text, modulo](int i) { return text + QString::number(i % modulo); };
};

TEST_F(Compilations, FolderSizes)
{
    struct Case
    {
        const char *what;
        int n;
        int artists;      // distinct artists over one album
        bool va, comp;    // flags every file starts with
        char want;        // '0' none, '1' VA, '2' compilation, '3' both, on every file
    } cases[] = {
        {"3 files lose both flags", 3, 1, true, true, '0'},
        {"4 files keep them", 4, 1, true, true, '3'},
        {"10 files, one album, 3 artists", 10, 3, false, false, '1'},
        {"one artist: nothing set", 10, 1, false, false, '0'},
        {"40 files, 4 artists", 40, 4, false, false, '1'},
        {"40 files, 3 artists: fewer than 40 \\ 10", 40, 3, false, false, '0'},
        {"41 files, many artists: too many files", 41, 20, false, false, '0'},
        {"45 files, many artists", 45, 20, false, false, '0'},
        {"50 files keep their flags", 50, 1, true, true, '3'},
        {"51 files lose both flags", 51, 1, true, true, '0'},
        {"60 files lose both flags", 60, 30, true, true, '0'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ResetFileList();
        addFolder("a", c.n, numbered("Person ", c.artists), same("Record"), c.va, c.comp);
        RecordingJob job;
        DetectCompilations(0, FileCount - 1, job);
        EXPECT_EQ(flags(), QString(c.n, QChar(c.want)));
    }
}

TEST_F(Compilations, HalfTheFolderDecides)
{
    // 12 files, 5 of them VA: fewer than half, cleared.
    addFolder("a", 5, numbered("Person ", 1), same("Record"), true, false);
    addFolder("a", 7, numbered("Person ", 1), same("Record"));
    RecordingJob job;
    DetectCompilations(0, FileCount - 1, job);
    EXPECT_EQ(flags(), QString(12, u'0'));

    // The same with two artists on the one album: set again on all 12.
    ResetFileList();
    addFolder("a", 5, same("Person A"), same("Record"), true, false);
    addFolder("a", 7, same("Person B"), same("Record"));
    DetectCompilations(0, FileCount - 1, job);
    EXPECT_EQ(flags(), QString(12, u'1'));

    // 6 of 12 compilations keep their flag (nothing is set on the others); 5 of 12 do not.
    ResetFileList();
    addFolder("a", 6, same("Person A"), same("Record"), false, true);
    addFolder("a", 6, same("Person A"), same("Record"));
    DetectCompilations(0, FileCount - 1, job);
    EXPECT_EQ(flags(), "222222000000");
    ResetFileList();
    addFolder("a", 5, same("Person A"), same("Record"), false, true);
    addFolder("a", 7, same("Person A"), same("Record"));
    DetectCompilations(0, FileCount - 1, job);
    EXPECT_EQ(flags(), QString(12, u'0'));
}

TEST_F(Compilations, CompilationArtistsThatDiffer)
{
    struct Case
    {
        QString second;
        QString want;
    } cases[] = {
        {"ABBA ", "2222"},   // the same artist: stays a plain compilation
        {"Queen", "3333"},   // another artist: every compilation file becomes VA
    };
    for (const Case &c : cases) {
        ResetFileList();
        addFolder("a", 1, same("Abba"), same("Hits"), false, true);
        addFolder("a", 3, same(c.second), same("Hits"), false, true);
        RecordingJob job;
        DetectCompilations(0, FileCount - 1, job);
        EXPECT_EQ(flags(), c.want) << c.second.toStdString();
    }
}

TEST_F(Compilations, OnlyTheNewFilesAndAProgressOverThem)
{
    addFolder("old", 3, same("X"), same("Y"), true, true);
    addFolder("new", 4, numbered("Person ", 4), same("Record"), true, false);
    RecordingJob job;
    DetectCompilations(3, 6, job);
    EXPECT_EQ(flags(), "3331111");
    EXPECT_EQ(job.bar3, QList<int>({25, 50, 75, 100}));
    ASSERT_EQ(job.status.size(), 4);
    EXPECT_EQ(job.status[0], GetLangText(17, 0, 0) + " 1 " + GetLangText(17, 0, 1) + " 4\r\n/music/new/0.mp3");
}

TEST_F(Compilations, CancelChangesNoFlag)
{
    addFolder("a", 3, same("X"), same("Y"), true, true);          // would be cleared
    addFolder("b", 10, numbered("Person ", 5), same("Record"));   // would be set
    const QString before = flags();
    RecordingJob job(5);
    DetectCompilations(0, FileCount - 1, job);
    EXPECT_TRUE(job.aborted());
    EXPECT_EQ(job.bar3.size(), 5);
    EXPECT_EQ(flags(), before);
}

TEST_F(Compilations, FoldersAndAlbumsApart)
{
    // Two albums in one folder of 10: each judged alone for the artist rule.
    addFolder("a", 5, numbered("Person ", 2), same("First Record"));
    addFolder("a", 5, same("Solo"), same("Second Record"));
    addFolder("b", 2, same("Solo"), same("First Record"), true, true);
    RecordingJob job;
    DetectCompilations(0, FileCount - 1, job);
    EXPECT_EQ(flags(), "111110000000");
}

TEST_F(Compilations, FoldersTakenInTurnAroundTheSizeLimit)
{
    // Files of two folders in turn: "a" stays within 40 files and its one album by several
    // artists is found; "b" passes 40 halfway through its album, which is not.
    for (const int bFiles : {40, 41, 60}) {
        SCOPED_TRACE(bFiles);
        ResetFileList();
        for (int i = 0; i < std::max(40, bFiles); ++i) {
            if (i < 40)
                addFolder("a", 1, same(QStringLiteral("Person %1").arg(i % 5)), same("Record"));
            if (i < bFiles)
                addFolder("b", 1, same(QStringLiteral("Singer %1").arg(i % 9)), same("Album"));
        }
        RecordingJob job;
        DetectCompilations(0, FileCount - 1, job);
        for (qint32 j = 0; j < FileCount; ++j) {
            const bool inA = FileList[size_t(j)]->srcFile.startsWith("/music/a/");
            EXPECT_EQ(FileList[size_t(j)]->bVA_Album, inA || bFiles <= 40) << j;
        }
    }
}

} // namespace
