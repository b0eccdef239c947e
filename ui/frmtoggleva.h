// The various-artists switch: marks the files of the selected rows as belonging to a
// various-artists album, or not.  Cancel, Escape and the close box change nothing.
#pragma once

#include <QDialog>

#include <array>
#include <functional>

class APIList;
class QLabel;
class QPushButton;
class QRadioButton;

class frmToggleVA : public QDialog
{
    Q_OBJECT
public:
    // grid: the main window's file grid (FileList indexes as row IDs); updateSelectedRows: the
    // main window's refresh, run after OK.
    frmToggleVA(APIList *grid, std::function<void()> updateSelectedRows,
                QWidget *parent = nullptr);

    void cmdOK_Click();
    void cmdCancel_Click();

    QLabel *lblInfo;
    std::array<QRadioButton *, 2> optVAMode {};
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

private:
    APIList *m_grid;
    std::function<void()> m_updateSelectedRows;
};
