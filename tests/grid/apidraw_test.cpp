// The drawing functions' pixel rules, checked on an offscreen image.
#include "grid/apidraw.h"
#include "grid/clsmemdc.h"
#include "grid/colorref.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using colorref::RGB;

namespace {

// Colours are packed values from colorref::RGB. Pixels read back are converted with
// colorref::fromQRgb, so they compare directly with these constants.
constexpr qint32 White = RGB(255, 255, 255);
constexpr qint32 Black = RGB(0, 0, 0);
constexpr qint32 Red = RGB(255, 0, 0);
constexpr qint32 Blue = RGB(0, 0, 255);

// A white 20x20 surface and handles that are freed with it.
struct Surface {
    // mem owns the offscreen image that each test inspects.
    clsMemDC mem;
    // Every pen, brush and font passed through own is collected here so that the destructor
    // deletes it.
    std::vector<GdiHandle> handles;
    Surface(int w = 20, int h = 20)
    {
        mem.Create(qint16(w), qint16(h));
        const GdiHandle b = own(APICreateBrush(White, FILL_Solid));
        const GdiHandle p = own(APICreatePen(0, 0, DRAW_Empty));
        dc()->selectObject(b);
        dc()->selectObject(p);
        // An empty pen makes the fill stop one pixel short, as
        // RectangleWithNullPenStopsOnePixelShort shows. Drawing to w+1 and h+1 therefore whitens
        // columns 0 to w-1 and rows 0 to h-1, the whole image.
        APIDrawRect(dc(), 0, 0, w + 1, h + 1);
    }
    ~Surface()
    {
        for (GdiHandle h : handles)
            APIDeleteObject(h);
    }
    // Records the handle and hands it back unchanged, so a creation call can be wrapped in place.
    GdiHandle own(GdiHandle h)
    {
        handles.push_back(h);
        return h;
    }
    APIDC *dc() { return mem.hDC(); }
    // Reads from the backing image, not through the drawing context, so the pixel is seen as it
    // was painted.
    qint32 at(int x, int y) { return colorref::fromQRgb(mem.hBmp().pixel(x, y)); }
    // Creates the pen, records it for deletion and selects it. By default it is one pixel wide and
    // solid.
    void pen(qint32 colour, qint32 style = DRAW_Solid, qint32 width = 1)
    {
        dc()->selectObject(own(APICreatePen(width, colour, style)));
    }
    void brush(qint32 colour, qint32 style = FILL_Solid) { dc()->selectObject(own(APICreateBrush(colour, style))); }
    // The pixels of a row (or column) that have the colour, as a string of '#' and '.'.
    std::string rowMask(int y, int x0, int x1, qint32 colour)
    {
        std::string s;
        for (int x = x0; x <= x1; ++x)
            s += at(x, y) == colour ? '#' : '.';
        return s;
    }
};

} // namespace

// Lines paint their start point but not their end point. For 2,5 to 7,5, pixels 2 to 6 turn black
// and 7 stays white. A line of zero length paints nothing.
TEST(APIDraw, LinesLeaveOutTheirEndPoint)
{
    struct Case {
        int x1, y1, x2, y2;
        std::vector<QPoint> on;
        std::vector<QPoint> off;
    };
    const Case cases[] = {
        {2, 5, 7, 5, {{2, 5}, {6, 5}}, {{7, 5}, {1, 5}}},
        {7, 5, 2, 5, {{7, 5}, {3, 5}}, {{2, 5}, {8, 5}}},
        {4, 1, 4, 9, {{4, 1}, {4, 8}}, {{4, 9}, {4, 0}}},
        {4, 9, 4, 1, {{4, 9}, {4, 2}}, {{4, 1}}},
        {0, 0, 4, 4, {{0, 0}, {1, 1}, {3, 3}}, {{4, 4}}},
        {3, 3, 3, 3, {}, {{3, 3}}},
    };
    for (const Case &c : cases) {
        Surface s;
        s.pen(Black);
        APIDrawLine(s.dc(), c.x1, c.y1, c.x2, c.y2);
        for (QPoint p : c.on)
            EXPECT_EQ(s.at(p.x(), p.y()), Black) << c.x1 << "," << c.y1 << "->" << c.x2 << "," << c.y2 << " at " << p.x();
        for (QPoint p : c.off)
            EXPECT_EQ(s.at(p.x(), p.y()), White) << c.x1 << "," << c.y1 << "->" << c.x2 << "," << c.y2 << " at " << p.x();
    }
}

