/*
 * Converts design geometry in twips to pixels scaled by the application font, and gives windows
 * the shared background. currentScale measures the font against the design's 6 by 13 pixels and
 * caches the factors; x, y, rect and size round half to even, the AtLeast forms round up, and the
 * twips functions convert back.
 */
#include "platform/gui/windowlook.h"

#include "platform/numeric.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace windowlook {

namespace {

// The font the geometry was designed for: its average letter width and its height in pixels.
constexpr double kDesignAverageWidth = 6.0;
constexpr double kDesignHeight = 13.0;
constexpr double kTwipsPerDesignPixel = 15.0;

struct Scale {
    double x = 1.0;
    double y = 1.0;
};

// Worked out again only when the application font changes.
const Scale &currentScale()
{
    static QFont measured;
    static bool known = false;
    static Scale scale;
    const QFont font = QApplication::font();
    // The first call, or a different application font, measures again; otherwise the cached scale
    // is returned as it is.
    if (!known || font != measured) {
        const QFontMetricsF fm(font);
        // The average over the alphabet, as dialog base units are measured.
        static const QString alphabet =
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // Example: an alphabet 390 pixels wide averages 390 / 52 = 7.5, so scale.x is 7.5 / 6 =
        // 1.25.
        const double average = fm.horizontalAdvance(alphabet) / alphabet.size();
        // The floor of 1 means a smaller font never shrinks a window below its design.
        scale.x = std::max(1.0, average / kDesignAverageWidth);
        scale.y = std::max(1.0, fm.height() / kDesignHeight);
        measured = font;
        known = true;
    }
    return scale;
}

int toPixels(double twips, double factor)
{
    // Example: 1200 twips at factor 1.25 gives 100 pixels; 37.5 twips at factor 1 gives 2.5,
    // rounded to 2.
    return int(numeric::roundHalfEven(twips * factor / kTwipsPerDesignPixel));
}

} // namespace

QColor background()
{
    return QColor(224, 224, 224);
}

void setBackground(QWidget *window)
{
    if (!window)
        return;
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, background());
    window->setPalette(pal);
    // With autofill the widget paints the palette's Window colour itself.
    window->setAutoFillBackground(true);
}

double scaleX()
{
    return currentScale().x;
}

double scaleY()
{
    return currentScale().y;
}

int x(double twips)
{
    return toPixels(twips, scaleX());
}

int y(double twips)
{
    return toPixels(twips, scaleY());
}

QRect rect(double left, double top, double width, double height)
{
    return QRect(x(left), y(top), x(width), y(height));
}

QSize size(double width, double height)
{
    return QSize(x(width), y(height));
}

int xAtLeast(double twips)
{
    // Example: 95 twips at scale 1 is 6.33 pixels: x gives 6, xAtLeast gives 7.
    return int(std::ceil(twips * scaleX() / kTwipsPerDesignPixel));
}

int yAtLeast(double twips)
{
    return int(std::ceil(twips * scaleY() / kTwipsPerDesignPixel));
}

double twipsX(int pixels)
{
    // No rounding: 100 pixels at scale 1.25 gives back 1200 twips.
    return pixels * kTwipsPerDesignPixel / scaleX();
}

double twipsY(int pixels)
{
    return pixels * kTwipsPerDesignPixel / scaleY();
}

void fitComboToItems(QComboBox *combo)
{
    if (!combo)
        return;
    const QFontMetrics fm(combo->font());
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(combo->itemText(i)));
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    // The style adds frame, padding and arrow around the widest text; the combo only ever grows,
    // never shrinks.
    const QSize needed = combo->style()->sizeFromContents(QStyle::CT_ComboBox, &opt,
                                                          QSize(widest, fm.height()), combo);
    if (needed.width() > combo->width())
        combo->resize(needed.width(), combo->height());
}

} // namespace windowlook
