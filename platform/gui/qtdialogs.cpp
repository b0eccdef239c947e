#include "platform/gui/qtdialogs.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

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

// Puts caption above the chooser's own rows: every row of its grid moves one down.
void showCaption(QFileDialog &chooser, const QString &caption)
{
    auto *label = new QLabel(caption, &chooser);
    label->setObjectName(QStringLiteral("lblCaption"));
    label->setTextFormat(Qt::PlainText);  // a folder name in it is shown, never obeyed
    label->setWordWrap(true);
    if (auto *grid = qobject_cast<QGridLayout *>(chooser.layout())) {
        struct Place
        {
            QLayoutItem *item;
            int row, column, rows, columns;
        };
        QList<Place> places;
        while (grid->count() > 0) {
            Place p {};
            grid->getItemPosition(0, &p.row, &p.column, &p.rows, &p.columns);
            p.item = grid->takeAt(0);
            places << p;
        }
        for (const Place &p : places)
            grid->addItem(p.item, p.row + 1, p.column, p.rows, p.columns);
        grid->addWidget(label, 0, 0, 1, std::max(1, grid->columnCount()));
    } else if (auto *box = qobject_cast<QBoxLayout *>(chooser.layout())) {
        box->insertWidget(0, label);
    } else {
        delete label;
        chooser.setWindowTitle(caption);  // no place inside: the title bar as before
    }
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
    // The caption is a sentence or two telling what the folder is for; a title bar cuts it
    // (and without a window manager there is none), so it is shown in the chooser itself,
    // wrapped to the chooser's width, above the folders.  Only Qt's own chooser lets us
    // place it there, and the title bar carries the program's name as the boxes' do.
    QFileDialog chooser(ownerWidget(owner), programTitle(), startFolder);
    QFileDialog::Options options = QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog;
    if (!newStyle)
        options |= QFileDialog::ReadOnly;  // no "new folder" button
    chooser.setOptions(options);
    chooser.setFileMode(QFileDialog::Directory);
    if (!title.isEmpty())
        showCaption(chooser, title);
    if (chooser.exec() != QDialog::Accepted)
        return QString();
    return chooser.selectedFiles().value(0);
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
