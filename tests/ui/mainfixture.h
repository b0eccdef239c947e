// A main window built as start-up builds it, over a fixture file list whose every answer
// the test sets: private configuration folder, scripted message boxes, default settings.
#pragma once

#include "core/langtable.h"
#include "core/settings.h"
#include "grid/apilist.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/tempdir.h"
#include "ui/frmmain.h"
#include "ui/mainfiles.h"

#include <QFile>
#include <gtest/gtest.h>

#include <array>
#include <memory>

// One entry of the fixture list. Tags are indexed by source, then item, and the counters record
// the calls a command makes on this file.
struct FakeFile {
    QString path;
    bool deleted = false;
    int dataSource = 0;
    bool va = false;
    // Values by TagID 0..4 and item 0..6 (artist, album, title, track, year, disc, genre).
    std::array<std::array<QString, 7>, 5> tags;
    // Doubt bit flags for items 0 to 3; whyUnknown answers 0 for any other item.
    std::array<int, 4> why {};
    // Slot 0 answers hasValid for tag 0 and slot 1 for every other tag; both start true.
    std::array<bool, 2> valid {true, true};
    QString newName;
    int tagOfflineCalls = 0;
    int formatTagCalls = 0;
};

// Serves the MainFiles calls from an in-memory list, so a test sets every answer and then counts
// index rebuilds and retag requests.
class FakeFiles : public MainFiles
{
public:
    QList<FakeFile> files;
    // Positions in files, in the order tagIndex reports them; it may name deleted files.
    QList<int> index;
    int indexUpdates = 0;
    QList<int> retags;

    // A live file with its formatted and raw values the same.
    FakeFile &add(const QString &path, const QString &artist, const QString &album,
                  const QString &track)
    {
        // The same values go into all five sources, so formatted and raw values agree;
        // "/m/B/2.mp3" with "Zed" and "02" gets the title "Title of 2.mp3" and the new name "Zed -
        // 02".
        FakeFile f;
        f.path = path;
        for (auto &source : f.tags) {
            source[0] = artist;
            source[1] = album;
            source[2] = QStringLiteral("Title of ") + path.section(u'/', -1);
            source[3] = track;
        }
        f.newName = artist + QStringLiteral(" - ") + track;
        files.append(f);
        // A new file is listed last in the index; tests reorder index afterwards.
        index.append(files.size() - 1);
        // The reference holds only until the next add, since appending may move the list's
        // elements.
        return files.last();
    }

    int count() const override { return int(files.size()); }
    bool isDeleted(int n) const override { return files[n].deleted; }
    QString srcFile(int n) const override { return files[n].path; }
    int dataSource(int n) const override { return files[n].dataSource; }
    void setDataSource(int n, int ds) override { files[n].dataSource = ds; }
    bool isVAAlbum(int n) const override { return files[n].va; }
    QString tagItem(int n, int tagID, int item) const override
    {
        // An out-of-range source or item gives an empty string instead of indexing past the
        // arrays.
        return tagID >= 0 && tagID < 5 && item >= 0 && item < 7 ? files[n].tags[tagID][item]
                                                                 : QString();
    }
    int whyUnknown(int n, int item) const override
    {
        return item >= 0 && item < 4 ? files[n].why[item] : 0;
    }
    bool hasValid(int n, int tag) const override { return files[n].valid[tag == 0 ? 0 : 1]; }
    QString newFileName(int n) const override { return files[n].newName; }
    void tagOffline(int n) override { ++files[n].tagOfflineCalls; }
    void formatTag(int n) override { ++files[n].formatTagCalls; }
    QList<int> tagIndex() const override
    {
        // Deleted files drop out: index {1, 2, 3, 0, 4} with file 2 deleted gives {1, 3, 0, 4}.
        QList<int> live;
        for (int n : index) {
            if (!files[n].deleted)
                live.append(n);
        }
        return live;
    }
    void updateFileIndexes() override { ++indexUpdates; }
    void autoRetag(int dataSource) override { retags.append(dataSource); }
};

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        // Settings go to the test's private folder, not the user's configuration.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
        // Captions and message texts come from GetLangText, so the language file must load.
        ASSERT_TRUE(LoadLanguageFileFrom(QStringLiteral(VERBENO_BIN_DIR "/speech.dat")));
        SetDefaultOptions();
        FirstStart = false;
        dialogs::setProgramTitle(QStringLiteral("Verbeno"));
    }
    void TearDown() override
    {
        // The window goes first, while the private configuration folder is still in effect.
        m_window.reset();
        SetDefaultOptions();
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    // The window as start-up builds it, over the fixture list.
    frmMain &open()
    {
        m_window = std::make_unique<frmMain>();
        // The list is set before LoadMe, so start-up fills the window from the fixture.
        m_window->setFiles(&m_files);
        m_window->LoadMe();
        return *m_window;
    }
    APIList &grid() { return *m_window->mp3List(); }
    // FileList indexes of the grid's rows, top to bottom.
    QList<int> shownIds()
    {
        QList<int> ids;
        for (int i = 0; i < grid().RowCount(); ++i)
            ids.append(grid().RowID(i));
        return ids;
    }
    void selectRows(const QList<int> &rows)
    {
        // Rows are grid positions, not file indexes.
        for (int i = 0; i < grid().RowCount(); ++i)
            grid().setRowSelected(i, rows.contains(i));
        // Tells the window that the grid's selection changed.
        m_window->RefreshSelectionState();
    }

    testsupport::TempDir m_dir;
    testsupport::ScriptedDialogs m_boxes;
    // Built from m_boxes, so it must be declared after it.
    dialogs::ScopedDialogs m_scope{m_boxes};
    QByteArray m_oldConfig;
    FakeFiles m_files;
    // Declared last so it is destroyed first, while the list it was given still exists.
    std::unique_ptr<frmMain> m_window;
};
