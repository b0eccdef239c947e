// The input controls of the tag editor that need more than Qt's own: a number field that
// takes only digits from the keyboard and the clipboard, and a genre box that can be locked.
#pragma once

#include <QComboBox>
#include <QLineEdit>

// Digits only, at most maxDigits of them, for what the user types, pastes or drops.  A value
// set by the program (setText) is never cut or refused: "2003-05-01" or "1/12" read from a
// file stays as it is until the user changes it.
class NumberEdit : public QLineEdit
{
    Q_OBJECT
public:
    NumberEdit(int maxDigits, QWidget *parent = nullptr);

    int maxDigits() const { return m_maxDigits; }
    // Inserts text at the cursor as a paste would: refused whole when it holds anything but
    // digits, cut to the room left when too long.  False when nothing was inserted.
    bool insertChecked(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    void pasteChecked();
    int room() const;

    int m_maxDigits;
};

// An editable combo box whose list and text stay as they are while it is locked.
class LockableCombo : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool m_locked = false;
};