// With a pen, the outline spans x1 to x2-1 and y1 to y2-1. For 2..8, columns 2 to 7 give
// "..######..", row 6 stays clear, and the red fill sits inside at columns 3 to 6.
TEST(APIDraw, RectangleWithPenCoversX1ToX2MinusOne)
{
    Surface s;
    s.pen(Black);
    s.brush(Red);
    APIDrawRect(s.dc(), 2, 2, 8, 6);
    EXPECT_EQ(s.rowMask(2, 0, 9, Black), "..######..");
    EXPECT_EQ(s.rowMask(5, 0, 9, Black), "..######..");
    EXPECT_EQ(s.rowMask(3, 0, 9, Black), "..#....#..");
    EXPECT_EQ(s.rowMask(3, 0, 9, Red), "...####...");
    EXPECT_EQ(s.rowMask(6, 0, 9, Black), "..........");
}

// With an empty pen, the fill covers x1 to x2-2 and y1 to y2-2. That is columns 2 to 6 (five
// pixels) and rows 2 to 4.
TEST(APIDraw, RectangleWithNullPenStopsOnePixelShort)
{
    Surface s;
    s.dc()->selectObject(s.own(APICreatePen(0, 0, DRAW_Empty)));
    s.brush(Blue);
    APIDrawRect(s.dc(), 2, 2, 8, 6);
    EXPECT_EQ(s.rowMask(2, 0, 9, Blue), "..#####...");
    EXPECT_EQ(s.rowMask(4, 0, 9, Blue), "..#####...");
    EXPECT_EQ(s.rowMask(5, 0, 9, Blue), "..........");
    // Swapped corners draw the same rectangle.
    Surface t;
    t.dc()->selectObject(t.own(APICreatePen(0, 0, DRAW_Empty)));
    t.brush(Blue);
    // The corners are put in order before drawing, so swapped arguments fill the same pixels.
    APIDrawRect(t.dc(), 8, 6, 2, 2);
    EXPECT_EQ(t.rowMask(2, 0, 9, Blue), "..#####...");
}

TEST(APIDraw, PenStylesAndHatchedBrushes)
{
    Surface s(40, 20);
    s.pen(Black, DRAW_Dot);
    APIDrawLine(s.dc(), 0, 1, 13, 1);
    // The dot pattern is three on, three off. The end point 13 is left out, so pixel 12 begins a
    // third dot and 13 stays white.
    EXPECT_EQ(s.rowMask(1, 0, 13, Black), "###...###...#.");
    s.pen(Black, DRAW_Dash);
    APIDrawLine(s.dc(), 0, 3, 30, 3);
    // The dash pattern is eighteen on, six off.
    EXPECT_EQ(s.rowMask(3, 0, 30, Black), "##################......######.");
    s.pen(Black, DRAW_Empty);
    APIDrawLine(s.dc(), 0, 5, 30, 5);
    EXPECT_EQ(s.rowMask(5, 0, 5, Black), "......");

    Surface h(20, 20);
    h.dc()->selectObject(h.own(APICreatePen(0, 0, DRAW_Empty)));
    h.brush(Red, FILL_Cross);
    // With the empty pen, corners 0 to 17 fill pixels 0 to 15, the 16 by 16 area counted below.
    APIDrawRect(h.dc(), 0, 0, 17, 17);
    int red = 0, white = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            red += h.at(x, y) == Red;
            white += h.at(x, y) == White;
        }
    }
    EXPECT_GT(red, 16);   // lines in the brush's colour
    EXPECT_GT(white, 100); // and gaps where the surface shows through
    // The cross hatch paints only its lines and leaves the rest untouched. Every pixel is
    // therefore either red or white, 256 in all.
    EXPECT_EQ(red + white, 256);

    Surface e;
    e.pen(Black);
    // An empty brush draws no fill, so the outline shows and the inside stays the surface's white.
    e.brush(Red, FILL_Empty);
    APIDrawRect(e.dc(), 2, 2, 8, 6);
    EXPECT_EQ(e.rowMask(3, 0, 9, Black), "..#....#..");
    EXPECT_EQ(e.rowMask(3, 0, 9, White), "##.####.##");
}

TEST(APIDraw, InvertedModeInvertsTheDestination)
{
    Surface s;
    // In inverted mode a line inverts the pixels under it whatever the pen colour: white turns
    // black, and a second pass turns it white again. Once the mode is switched off, the pen colour
    // is painted as usual.
    s.mem.setInverted(true);
    s.pen(Red);
    APIDrawLine(s.dc(), 0, 0, 4, 0);
    EXPECT_EQ(s.at(1, 0), Black);
    APIDrawLine(s.dc(), 0, 0, 4, 0);
    EXPECT_EQ(s.at(1, 0), White);
    s.mem.setInverted(false);
    APIDrawLine(s.dc(), 0, 0, 4, 0);
    EXPECT_EQ(s.at(1, 0), Red);
}

