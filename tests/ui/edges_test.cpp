// Every command, key and click of the main window with nothing listed and with one row, and
// in a window made as small as it goes: each is harmless or disabled.  The scripted user
// declines every question and cancels every dialog.
#include "core/files/filelist.h"
#include "grid/apilist.h"
#include "windowsfixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Cancels every modal dialog and closes every pop-up menu as soon as it shows.
class Canceller
{
public:
    Canceller()
    {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                d->reject();
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible())
                    m->close();
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

class EdgesTest : public ProgramWindowTest
{
protected:
    // Every enabled menu item and toolbar button but Exit, every key of the grid with and
    // without Shift and Ctrl, and clicks, shift-clicks and double clicks of both buttons on
    // the header, the rows and below them.
    void tryEverything()
    {
        Canceller canceller;
        for (QAction *a : m_window->findChildren<QAction *>()) {
            if (a->isSeparator() || a->menu() || !a->isEnabled() || a->objectName() == "mnuExit")
                continue;
            SCOPED_TRACE(a->objectName().toStdString());
            a->trigger();
            QCoreApplication::processEvents();
        }
        QWidget *surface = grid().picList();
        const Qt::Key keys[] = {Qt::Key_Up,   Qt::Key_Down,  Qt::Key_PageUp, Qt::Key_PageDown,
                                Qt::Key_Home, Qt::Key_End,   Qt::Key_Left,   Qt::Key_Right,
                                Qt::Key_Delete, Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape,
                                Qt::Key_A,    Qt::Key_Tab};
        for (Qt::KeyboardModifiers mods :
             {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier),
              Qt::KeyboardModifiers(Qt::ControlModifier)}) {
            for (Qt::Key k : keys)
                QTest::keyClick(surface, k, mods);
        }
        const QPoint points[] = {{5, 5},   {60, 5},   {60, 25},
                                 {60, 200}, {surface->width() - 2, surface->height() - 2}};
        for (QPoint at : points) {
            for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton}) {
                QTest::mouseClick(surface, b, Qt::NoModifier, at);
                QTest::mouseClick(surface, b, Qt::ShiftModifier, at);
                // A widget's mouseDClick sends the double click alone and leaves QTest
                // holding the button down: the release a real double click ends with frees
                // it, else every later test's clicks arrive with a button still held.
                QTest::mouseDClick(surface, b, Qt::NoModifier, at);
                QTest::mouseRelease(surface, b, Qt::NoModifier, at);
                QCoreApplication::processEvents();
            }
        }
    }
};

} // namespace

TEST_F(EdgesTest, EveryCommandKeyAndClickWithNoRowOrOne)
{
    m_window->show();
    tryEverything();
    EXPECT_EQ(grid().RowCount(), 0);
    EXPECT_EQ(FileCount, 0);

    const QString path = mp3("one/01 A.mp3");
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();
    addTree("one");
    ASSERT_EQ(grid().RowCount(), 1);
    tryEverything();
    selectRows({0});
    tryEverything();
    m_window->resize(1, 1);
    QCoreApplication::processEvents();
    tryEverything();
    // Every question was declined: the file is still listed, unchanged on disk.
    EXPECT_EQ(grid().RowCount(), 1);
    ASSERT_EQ(FileCount, 1);
    EXPECT_FALSE(FileList[0]->bDeleted);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
}
