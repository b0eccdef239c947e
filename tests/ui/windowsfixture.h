// The main window as start-up builds it over the program's own file list and jobs, for the
// dialogs it opens: private configuration folder, scripted boxes, default settings, and
// helpers that write MP3 files and add them through the main window's commands.
#pragma once

#include "batch/fileindexes.h"
#include "core/files/filelist.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "grid/apilist.h"
#include "support/id3fixtures.h"
#include "support/scripteddialogs.h"
#include "support/tempdir.h"
#include "ui/frmmain.h"
#include "ui/programfiles.h"
#include "ui/programjobs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>

class ProgramWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.file("config")));
        ASSERT_TRUE(LoadLanguageFileFrom(QStringLiteral(VERBENO_BIN_DIR "/speech.dat")));
        SetDefaultOptions();
        FirstStart = false;
        UseInternalDB = false;
        PreviewAfterAdd = false;
        ResetFileList();
        UpdateFileIndexes();
        m_window = std::make_unique<frmMain>();
        m_window->setFiles(&programFiles());
        m_jobs = std::make_unique<ProgramJobs>(*m_window);
        m_window->LoadMe();
    }
    void TearDown() override
    {
        m_jobs.reset();
        m_window.reset();
        ResetFileList();
        UpdateFileIndexes();
        SetDefaultOptions();
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    // An MP3 file below the test's folder with an ID3v1 tag.
    QString mp3(const QString &relative, const char *artist = "A", const char *title = "T",
                int track = 1)
    {
        const QString path = m_dir.file(relative);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(testsupport::writeFile(
            path, id3fixtures::fakeAudio(4000) + id3fixtures::id3v1(title, artist, track)));
        return path;
    }
    // Adds a folder of the test's folder with its subfolders, as the user would.
    void addTree(const QString &relative)
    {
        m_boxes.setNextFolder(m_dir.file(relative));
        m_window->mnuAddSubDir_Click();
    }
    APIList &grid() { return *m_window->mp3List(); }
    void selectRows(const QList<int> &rows)
    {
        for (int i = 0; i < grid().RowCount(); ++i)
            grid().setRowSelected(i, rows.contains(i));
        m_window->RefreshSelectionState();
    }
    void selectAll()
    {
        QList<int> rows;
        for (int i = 0; i < grid().RowCount(); ++i)
            rows << i;
        selectRows(rows);
    }
    // The grid row of the file whose path ends in name, or -1.
    int rowOf(const QString &name)
    {
        for (int i = 0; i < grid().RowCount(); ++i) {
            if (FileList[size_t(grid().RowID(i))]->srcFile.endsWith(name))
                return i;
        }
        return -1;
    }

    testsupport::TempDir m_dir;
    testsupport::ScriptedDialogs m_boxes;
    dialogs::ScopedDialogs m_scope{m_boxes};
    QByteArray m_oldConfig;
    std::unique_ptr<frmMain> m_window;
    std::unique_ptr<ProgramJobs> m_jobs;
};