// selectObject swaps only the object of the handle's kind and returns the one it replaced. The
// first font selection therefore returns the stock font. A handle that is not known returns 0 and
// changes nothing.
TEST(APIDraw, SelectObjectReturnsThePreviousOfTheSameKind)
{
    Surface s;
    const GdiHandle pen = s.own(APICreatePen(1, Red, DRAW_Solid));
    const GdiHandle font = s.own(APICreateFont(9, "Sans", false, false, false));
    const GdiHandle before = s.dc()->pen();
    EXPECT_EQ(s.dc()->selectObject(pen), before);
    EXPECT_EQ(s.dc()->selectObject(font), apidraw::stockFont());
    EXPECT_EQ(s.dc()->pen(), pen);
    EXPECT_EQ(s.dc()->selectObject(0x7FFFFFF0), 0); // unknown handle: nothing changes
    EXPECT_EQ(s.dc()->pen(), pen);
}

TEST(APIDraw, FontHeightFollowsTheScreenDpi)
{
    const int dpi = apidraw::logicalDpiY();
    const GdiHandle f = APICreateFont(9, "MS Sans Serif", true, true, true);
    // Points become pixels, rounded to the nearest: at 96 dpi, (9*96+36)/72 = 900/72 = 12 in
    // integer division.
    EXPECT_EQ(apidraw::fontOf(f).pixelSize(), (9 * dpi + 36) / 72);
    if (dpi == 96) {
        EXPECT_EQ(apidraw::fontOf(f).pixelSize(), 12);
    }
    EXPECT_TRUE(apidraw::fontOf(f).bold());
    EXPECT_TRUE(apidraw::fontOf(f).italic());
    EXPECT_TRUE(apidraw::fontOf(f).underline());
    // A family name of 32 characters is not kept as given, while one of 31 characters is.
    const GdiHandle longName = APICreateFont(9, QString(32, QLatin1Char('x')), false, false, false);
    EXPECT_NE(apidraw::fontOf(longName).family(), QString(32, QLatin1Char('x')));
    const GdiHandle shortName = APICreateFont(9, QString(31, QLatin1Char('x')), false, false, false);
    EXPECT_EQ(apidraw::fontOf(shortName).family(), QString(31, QLatin1Char('x')));
    // Each handle deletes once. A second delete of the same handle returns false, and the stock
    // font cannot be deleted.
    for (GdiHandle h : {f, longName, shortName})
        EXPECT_TRUE(APIDeleteObject(h));
    EXPECT_FALSE(APIDeleteObject(f));
    EXPECT_FALSE(APIDeleteObject(apidraw::stockFont()));
}

TEST(APIDraw, TextMeasuringAndLineBreaks)
{
    Surface s(200, 60);
    s.dc()->selectObject(s.own(APICreateFont(9, "", false, false, false)));
    // "&" is measured as written. Both CRLF and LF start a new line. The width is that of the
    // widest line, and the height is one line height per line.
    const QSize one = APITextExtent(s.dc(), "Rock & Roll");
    EXPECT_GT(one.width(), 0);
    EXPECT_EQ(APITextExtent(s.dc(), "").width(), 0);
    const QSize two = APITextExtent(s.dc(), "Rock & Roll\r\nx");
    EXPECT_EQ(two.width(), one.width());
    EXPECT_EQ(two.height(), 2 * one.height());
    EXPECT_EQ(APITextExtent(s.dc(), "a\nb").height(), 2 * one.height());
}

TEST(APIDraw, TextIsDrawnOnlyInsideItsRectangle)
{
    Surface s(200, 60);
    s.dc()->selectObject(s.own(APICreateFont(9, "", false, false, false)));
    // Counts the non-white pixels in the half-open rectangle x0..x1, y0..y1.
    auto inked = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += s.at(x, y) != White;
        return n;
    };
    // x2 = 0 takes the measured width; the given bottom stays.
    const QSize ext = APITextExtent(s.dc(), "&&&&");
    // With x2 = 0 the measured width is used, so ink must stay between x 10 and 10 plus that width
    // and above y 20. The call also leaves the text colour set on the context.
    APIDrawText(s.dc(), "&&&&", Black, ALIGN_Left, 10, 5, 0, 20);
    EXPECT_GT(inked(10, 5, 10 + ext.width(), 20), 0); // the ampersands are drawn as they are
    EXPECT_EQ(inked(10 + ext.width(), 0, 200, 60), 0);
    EXPECT_EQ(inked(0, 20, 200, 60), 0);
    EXPECT_EQ(s.dc()->textColor(), Black);

    Surface c(200, 60);
    c.dc()->selectObject(c.own(APICreateFont(9, "", false, false, false)));
    // The caption is wider than 30 pixels and is clipped to x 10..40 and y 10..30, leaving no ink
    // outside.
    APIDrawText(c.dc(), "A long caption that cannot fit", Black, ALIGN_Left, 10, 10, 40, 30);
    int outside = 0, inside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            (x >= 10 && x < 40 && y >= 10 && y < 30 ? inside : outside) += c.at(x, y) != White;
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);

    // Right alignment ends the text at the right edge.
    Surface r(200, 60);
    r.dc()->selectObject(r.own(APICreateFont(9, "", false, false, false)));
    // Right alignment puts the leftmost ink no further left than one pixel before 100 minus the
    // text width, and well right of the middle.
    APIDrawText(r.dc(), "IIII", Black, ALIGN_Right, 0, 0, 100, 30);
    int leftMost = 200;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x)
            if (r.at(x, y) != White)
                leftMost = std::min(leftMost, x);
    EXPECT_GE(leftMost, 100 - APITextExtent(r.dc(), "IIII").width() - 1);
    EXPECT_GT(leftMost, 50);
}

