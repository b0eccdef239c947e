// The options dialog offscreen over a private configuration folder, scripted message boxes,
// and a main window made of a grid and counters: which files were formatted, which rows
// refilled, how often the columns were set up and the database loaded.
#pragma once

#include "core/langtable.h"
#include "core/settings.h"
#include "grid/apilist.h"
#include "options/frmoptions.h"
#include "platform/dialogs.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/tempdir.h"

#include <QFile>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

class OptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("config")));
        ASSERT_TRUE(LoadLanguageFileFrom(QStringLiteral(VERBENO_BIN_DIR "/speech.dat")));
        SetDefaultOptions();
        FirstStart = false;
        dialogs::setProgramTitle(QStringLiteral("Verbeno"));
        m_oldDialogs = dialogs::setDialogs(&m_dialogs);
        m_window = std::make_unique<QWidget>();
        m_grid = Gridlet::CreateAPIList(m_window.get());
        for (int c = 0; c <= 10; ++c)
            m_grid->AddColumn(QStringLiteral("c%1").arg(c), 100, false);
    }
    void TearDown() override
    {
        m_dialog.reset();
        dialogs::setDialogs(m_oldDialogs);
        SetDefaultOptions();
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    // A fresh dialog over the fixture's main window, shown (offscreen) so that focus counts.
    frmOptions &open()
    {
        m_dialog.reset();
        OptionsHost host;
        host.grid = m_grid;
        host.updateCols = [this](bool) {
            ++m_updateCols;
            // As the main window does: every column back to its designed width.
            for (int c = 2; c <= 10; ++c) {
                APIColumn column = m_grid->GetColumn(ColumnOrder[size_t(c)]);
                column.Width = 100;
                column.Visible = VisibleColumns[size_t(c - 2)];
                m_grid->SetColumn(ColumnOrder[size_t(c)], column);
            }
        };
        host.updateRow = [this](APIRow &row) {
            m_updatedRows.append(row.ID);
            row.Cells[1].Caption = QStringLiteral("refreshed");
            // As the main window does: each column's value in the cell of its position.
            for (int c = 2; c <= 10; ++c) {
                const int pos = ColumnOrder[size_t(c)];
                if (pos >= 0 && pos < row.Cells.size())
                    row.Cells[pos].Caption = QStringLiteral("column %1").arg(c);
            }
        };
        host.fileCount = [this] { return int(m_deleted.size()); };
        host.isDeleted = [this](int n) { return m_deleted.value(n); };
        host.formatTag = [this](int n) { m_formatted.append(n); };
        host.updateFileIndexes = [this] { ++m_indexUpdates; };
        host.loadInternalDB = [this] {
            ++m_databaseLoads;
            if (m_onLoad)
                m_onLoad();
        };
        m_dialog = std::make_unique<frmOptions>(m_state, std::move(host));
        m_dialog->show();
        return *m_dialog;
    }

    // Files 0..n-1 with rows, those named deleted without one.
    void listFiles(int n, const QList<int> &deleted = {})
    {
        m_deleted.clear();
        for (int i = 0; i < n; ++i) {
            m_deleted.append(deleted.contains(i));
            if (!deleted.contains(i))
                m_grid->AddRow(i);
        }
    }

    // Every setting as options.dat holds it.
    QByteArray settingsBytes()
    {
        const QString path = m_dir.file(QStringLiteral("snapshot.dat"));
        SaveOptionsTo(path);
        return testsupport::readFile(path);
    }

    QString focusName() const
    {
        QWidget *w = m_dialog->focusWidget();
        return w ? w->objectName() : QString();
    }

    testsupport::TempDir m_dir;
    testsupport::ScriptedDialogs m_dialogs;
    dialogs::DialogService *m_oldDialogs = nullptr;
    QByteArray m_oldConfig;
    std::unique_ptr<QWidget> m_window;
    APIList *m_grid = nullptr;
    OptionsFormState m_state;
    std::unique_ptr<frmOptions> m_dialog;
    QList<bool> m_deleted;
    QList<int> m_formatted;
    QList<int> m_updatedRows;
    int m_updateCols = 0;
    int m_indexUpdates = 0;
    int m_databaseLoads = 0;
    std::function<void()> m_onLoad;
};
