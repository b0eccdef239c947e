// The records and enumerations that the grid exchanges with its host, with the field order
// and values the host relies on.
#pragma once

#include <QExplicitlySharedDataPointer>
#include <QImage>
#include <QMetaType>
#include <QSharedData>
#include <QString>
#include <QVector>

enum AlignStyle : qint32 { ALIGN_Left = 0, ALIGN_Center = 1, ALIGN_Right = 2 };

enum DrawStyle : qint32 {
    DRAW_Solid = 0,
    DRAW_Dash = 1,
    DRAW_Dot = 2,
    DRAW_DashDot = 3,
    DRAW_DashDotDot = 4,
    DRAW_Empty = 5,
};

enum FillStyle : qint32 {
    FILL_Solid = 0,
    FILL_Empty = 1,
    FILL_Horizontal = 2,
    FILL_Vertical = 3,
    FILL_LeftDiagonal = 4,
    FILL_RightDiagonal = 5,
    FILL_Cross = 6,
    FILL_DiagonalCross = 7,
};

// A cell's picture, shared by reference between the host and every copy of the cell.  One
// pointer wide: a full grid holds half a million cells.
class APIPicture {
public:
    APIPicture() = default;
    explicit APIPicture(const QImage &image) : d(new Data(image)) {}
    const QImage *get() const { return d ? &d->image : nullptr; }
    const QImage &operator*() const { return d->image; }
    const QImage *operator->() const { return &d->image; }
    explicit operator bool() const { return bool(d); }
    friend bool operator==(const APIPicture &a, const APIPicture &b) { return a.d == b.d; }

private:
    struct Data : QSharedData {
        explicit Data(const QImage &i) : image(i) {}
        QImage image;
    };
    QExplicitlySharedDataPointer<Data> d;
};

struct APICell {
    qint32 Align = ALIGN_Left;
    QString Caption;
    qint32 hFont = 0;
    qint32 BackColor = 0;
    qint32 TextColor = 0;
    qint32 TextSpace = 0;
    APIPicture Pic;
    QString ToolTipText;
};

struct APIColumn {
    APICell Cell;
    qint32 Width = 0;
    qint32 OriginalWidth = 0;
    bool Fixed = false;
    bool Visible = false;
};

struct APIRow {
    bool Selected = false;
    qint32 ID = 0;
    QVector<APICell> Cells;
    QString sortCmp;
};

struct DrawRECT {
    qint32 x1 = 0;
    qint32 y1 = 0;
    qint32 x2 = 0;
    qint32 y2 = 0;
};

Q_DECLARE_METATYPE(APICell)
Q_DECLARE_METATYPE(APIColumn)
Q_DECLARE_METATYPE(APIRow)
Q_DECLARE_METATYPE(DrawRECT)
