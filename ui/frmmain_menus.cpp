// The main window's menu tree: menu bar, grid context menu and column menu.  Each item
// carries its text's group and index; LoadMe gives it the text.
#include "ui/frmmain.h"

#include <QMenu>
#include <QMenuBar>

namespace {

// The menu and its menuAction get the same name, so a lookup by QMenu or by QAction finds it under
// one key. A group below 0 leaves the text properties unset, as used for the pop-ups, which show
// no caption.
QMenu *addMenu(QWidget *parent, const char *name, int group, int index)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    if (group >= 0) {
        menu->setProperty("textGroup", group);
        menu->setProperty("textIndex", index);
    }
    return menu;
}

// Separators are named too, so they can be found by object name like the items.
void addSeparator(QMenu *menu, const char *name)
{
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

} // namespace

// The handler is optional and is connected only when given. The column items pass none and are
// connected in connectCommands. The shortcut is set only when it is not empty.
QAction *frmMain::addItem(QMenu *menu, const char *name, int group, int index,
                          void (frmMain::*handler)(), const QKeySequence &shortcut)
{
    QAction *item = menu->addAction(QString());
    item->setObjectName(QString::fromLatin1(name));
    item->setProperty("textGroup", group);
    item->setProperty("textIndex", index);
    if (!shortcut.isEmpty())
        item->setShortcut(shortcut);
    if (handler)
        connect(item, &QAction::triggered, this, handler);
    return item;
}

