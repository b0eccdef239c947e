// The grid's small drawing layer: pens, brushes and fonts behind integer handles, and lines,
// rectangles and text with the pixel rules of the desktop graphics interface the grid's
// layout was designed on (a line leaves out its end point; an outlined rectangle covers
// x1..x2-1, a borderless one x1..x2-2).  Antialiasing is off for every shape.
#pragma once

#include "grid/apitypes.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSize>

#include <memory>

using GdiHandle = qint32;
class GlyphCache;

// What a device context holds between drawing calls: its target image, the selected objects,
// the text colour and the drawing mode.  The painter is opened on first use and closed by
// end(), so the selections outlive any one painting session.
class APIDC {
public:
    explicit APIDC(QImage *target = nullptr);
    ~APIDC();
    APIDC(const APIDC &) = delete;
    APIDC &operator=(const APIDC &) = delete;

    void setTarget(QImage *target);
    QImage *target() const { return m_target; }

    // Selects a pen, brush or font; returns the handle of the same kind it replaces (0 when
    // the handle names no object, which changes nothing).
    GdiHandle selectObject(GdiHandle h);
    GdiHandle pen() const { return m_pen; }
    GdiHandle brush() const { return m_brush; }
    GdiHandle font() const { return m_font; }

    qint32 textColor() const { return m_textColor; }
    void setTextColor(qint32 c) { m_textColor = c; }

    // Draw mode: true inverts the destination instead of painting with the pen or brush.
    bool invert() const { return m_invert; }
    void setInvert(bool on);

    // The open painter (opened on demand); nullptr without a target.
    QPainter *painter();
    // Ends painting so the image can be read or copied.
    void end();

private:
    QImage *m_target = nullptr;
    std::unique_ptr<QPainter> m_painter;
    GdiHandle m_pen;
    GdiHandle m_brush;
    GdiHandle m_font;
    qint32 m_textColor = 0;
    bool m_invert = false;
};

GdiHandle APICreatePen(qint32 width, qint32 colour, qint32 style);
GdiHandle APICreateBrush(qint32 colour, qint32 style);
GdiHandle APICreateFont(qint16 size, const QString &faceName, bool bold, bool italic, bool underline);
// Frees a pen, brush or font; the stock objects stay.  Returns false for an unknown handle.
bool APIDeleteObject(GdiHandle h);

void APIDrawLine(APIDC *dc, qint32 x1, qint32 y1, qint32 x2, qint32 y2);
void APIDrawRect(APIDC *dc, qint32 x1, qint32 y1, qint32 x2, qint32 y2);
void APIDrawText(APIDC *dc, const QString &text, qint32 colour, qint32 align,
                 qint32 x1, qint32 y1, qint32 x2, qint32 y2);
QSize APITextExtent(APIDC *dc, const QString &text);

namespace apidraw {

// The stock objects a fresh device context holds: a black 1-pixel pen, a white brush and the
// default font.
GdiHandle stockPen();
GdiHandle stockBrush();
GdiHandle stockFont();

// The font behind a handle (the default font for an unknown one) and cached metrics of it.
const QFont &fontOf(GdiHandle h);
const QFontMetrics &metricsOf(GdiHandle h);

// The glyph cache that draws simple lines in that font.
GlyphCache &glyphsOf(GdiHandle h);

// The logical dpi that turns points into pixels (the primary screen's, 96 without one).
int logicalDpiY();

// Line breaks as the text functions see them: CR LF (and a lone CR) become LF.
QString normalizeBreaks(const QString &text);

} // namespace apidraw