TEST(MemDC, RenderCopiesAndStretches)
{
    Surface src(4, 3);
    src.dc()->selectObject(src.own(APICreatePen(0, 0, DRAW_Empty)));
    src.brush(Red);
    // The empty pen makes the 0..5 by 0..4 rectangle fill exactly the 4 by 3 image.
    APIDrawRect(src.dc(), 0, 0, 5, 4);
    EXPECT_EQ(src.mem.Width(), 4);
    EXPECT_EQ(src.mem.Height(), 3);

    Surface dst(20, 20);
    // Without a size, Render copies at natural size: columns 5 to 8 and rows 6 to 8 turn red, and
    // row 9 stays white.
    src.mem.Render(dst.dc(), 5, 6);
    EXPECT_EQ(dst.rowMask(6, 3, 10, Red), "..####..");
    EXPECT_EQ(dst.at(5, 8), Red);
    EXPECT_EQ(dst.at(5, 9), White);

    Surface wide(20, 20);
    // The given size 8 by 3 stretches the four columns over columns 0 to 7.
    src.mem.Render(wide.dc(), 0, 0, 8, 3);
    EXPECT_EQ(wide.rowMask(1, 0, 9, Red), "########..");

    clsMemDC never;
    // A buffer that was never created has no context, and Render on it draws nothing.
    never.Render(dst.dc(), 0, 0); // copies nothing, and does not crash
    EXPECT_EQ(never.hDC(), nullptr);
}

TEST(MemDC, CreateTwiceAndExports)
{
    clsMemDC m;
    m.Create(10, 10);
    // A second Create replaces the buffer, so the size, the context and the image all follow the
    // new dimensions.
    m.Create(30, 5);
    EXPECT_EQ(m.Width(), 30);
    EXPECT_EQ(m.Height(), 5);
    EXPECT_EQ(m.hBmp().size(), QSize(30, 5));

    // GetPicture returns a copy, so a line drawn afterwards does not reach it.
    const APIPicture pic = m.GetPicture();
    ASSERT_TRUE(pic);
    const GdiHandle pen = APICreatePen(1, Red, DRAW_Solid);
    m.hDC()->selectObject(pen);
    APIDrawLine(m.hDC(), 0, 0, 5, 0);
    EXPECT_NE(colorref::fromQRgb(pic->pixel(0, 0)), Red); // the picture is a copy

    QTemporaryDir dir;
    const QString path = dir.filePath("grid.bmp");
    // The saved file holds the line drawn on row 0 after the picture was taken, so pixel 2 reads
    // back red.
    EXPECT_TRUE(m.SaveToBitmap(path));
    QImage back(path);
    EXPECT_EQ(back.size(), QSize(30, 5));
    EXPECT_EQ(colorref::fromQRgb(back.pixel(2, 0)), Red);

    // A picture taken over keeps its own pixels when the buffer draws.
    clsMemDC from;
    // The buffer takes the picture's pixels and draws on its own copy, leaving the picture
    // unchanged. An empty picture leaves the buffer without a context.
    from.CreateFromPicture(pic);
    EXPECT_EQ(from.Width(), 30);
    from.hDC()->selectObject(pen);
    APIDrawLine(from.hDC(), 0, 1, 5, 1);
    EXPECT_EQ(colorref::fromQRgb(from.hBmp().pixel(1, 1)), Red);
    EXPECT_NE(colorref::fromQRgb(pic->pixel(1, 1)), Red);
    from.CreateFromPicture({});
    EXPECT_EQ(from.hDC(), nullptr);
    APIDeleteObject(pen);
}
