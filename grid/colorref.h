// Colours cross the control's interface as 0x00BBGGRR integers (red in the low byte), as the
// host stores them; this is the one place they turn into Qt colours.
#pragma once

#include <QColor>
#include <QtGlobal>

namespace colorref {

constexpr qint32 RGB(int r, int g, int b)
{
    return qint32((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int red(qint32 c) { return c & 0xFF; }
constexpr int green(qint32 c) { return (c >> 8) & 0xFF; }
constexpr int blue(qint32 c) { return (c >> 16) & 0xFF; }

inline QColor toQColor(qint32 c) { return QColor(red(c), green(c), blue(c)); }
inline QRgb toQRgb(qint32 c) { return qRgb(red(c), green(c), blue(c)); }
inline qint32 fromQColor(const QColor &c) { return RGB(c.red(), c.green(), c.blue()); }
inline qint32 fromQRgb(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }

} // namespace colorref
