/*
 * NumberEdit is a line edit that takes only digits, up to a maximum count, and sends every way
 * text can get in through insertChecked: typed keys, the paste shortcut, the context menu's paste,
 * the middle-button selection paste and input method commits. It also refuses drops. LockableCombo
 * is a combo box that, while locked, makes its editor read-only and ignores the popup, the
 * navigation keys and the wheel, so its shown value cannot change.
 */
#include "ui/editfields.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

// Empty text gives true; insertChecked rejects empty input separately.
bool allDigits(const QString &text)
{
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

NumberEdit::NumberEdit(int maxDigits, QWidget *parent) : QLineEdit(parent), m_maxDigits(maxDigits)
{
    // A drop would bypass the checks below; there is no need for one in a number field.
    setAcceptDrops(false);
}

int NumberEdit::room() const
{
    // Selected text counts as free space because insert replaces the selection. For example, with
    // a maximum of 4 and text "123" with "23" selected, room is 4 - 3 + 2 = 3.
    return m_maxDigits - int(text().size()) + int(selectedText().size());
}

bool NumberEdit::insertChecked(const QString &inserted)
{
    if (isReadOnly() || inserted.isEmpty() || !allDigits(inserted))
        return false;
    const int free = room();
    if (free <= 0)
        return false;
    // Input longer than the free room is cut. Pasting "98765" with room 3 inserts "987".
    insert(inserted.left(free));
    return true;
}

void NumberEdit::pasteChecked()
{
    insertChecked(QApplication::clipboard()->text(QClipboard::Clipboard));
}

void NumberEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        pasteChecked();
        event->accept();
        return;
    }
    const QString typed = event->text();
    // Keys with Ctrl or Alt, and keys without printable text such as arrows and Backspace, go to
    // QLineEdit for normal editing.
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint()
                           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (printable) {
        // The key filter: digits only, and only while there is room.
        insertChecked(typed);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void NumberEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // X11's middle-button paste of the selection.
    if (event->button() == Qt::MiddleButton) {
        QClipboard *clipboard = QApplication::clipboard();
        if (clipboard->supportsSelection()) {
            insertChecked(clipboard->text(QClipboard::Selection));
            event->accept();
            return;
        }
    }
    QLineEdit::mouseReleaseEvent(event);
}

void NumberEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    if (QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"))) {
        // The standard paste action's connections are replaced with pasteChecked, so pasting from
        // the menu also goes through the digit check.
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, &NumberEdit::pasteChecked);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void NumberEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString committed = event->commitString();
    // Events with neither committed nor preedit text pass through unchanged. Preedit text is
    // dropped, and only committed text is inserted after checking.
    if (committed.isEmpty() && event->preeditString().isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    if (!committed.isEmpty())
        insertChecked(committed);
    event->accept();
}

void LockableCombo::setLocked(bool locked)
{
    m_locked = locked;
    // Only an editable combo box has a line edit. Making it read-only stops typing, while the
    // popup, keys and wheel are blocked in the methods below.
    if (QLineEdit *edit = lineEdit())
        edit->setReadOnly(locked);
}

void LockableCombo::showPopup()
{
    if (!m_locked)
        QComboBox::showPopup();
}

void LockableCombo::keyPressEvent(QKeyEvent *event)
{
    if (m_locked) {
        // These keys change the current item or open the popup, so they are swallowed while
        // locked. Other keys, such as Tab, still pass on.
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_F4:
            event->accept();
            return;
        default:
            break;
        }
    }
    QComboBox::keyPressEvent(event);
}

void LockableCombo::wheelEvent(QWheelEvent *event)
{
    if (m_locked) {
        event->accept();
        return;
    }
    QComboBox::wheelEvent(event);
}
