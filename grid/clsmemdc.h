// An off-screen drawing surface: one image with its own device context.  The grid draws its
// rows into one and its tooltip into another, and copies them to the screen in one transfer.
#pragma once

#include "grid/apidraw.h"
#include "grid/apitypes.h"

#include <QImage>
#include <QString>

class QPainter;

class clsMemDC {
public:
    clsMemDC();
    ~clsMemDC();
    clsMemDC(const clsMemDC &) = delete;
    clsMemDC &operator=(const clsMemDC &) = delete;

    void Create(qint16 width, qint16 height);
    void CreateFromPicture(const APIPicture &picture);

    bool Inverted() const { return m_inverted; }
    void setInverted(bool on);

    APIDC *hDC() { return m_created ? &m_dc : nullptr; }
    // The bitmap, with any drawing finished; a null image when nothing is created.
    const QImage &hBmp();
    qint16 Width() const { return m_width; }
    qint16 Height() const { return m_height; }

    // Copies into the destination; source sizes of 0 mean the bitmap's, destination sizes of
    // 0 the source's.  Different sizes are stretched with smoothing.
    void Render(QPainter *dest, qint16 destLeft, qint16 destTop, qint16 destWidth = 0, qint16 destHeight = 0,
                qint16 srcLeft = 0, qint16 srcTop = 0, qint16 srcWidth = 0, qint16 srcHeight = 0);
    void Render(APIDC *dest, qint16 destLeft, qint16 destTop, qint16 destWidth = 0, qint16 destHeight = 0,
                qint16 srcLeft = 0, qint16 srcTop = 0, qint16 srcWidth = 0, qint16 srcHeight = 0);

    APIPicture GetPicture();
    bool SaveToBitmap(const QString &path);
    void CopyToClipboard();
    // Asks for a printer and prints the picture at (100, 100) in the printer's units.
    void PrintPicture();

private:
    void ResetMemDC();
    void release();

    QImage m_image;
    APIDC m_dc;
    bool m_created = false;
    bool m_inverted = false;
    qint16 m_width = 0;
    qint16 m_height = 0;
};
