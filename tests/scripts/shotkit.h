// What the screenshot programs share: starting as the program does, letting a shown window
// settle, and saving what the X server shows of it.
#pragma once

#include "core/langtable.h"
#include "core/settings.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstdio>

namespace shotkit {

// The program's texts (from beside the executable), title and default settings; false when
// the texts are missing.
inline bool startLikeTheProgram()
{
    if (!LoadLanguageFileFrom(QCoreApplication::applicationDirPath() + "/speech.dat"))
        return false;
    dialogs::setProgramTitle(QStringLiteral("Verbeno"));
    SetDefaultOptions();
    return true;
}

// Lets the window paint for ms milliseconds.
inline void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Saves the window as the screen shows it after settleMs; false (with a line on stderr) when
// nothing could be saved.
inline bool shoot(QWidget &w, const QString &file, int settleMs = 400)
{
    settle(settleMs);
    const QPixmap shot = w.screen()->grabWindow(w.winId());
    if (shot.isNull() || !shot.save(file)) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s %dx%d\n", qPrintable(file), shot.width(), shot.height());
    return true;
}

} // namespace shotkit
