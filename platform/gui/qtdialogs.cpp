#include "platform/gui/qtdialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace dialogs {

namespace {

QWidget *ownerWidget(QObject *owner)
{
    if (auto *w = qobject_cast<QWidget *>(owner))
        return w;
    return QApplication::activeWindow();
}

QMessageBox::Icon qtIcon(Icon icon)
{
    switch (icon) {
    case Critical:
        return QMessageBox::Critical;
    case Question:
        return QMessageBox::Question;
    case Exclamation:
        return QMessageBox::Warning;
    case Information:
        return QMessageBox::Information;
    case NoIcon:
        break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonSet
{
    QList<QPair<QMessageBox::StandardButton, Answer>> buttons;
};

ButtonSet buttonSet(Buttons buttons)
{
    switch (buttons) {
    case OkCancel:
        return {{{QMessageBox::Ok, Ok}, {QMessageBox::Cancel, Cancel}}};
    case AbortRetryIgnore:
        return {{{QMessageBox::Abort, Abort}, {QMessageBox::Retry, Retry}, {QMessageBox::Ignore, Ignore}}};
    case YesNoCancel:
        return {{{QMessageBox::Yes, Yes}, {QMessageBox::No, No}, {QMessageBox::Cancel, Cancel}}};
    case YesNo:
        return {{{QMessageBox::Yes, Yes}, {QMessageBox::No, No}}};
    case RetryCancel:
        return {{{QMessageBox::Retry, Retry}, {QMessageBox::Cancel, Cancel}}};
    case OkOnly:
        break;
    }
    return {{{QMessageBox::Ok, Ok}}};
}

} // namespace

Answer QtDialogService::message(const QString &text, Icon icon, Buttons buttons,
                                const QString &title, QObject *owner)
{
    QMessageBox box(qtIcon(icon), boxTitle(title), text, QMessageBox::NoButton, ownerWidget(owner));
    // Texts carry file names and tag values: a "<b>" in one is shown, never obeyed.
    box.setTextFormat(Qt::PlainText);
    const ButtonSet set = buttonSet(buttons);
    for (const auto &b : set.buttons)
        box.addButton(b.first);
    // The first button is the default, as in the boxes the program always had.
    box.setDefaultButton(set.buttons.first().first);
    const int escape = declineAnswer(buttons);
    for (const auto &b : set.buttons)
        if (b.second == escape)
            box.setEscapeButton(b.first);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto &b : set.buttons)
        if (b.first == clicked)
            return b.second;
    return declineAnswer(buttons);
}

QString QtDialogService::input(const QString &prompt, const QString &defaultText,
                               const QString &title, QObject *owner, bool *accepted)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(ownerWidget(owner), boxTitle(title), prompt,
                                                 QLineEdit::Normal, defaultText, &ok);
    if (accepted)
        *accepted = ok;
    return ok ? answer : QString();
}

QString QtDialogService::chooseFolder(const QString &title, bool newStyle, QObject *owner,
                                      const QString &startFolder)
{
    QFileDialog::Options options = QFileDialog::ShowDirsOnly;
    if (!newStyle)
        options |= QFileDialog::ReadOnly;  // no "new folder" button
    return QFileDialog::getExistingDirectory(ownerWidget(owner), title, startFolder, options);
}

QStringList QtDialogService::chooseFiles(const QString &title, const QStringList &filters,
                                         bool multiSelect, QObject *owner)
{
    const QString filter = filters.join(QStringLiteral(";;"));
    if (multiSelect)
        return QFileDialog::getOpenFileNames(ownerWidget(owner), title, QString(), filter);
    const QString one = QFileDialog::getOpenFileName(ownerWidget(owner), title, QString(), filter);
    return one.isEmpty() ? QStringList() : QStringList{one};
}

bool QtDialogService::openUrl(const QUrl &url, QObject *)
{
    return QDesktopServices::openUrl(url);
}

void installQtDialogs()
{
    static QtDialogService service;
    setDialogs(&service);
}

} // namespace dialogs
