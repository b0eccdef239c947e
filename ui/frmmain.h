// The main window.  For now the frame that start-up and shut-down need: its caption, the
// folder tree and the file grid with their column layout, and the saving of the settings
// and the layout when it closes.
#pragma once

#include "core/columnlayout.h"

#include <QMainWindow>

class QTableWidget;
class QTreeWidget;

class frmMain : public QMainWindow, public ColumnLayoutHost
{
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // Builds the window at start: caption, controls, column layout, the HTTP client.
    void LoadMe();

    QTreeWidget *treeNavi() const { return m_treeNavi; }
    QTableWidget *mp3List() const { return m_mp3List; }

    // ColumnLayoutHost: the grid's widths in pixels, the geometry in twips.
    bool columnWidth(int column, int &width) const override;
    void setColumnWidth(int column, int width) override;
    double treeWidth() const override { return m_treeWidth; }
    void setTreeWidth(double width) override;
    int gridLeft() const override { return m_gridLeft; }
    void setGridLeft(int left) override;
    int gridWidth() const override { return m_gridWidth; }
    void setGridWidth(int width) override;
    int screenWidth() const override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Saves the settings and the column layout and releases the HTTP client; once.
    void Form_Unload();
    void placeControls();

    QTreeWidget *m_treeNavi = nullptr;
    QTableWidget *m_mp3List = nullptr;
    double m_treeWidth = 2500; // twips
    int m_gridLeft = 2620;     // twips
    int m_gridWidth = 9275;    // twips
    bool m_unloaded = false;
};
