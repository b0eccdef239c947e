// The dialog service on real windows: QMessageBox, QInputDialog, QFileDialog, QDesktopServices.
#pragma once

#include "platform/dialogs.h"

class QWidget;

namespace dialogs {

class QtDialogService : public DialogService
{
public:
    Answer message(const QString &text, Icon icon = Information, Buttons buttons = OkOnly,
                   const QString &title = QString(), QObject *owner = nullptr) override;
    QString input(const QString &prompt, const QString &defaultText = QString(),
                  const QString &title = QString(), QObject *owner = nullptr,
                  bool *accepted = nullptr) override;
    QString chooseFolder(const QString &title, bool newStyle, QObject *owner = nullptr,
                         const QString &startFolder = QString()) override;
    QStringList chooseFiles(const QString &title, const QStringList &filters, bool multiSelect,
                            QObject *owner = nullptr) override;
    bool openUrl(const QUrl &url, QObject *owner = nullptr) override;
};

// Installs one QtDialogService for the rest of the program (call once a QApplication exists).
void installQtDialogs();

} // namespace dialogs
