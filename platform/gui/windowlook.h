// What every window of the program shares in its look: the background colour, and the one
// conversion from the designed geometry (twips) to pixels.
//
// The windows were designed in twips for an 8 pt "MS Sans Serif" at 15 twips to the pixel,
// whose dialog base units are 6 by 13 pixels.  A Linux desktop's font is larger and wider, so
// a fixed 15 cuts texts off and lets rows overlap.  The conversion follows the application
// font instead, as dialog units do: horizontal lengths grow with the font's average letter
// width, vertical ones with its height.  It never makes a window smaller than designed.
#pragma once

#include <QColor>
#include <QRect>
#include <QSize>

class QComboBox;
class QWidget;

namespace windowlook {

// RGB(224,224,224): the background of every window but the about box.
QColor background();
// Gives window the background (its controls inherit it).
void setBackground(QWidget *window);

// Pixels per designed pixel (15 twips), horizontally and vertically, for the application
// font in use; each at least 1.
double scaleX();
double scaleY();

// Twips of the design to pixels (rounded half to even).
int x(double twips);
int y(double twips);
QRect rect(double left, double top, double width, double height);
QSize size(double width, double height);
// The fewest pixels that hold at least the given twips.
int xAtLeast(double twips);
int yAtLeast(double twips);

// Pixels back to twips of the design.
double twipsX(int pixels);
double twipsY(int pixels);

// Widens combo (keeping its left edge) so that its longest entry shows whole.
void fitComboToItems(QComboBox *combo);

} // namespace windowlook
