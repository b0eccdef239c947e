// The commands behind the menus, the context menu and the toolbar.  Those whose windows and
// jobs are not part of the program yet do nothing so far.
#include "ui/frmmain.h"

#include "core/settings.h"
#include "grid/apilist.h"

void frmMain::mnuAddFile_Click() {}
void frmMain::mnuAddPL_Click() {}
void frmMain::mnuAddDir_Click() {}
void frmMain::mnuAddSubDir_Click() {}
void frmMain::mnuDelSel_Click() {}
void frmMain::mnuDelAll_Click() {}

void frmMain::mnuExit_Click()
{
    close();
}

void frmMain::mnuAutomatic_Click()
{
    UpdateDataSrc(0);
}

void frmMain::mnuID3v2_Click()
{
    UpdateDataSrc(1);
}

void frmMain::mnuID3v1_Click()
{
    UpdateDataSrc(2);
}

void frmMain::mnuFileName_Click()
{
    UpdateDataSrc(3);
}

void frmMain::mnuEdit_Click() {}
void frmMain::mnuParse_Click() {}
void frmMain::mnuAutoInternet_Click() {}
void frmMain::mnuManualInternet_Click() {}
void frmMain::mnuToggleVA_Click() {}

void frmMain::mnuSort_Click()
{
    setCursor(Qt::WaitCursor);
    m_mp3List->Sort(true, ColumnOrder[4], ColumnOrder[5], ColumnOrder[7]);
    m_mp3List->Repaint();
    unsetCursor();
}

void frmMain::mnuTagSel_Click() {}
void frmMain::mnuTagAll_Click() {}
void frmMain::mnuOptions_Click() {}
void frmMain::mnuFileInfo_Click() {}
void frmMain::mnuContent_Click() {}
void frmMain::mnuAbout_Click() {}
