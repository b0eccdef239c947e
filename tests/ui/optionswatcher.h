// Cancels the next options dialog that a command shows modally and tells which page it showed.
#pragma once

#include "options/frmoptions.h"

#include <QApplication>
#include <QString>
#include <QTimer>

struct OptionsDialogWatcher {
    QString page;
    bool seen = false;

    // Call before the command: the check runs from the event loop of the modal dialog.
    void arm()
    {
        QTimer::singleShot(0, [this] {
            auto *dialog = qobject_cast<frmOptions *>(QApplication::activeModalWidget());
            if (!dialog) {
                arm();
                return;
            }
            seen = true;
            page = dialog->shownPage();
            dialog->cmdCancel_Click();
        });
    }
};
