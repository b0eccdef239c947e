// The application font's size for a run of a screenshot program: SHOTS_POINT_SIZE (the
// scripts shoot every window at 9, 10 and 11 pt); unset or not a size, the font stays.
#pragma once

#include <QApplication>
#include <QFont>

#include <cstdio>

namespace shotfont {

inline void applyPointSize()
{
    bool ok = false;
    const int size = qEnvironmentVariableIntValue("SHOTS_POINT_SIZE", &ok);
    if (!ok || size < 6 || size > 30)
        return;
    QFont font = QApplication::font();
    font.setPointSize(size);
    QApplication::setFont(font);
    std::printf("application font: %s %d pt\n", qPrintable(font.family()), size);
}

} // namespace shotfont