// The bar menus are added in the order they appear. Later lookups by object name, in
// connectCommands and RefreshSelectionState, need these names in place, so this must run first.
void frmMain::buildMenus()
{
    QMenuBar *bar = menuBar();

    QMenu *file = addMenu(this, "mnuMainFile", 1, 0);
    bar->addMenu(file);
    addItem(file, "mnuAddFile", 1, 1, &frmMain::mnuAddFile_Click);
    addItem(file, "mnuAddPL", 1, 2, &frmMain::mnuAddPL_Click);
    addItem(file, "mnuAddDir", 1, 3, &frmMain::mnuAddDir_Click);
    addItem(file, "mnuAddSubDir", 1, 4, &frmMain::mnuAddSubDir_Click);
    addSeparator(file, "mnuSep1");
    addItem(file, "mnuDelSel", 1, 5, &frmMain::mnuDelSel_Click);
    addItem(file, "mnuDelAll", 1, 6, &frmMain::mnuDelAll_Click);
    addSeparator(file, "mnuSep2");
    addItem(file, "mnuExit", 1, 7, &frmMain::mnuExit_Click);

    QMenu *edit = addMenu(this, "mnuMainEdit", 2, 0);
    bar->addMenu(edit);
    QMenu *tagMode = addMenu(edit, "mnuTagMode", 2, 1);
    edit->addMenu(tagMode);
    addItem(tagMode, "mnuAutomatic", 2, 2, &frmMain::mnuAutomatic_Click);
    addItem(tagMode, "mnuID3v2", 2, 3, &frmMain::mnuID3v2_Click);
    addItem(tagMode, "mnuID3v1", 2, 4, &frmMain::mnuID3v1_Click);
    addItem(tagMode, "mnuFileName", 2, 5, &frmMain::mnuFileName_Click);
    // Shortcuts are set only on the bar items. The pop-up copies take none, so no key sequence is
    // bound twice.
    addItem(edit, "mnuEdit", 2, 6, &frmMain::mnuEdit_Click, QKeySequence(QStringLiteral("Ctrl+E")));
    addItem(edit, "mnuParse", 2, 7, &frmMain::mnuParse_Click, QKeySequence(QStringLiteral("Ctrl+I")));
    QMenu *internet = addMenu(edit, "mnuInternet", 2, 8);
    edit->addMenu(internet);
    addItem(internet, "mnuAutoInternet", 2, 9, &frmMain::mnuAutoInternet_Click,
            QKeySequence(QStringLiteral("Ctrl+L")));
    addItem(internet, "mnuManualInternet", 2, 10, &frmMain::mnuManualInternet_Click,
            QKeySequence(QStringLiteral("Ctrl+M")));
    addItem(edit, "mnuToggleVA", 2, 11, &frmMain::mnuToggleVA_Click);
    addItem(edit, "mnuSort", 2, 12, &frmMain::mnuSort_Click, QKeySequence(QStringLiteral("Ctrl+S")));
    addSeparator(edit, "mnuSep3");
    addItem(edit, "mnuTagSel", 2, 13, &frmMain::mnuTagSel_Click);
    addItem(edit, "mnuTagAll", 2, 14, &frmMain::mnuTagAll_Click);

    QMenu *extra = addMenu(this, "mnuMainExtra", 3, 0);
    bar->addMenu(extra);
    addItem(extra, "mnuOptions", 3, 1, &frmMain::mnuOptions_Click);
    addItem(extra, "mnuFileInfo", 3, 2, &frmMain::mnuFileInfo_Click);

    QMenu *help = addMenu(this, "mnuMainHelp", 4, 0);
    bar->addMenu(help);
    addItem(help, "mnuContent", 4, 1, &frmMain::mnuContent_Click);
    addItem(help, "mnuAbout", 4, 2, &frmMain::mnuAbout_Click);

    // The hidden menus, shown only as pop-ups.
    m_mnuPop = addMenu(this, "mnuPop", -1, 0);
    // The pop-up items reuse their bar counterparts' text group and index, so they read the same
    // but carry their own names, enabled separately from the bar items.
    QMenu *popTagMode = addMenu(m_mnuPop, "popTagMode", 2, 1);
    m_mnuPop->addMenu(popTagMode);
    addItem(popTagMode, "popAutomatic", 2, 2, &frmMain::mnuAutomatic_Click);
    addItem(popTagMode, "popID3v2", 2, 3, &frmMain::mnuID3v2_Click);
    addItem(popTagMode, "popID3v1", 2, 4, &frmMain::mnuID3v1_Click);
    addItem(popTagMode, "popFileName", 2, 5, &frmMain::mnuFileName_Click);
    addItem(m_mnuPop, "popEdit", 2, 6, &frmMain::mnuEdit_Click);
    addItem(m_mnuPop, "popParse", 2, 7, &frmMain::mnuParse_Click);
    QMenu *popInternet = addMenu(m_mnuPop, "popInternet", 2, 8);
    m_mnuPop->addMenu(popInternet);
    addItem(popInternet, "popAutoInternet", 2, 9, &frmMain::mnuAutoInternet_Click);
    addItem(popInternet, "popManualInternet", 2, 10, &frmMain::mnuManualInternet_Click);
    addItem(m_mnuPop, "popToggleVA", 2, 11, &frmMain::mnuToggleVA_Click);
    addSeparator(m_mnuPop, "popSep1");
    addItem(m_mnuPop, "popTagNow", 2, 13, &frmMain::mnuTagSel_Click);
    addSeparator(m_mnuPop, "popSep2");
    // The file-info and delete items take their texts from groups 3 and 1, like their counterparts
    // in the Extra and File menus.
    addItem(m_mnuPop, "popFileInfo", 3, 2, &frmMain::mnuFileInfo_Click);
    addItem(m_mnuPop, "popDelSel", 1, 5, &frmMain::mnuDelSel_Click);

    // The column menu holds nine checkable items, one for each of logical columns 2 to 10, with
    // text indexes 0 to 8 in group 5.
    m_mnuColPop = addMenu(this, "mnuColPop", -1, 0);
    for (int i = 0; i <= 8; ++i) {
        QAction *item = addItem(m_mnuColPop, "mnuPopColItem", 5, i);
        // addItem first names every item alike; the indexed name set here is what connectCommands,
        // mp3List_ColumnRightClick and mnuPopColItem_Click look up.
        item->setObjectName(QStringLiteral("mnuPopColItem(%1)").arg(i));
        item->setCheckable(true);
    }
}
