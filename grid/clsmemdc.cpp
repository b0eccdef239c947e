/*
 * Wraps one RGB32 image and the drawing context aimed at it. Create or CreateFromPicture sets up
 * the pair, and callers draw through hDC. Render, GetPicture and the export methods end any
 * drawing in progress before they read the pixels. m_created gates every reader, so after release
 * or an empty CreateFromPicture they return nothing or do nothing.
 */
#include "grid/clsmemdc.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

clsMemDC::clsMemDC() = default;

clsMemDC::~clsMemDC() { release(); }

void clsMemDC::release()
{
    // Detaching the context first keeps it from holding on to the image that is cleared next.
    m_dc.setTarget(nullptr);
    m_image = QImage();
    m_created = false;
    m_width = 0;
    m_height = 0;
}

void clsMemDC::ResetMemDC()
{
    release();
    // A fresh context: stock objects, copy mode, transparent text background.
    for (GdiHandle h : {apidraw::stockPen(), apidraw::stockBrush(), apidraw::stockFont()})
        m_dc.selectObject(h);
    m_dc.setTextColor(0);
    m_dc.setInvert(m_inverted);
    m_created = true;
}

void clsMemDC::Create(qint16 width, qint16 height)
{
    ResetMemDC();
    // Negative sizes clamp to 0, and a zero side gives a null image, which Render and GetPicture
    // then ignore.
    const int w = std::max<int>(width, 0);
    const int h = std::max<int>(height, 0);
    m_image = QImage(w, h, QImage::Format_RGB32);
    m_image.fill(Qt::black);
    m_dc.setTarget(&m_image);
    m_width = qint16(w);
    m_height = qint16(h);
}

void clsMemDC::CreateFromPicture(const APIPicture &picture)
{
    // A missing or empty picture leaves the surface uncreated, so hDC returns null.
    if (!picture || picture->isNull()) {
        release();
        return;
    }
    ResetMemDC();
    // A shallow copy: the picture keeps its pixels until we draw, which detaches ours.
    m_image = *picture;
    m_dc.setTarget(&m_image);
    m_width = qint16(m_image.width());
    m_height = qint16(m_image.height());
}

void clsMemDC::setInverted(bool on)
{
    m_inverted = on;
    m_dc.setInvert(on);
}

const QImage &clsMemDC::hBmp()
{
    m_dc.end();
    return m_image;
}

void clsMemDC::Render(QPainter *dest, qint16 destLeft, qint16 destTop, qint16 destWidth, qint16 destHeight,
                      qint16 srcLeft, qint16 srcTop, qint16 srcWidth, qint16 srcHeight)
{
    if (!dest || !m_created || m_image.isNull())
        return;
    m_dc.end();
    // With the defaults, Render(p, 10, 20) on a 100×50 bitmap gives sw=100, sh=50, dw=100 and
    // dh=50, which takes the unscaled branch.
    const int sw = srcWidth == 0 ? m_width : srcWidth;
    const int sh = srcHeight == 0 ? m_height : srcHeight;
    const int dw = destWidth == 0 ? sw : destWidth;
    const int dh = destHeight == 0 ? sh : destHeight;
    const auto mode = dest->compositionMode();
    // Source composition overwrites the destination pixels instead of blending them; the painter's
    // previous mode is restored at the end.
    dest->setCompositionMode(QPainter::CompositionMode_Source);
    if (dw == sw && dh == sh) {
        dest->drawImage(QPoint(destLeft, destTop), m_image, QRect(srcLeft, srcTop, sw, sh));
    } else {
        const bool smooth = dest->testRenderHint(QPainter::SmoothPixmapTransform);
        dest->setRenderHint(QPainter::SmoothPixmapTransform, true);
        dest->drawImage(QRect(destLeft, destTop, dw, dh), m_image, QRect(srcLeft, srcTop, sw, sh));
        dest->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    }
    dest->setCompositionMode(mode);
}

void clsMemDC::Render(APIDC *dest, qint16 destLeft, qint16 destTop, qint16 destWidth, qint16 destHeight,
                      qint16 srcLeft, qint16 srcTop, qint16 srcWidth, qint16 srcHeight)
{
    // Rendering into its own context would paint the image onto itself, so that is refused.
    if (!dest || dest == &m_dc)
        return;
    Render(dest->painter(), destLeft, destTop, destWidth, destHeight, srcLeft, srcTop, srcWidth, srcHeight);
}

APIPicture clsMemDC::GetPicture()
{
    if (!m_created || m_image.isNull())
        return {};
    m_dc.end();
    // A deep copy, so drawing on this surface afterwards does not change the returned picture.
    return APIPicture(m_image.copy());
}

bool clsMemDC::SaveToBitmap(const QString &path)
{
    const APIPicture pic = GetPicture();
    // False both when nothing is created and when the write fails.
    return pic && pic->save(path, "BMP");
}

void clsMemDC::CopyToClipboard()
{
    const APIPicture pic = GetPicture();
    if (!pic)
        return;
    if (QClipboard *cb = QGuiApplication::clipboard())
        cb->setImage(*pic);
}

void clsMemDC::PrintPicture()
{
    const APIPicture pic = GetPicture();
    if (!pic)
        return;
    QPrinter printer;
    QPrintDialog dialog(&printer);
    // Hides the print-selection option in the dialog.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter p;
    if (!p.begin(&printer))
        return;
    p.drawImage(QPoint(100, 100), *pic);
    p.end();
}
