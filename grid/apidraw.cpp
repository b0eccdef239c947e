/*
 * Provides a small handle-based drawing API on top of QPainter and QImage. Pens, brushes and fonts
 * live in one registry keyed by integer handles, which is never destroyed; its three stock objects
 * cannot be deleted. An APIDC holds one selected handle of each kind and opens a QPainter on its
 * target image only when something is drawn; end() closes it. The drawing functions look handles
 * up on every call, so an unknown pen or brush skips the drawing, while font lookups fall back to
 * the stock font. One-pixel lines are set pixel by pixel with their own dash patterns, text is cut
 * to what its box can show, and simple one-line text on an RGB32 image goes through the glyph
 * cache straight into the pixels.
 */
#include "grid/apidraw.h"

#include "grid/colorref.h"
#include "grid/glyphcache.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <array>
#include <unordered_map>

namespace {

// The kind decides which of the DC's three slots selectObject replaces.
enum class Kind { Pen, Brush, Font };

// One record serves every kind. style is a pen style or a brush style by kind, and the font fields
// are used only for fonts.
struct GdiObject {
    Kind kind = Kind::Pen;
    qint32 width = 1;
    qint32 colour = 0;
    qint32 style = 0;
    QFont font;
    // Built on the first metricsOf or glyphsOf call for this font, and freed with the object when
    // it is erased.
    std::unique_ptr<QFontMetrics> metrics;
    std::unique_ptr<GlyphCache> glyphs;
};

struct Registry {
    std::unordered_map<GdiHandle, GdiObject> objects;
    // Handles start here and only count up, so 0 is never a handle, and an erased handle is not
    // given to a new object.
    GdiHandle next = 0x100;
    GdiHandle stockPen = 0;
    GdiHandle stockBrush = 0;
    GdiHandle stockFont = 0;

    // Takes the object by move, since GdiObject holds unique_ptrs.
    GdiHandle add(GdiObject obj)
    {
        const GdiHandle h = next++;
        objects.emplace(h, std::move(obj));
        return h;
    }
    // The pointer stays valid while other objects are added, because unordered_map elements keep
    // their address on rehash. Erasing this handle ends it.
    GdiObject *find(GdiHandle h)
    {
        auto it = objects.find(h);
        return it == objects.end() ? nullptr : &it->second;
    }
};

// Never destroyed: fonts must not outlive the application object at exit.
Registry &registry()
{
    // Built on the first call of any function here. The stock pen, brush and font are added first,
    // so they take the first three handles; they keep the struct's default fields, except that the
    // brush is white.
    static Registry *r = [] {
        auto *reg = new Registry;
        GdiObject pen;
        pen.kind = Kind::Pen;
        reg->stockPen = reg->add(std::move(pen));
        GdiObject brush;
        brush.kind = Kind::Brush;
        brush.colour = colorref::RGB(255, 255, 255);
        reg->stockBrush = reg->add(std::move(brush));
        GdiObject font;
        font.kind = Kind::Font;
        reg->stockFont = reg->add(std::move(font));
        return reg;
    }();
    return *r;
}

// Dash patterns of the 1-pixel pens, in pixels on and off, starting with "on".
const std::array<std::vector<int>, 5> &dashPatterns()
{
    // Reached only through DashWalker, for styles 1 to 4.
    static const std::array<std::vector<int>, 5> patterns{{
        {},
        {18, 6},
        {3, 3},
        {9, 6, 3, 6},
        {9, 3, 3, 3, 3, 3},
    }};
    return patterns;
}

class DashWalker {
public:
    // Any style outside 1..4 gets no pattern, so next() then draws every pixel.
    explicit DashWalker(qint32 style)
        : m_pattern(style > 0 && style < 5 ? &dashPatterns()[size_t(style)] : nullptr) {}
    // Called once per pixel: it answers for the current pixel and then advances, and even segments
    // are on. For style 2 ({3, 3}), pixels 0-2 are on, 3-5 off, and 6 is on again. A walker is
    // made per line, so each line starts its pattern anew.
    bool next()
    {
        if (!m_pattern)
            return true;
        const bool on = (m_segment % 2) == 0;
        if (++m_step >= (*m_pattern)[m_segment]) {
            m_step = 0;
            m_segment = (m_segment + 1) % int(m_pattern->size());
        }
        return on;
    }

private:
    const std::vector<int> *m_pattern;
    int m_segment = 0;
    int m_step = 0;
};

// NotDestination ignores the source colour and inverts what is there, so drawing the same pixels
// twice restores them. The mode is only switched when it differs.
void setMode(QPainter *p, bool invert)
{
    const auto mode = invert ? QPainter::RasterOp_NotDestination : QPainter::CompositionMode_SourceOver;
    if (p->compositionMode() != mode)
        p->setCompositionMode(mode);
}

// A 1-pixel line from (x1, y1) up to but not including (x2, y2).
void thinLine(QPainter *p, const QColor &c, qint32 style, int x1, int y1, int x2, int y2)
{
    // The end point is excluded, so a line from a point to itself has no pixels.
    if (x1 == x2 && y1 == y2)
        return;
    // A solid straight line becomes a single fillRect. Going left or up, it starts one past the
    // end so that the start is included and the end is not: x1 = 10, x2 = 4 gives a = 5 and width
    // 6, which is pixels 5..10.
    if (style == DRAW_Solid && (y1 == y2 || x1 == x2)) {
        if (y1 == y2) {
            const int a = x1 < x2 ? x1 : x2 + 1;
            p->fillRect(QRect(a, y1, std::abs(x2 - x1), 1), c);
        } else {
            const int a = y1 < y2 ? y1 : y2 + 1;
            p->fillRect(QRect(x1, a, 1, std::abs(y2 - y1)), c);
        }
        return;
    }
    // Integer Bresenham walk. Each pixel is checked against the dash before it is set, and the
    // loop ends before (x2, y2) is plotted.
    DashWalker dash(style);
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1, y = y1;
    while (x != x2 || y != y2) {
        if (dash.next())
            p->fillRect(QRect(x, y, 1, 1), c);
        const int e2 = 2 * err;
        // The x == x2 and y == y2 checks end the walk when the error term would step an axis that
        // has already arrived.
        if (e2 >= dy) {
            if (x == x2)
                break;
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            if (y == y2)
                break;
            err += dx;
            y += sy;
        }
    }
}

// Used only for pens wider than one pixel, where Qt's dash patterns take the place of the pixel
// patterns.
Qt::PenStyle qtPenStyle(qint32 style)
{
    switch (style) {
    case DRAW_Dash: return Qt::DashLine;
    case DRAW_Dot: return Qt::DotLine;
    case DRAW_DashDot: return Qt::DashDotLine;
    case DRAW_DashDotDot: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

void penLine(QPainter *p, const GdiObject &pen, int x1, int y1, int x2, int y2)
{
    if (pen.style == DRAW_Empty)
        return;
    const QColor c = colorref::toQColor(pen.colour);
    // Width 1 or less, including zero and negative widths, takes the pixel walk with its
    // end-exclusive rule. Wider pens draw through QPen with round caps and joins.
    if (pen.width <= 1) {
        thinLine(p, c, pen.style, x1, y1, x2, y2);
        return;
    }
    p->setPen(QPen(c, pen.width, qtPenStyle(pen.style), Qt::RoundCap, Qt::RoundJoin));
    p->drawLine(x1, y1, x2, y2);
    // Returns the painter to the NoPen state that painter() sets, which the fillRect-based drawing
    // relies on.
    p->setPen(Qt::NoPen);
}

void brushFill(QPainter *p, const GdiObject &brush, const QRect &r)
{
    // An empty or inverted rectangle fills nothing, whatever the brush.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const QColor c = colorref::toQColor(brush.colour);
    switch (brush.style) {
    case FILL_Solid: p->fillRect(r, c); break;
    case FILL_Horizontal: p->fillRect(r, QBrush(c, Qt::HorPattern)); break;
    case FILL_Vertical: p->fillRect(r, QBrush(c, Qt::VerPattern)); break;
    case FILL_LeftDiagonal: p->fillRect(r, QBrush(c, Qt::FDiagPattern)); break;
    case FILL_RightDiagonal: p->fillRect(r, QBrush(c, Qt::BDiagPattern)); break;
    case FILL_Cross: p->fillRect(r, QBrush(c, Qt::CrossPattern)); break;
    case FILL_DiagonalCross: p->fillRect(r, QBrush(c, Qt::DiagCrossPattern)); break;
    default: break; // hollow
    }
}

} // namespace

namespace apidraw {

GdiHandle stockPen() { return registry().stockPen; }
GdiHandle stockBrush() { return registry().stockBrush; }
GdiHandle stockFont() { return registry().stockFont; }

// An unknown handle or one that is not a font falls back to the stock font. APIDeleteObject
// refuses to erase that font, so o is not null after the fallback.
const QFont &fontOf(GdiHandle h)
{
    Registry &reg = registry();
    GdiObject *o = reg.find(h);
    if (!o || o->kind != Kind::Font)
        o = reg.find(reg.stockFont);
    return o->font;
}

const QFontMetrics &metricsOf(GdiHandle h)
{
    Registry &reg = registry();
    GdiObject *o = reg.find(h);
    if (!o || o->kind != Kind::Font)
        o = reg.find(reg.stockFont);
    // Built on first use and kept with the font object; the reference returned lasts as long as
    // that object.
    if (!o->metrics)
        o->metrics = std::make_unique<QFontMetrics>(o->font);
    return *o->metrics;
}

GlyphCache &glyphsOf(GdiHandle h)
{
    Registry &reg = registry();
    GdiObject *o = reg.find(h);
    if (!o || o->kind != Kind::Font)
        o = reg.find(reg.stockFont);
    if (!o->glyphs)
        o->glyphs = std::make_unique<GlyphCache>(o->font);
    return *o->glyphs;
}

// Falls back to 96 when there is no QGuiApplication or no primary screen.
int logicalDpiY()
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (QScreen *s = app->primaryScreen())
            return qRound(s->logicalDotsPerInchY());
    }
    return 96;
}

// CR LF and a lone CR both become LF. Text without CR is returned without a copy.
QString normalizeBreaks(const QString &text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

} // namespace apidraw

// Starts with the three stock objects selected and no painter open.
APIDC::APIDC(QImage *target)
    : m_target(target)
    , m_pen(apidraw::stockPen())
    , m_brush(apidraw::stockBrush())
    , m_font(apidraw::stockFont())
{
}

APIDC::~APIDC() { end(); }

// The painter is ended before the image changes, so the next draw opens a new one on the new
// target.
void APIDC::setTarget(QImage *target)
{
    end();
    m_target = target;
}

// The object's kind picks the slot. The previous handle is returned so the caller can select it
// back. An unknown handle returns 0, which no object has.
GdiHandle APIDC::selectObject(GdiHandle h)
{
    GdiObject *o = registry().find(h);
    if (!o)
        return 0;
    GdiHandle *slot = o->kind == Kind::Pen ? &m_pen : o->kind == Kind::Brush ? &m_brush : &m_font;
    const GdiHandle previous = *slot;
    *slot = h;
    return previous;
}

void APIDC::setInvert(bool on) { m_invert = on; }

// Opened on the first draw, without antialiasing, so lines and rectangles land on whole pixels. It
// stays null while there is no image or the image is null, and every draw function then does
// nothing.
QPainter *APIDC::painter()
{
    if (!m_painter) {
        if (!m_target || m_target->isNull())
            return nullptr;
        m_painter = std::make_unique<QPainter>(m_target);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setPen(Qt::NoPen);
    }
    return m_painter.get();
}

void APIDC::end()
{
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
}

GdiHandle APICreatePen(qint32 width, qint32 colour, qint32 style)
{
    GdiObject o;
    o.kind = Kind::Pen;
    o.width = width;
    o.colour = colour;
    // A style out of range becomes solid. The width is kept as given.
    o.style = (style >= DRAW_Solid && style <= DRAW_Empty) ? style : DRAW_Solid;
    return registry().add(std::move(o));
}

GdiHandle APICreateBrush(qint32 colour, qint32 style)
{
    GdiObject o;
    o.kind = Kind::Brush;
    o.colour = colour;
    // A style out of range becomes solid, so brushFill only meets the listed styles.
    o.style = (style >= FILL_Solid && style <= FILL_DiagonalCross) ? style : FILL_Solid;
    return registry().add(std::move(o));
}

GdiHandle APICreateFont(qint16 size, const QString &faceName, bool bold, bool italic, bool underline)
{
    // Points to pixels with rounding, as a multiply-divide does; the font then asks for that
    // character height.
    const qint64 num = qint64(size) * apidraw::logicalDpiY();
    // Rounds half away from zero. At 96 dpi, 8 points gives 768, and (768 + 36) / 72 = 11 pixels
    // (10.67 rounded).
    const int pixels = int(num >= 0 ? (num + 36) / 72 : (num - 36) / 72);
    GdiObject o;
    o.kind = Kind::Font;
    // A face name of 32 or more characters is ignored, and the default family stays.
    if (!faceName.isEmpty() && faceName.size() < 32)
        o.font.setFamily(faceName);
    o.font.setStyleHint(QFont::SansSerif);
    // Zero or a negative result leaves the font's default size.
    if (pixels > 0)
        o.font.setPixelSize(pixels);
    o.font.setWeight(bold ? QFont::Bold : QFont::Normal);
    o.font.setItalic(italic);
    o.font.setUnderline(underline);
    return registry().add(std::move(o));
}

bool APIDeleteObject(GdiHandle h)
{
    Registry &reg = registry();
    // Stock objects can never be erased, which keeps the font fallbacks in the lookups valid.
    if (h == reg.stockPen || h == reg.stockBrush || h == reg.stockFont)
        return false;
    return reg.objects.erase(h) > 0;
}

void APIDrawLine(APIDC *dc, qint32 x1, qint32 y1, qint32 x2, qint32 y2)
{
    if (!dc)
        return;
    QPainter *p = dc->painter();
    // The pen is looked up on each call, so after its handle is deleted the line is skipped.
    const GdiObject *pen = registry().find(dc->pen());
    if (!p || !pen)
        return;
    setMode(p, dc->invert());
    penLine(p, *pen, x1, y1, x2, y2);
}

void APIDrawRect(APIDC *dc, qint32 x1, qint32 y1, qint32 x2, qint32 y2)
{
    if (!dc)
        return;
    QPainter *p = dc->painter();
    if (!p)
        return;
    // The corners are put in order so that the widths below are not negative.
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    Registry &reg = registry();
    const GdiObject *pen = reg.find(dc->pen());
    const GdiObject *brush = reg.find(dc->brush());
    setMode(p, dc->invert());
    const bool outlined = pen && pen->style != DRAW_Empty;
    if (!outlined) {
        // Without a pen the fill stops one pixel short on the right and at the bottom.
        if (brush)
            brushFill(p, *brush, QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
        return;
    }
    // With a pen, a box less than one pixel wide or high draws nothing.
    if (x2 - x1 < 1 || y2 - y1 < 1)
        return;
    // The fill lies inside the outline: (0,0)-(10,5) fills x 1..8 and y 1..3, and the outline runs
    // along x 0 and 9 and y 0 and 4.
    if (brush)
        brushFill(p, *brush, QRect(x1 + 1, y1 + 1, x2 - x1 - 2, y2 - y1 - 2));
    // The outline is the closed path through the corners (x1, y1) and (x2 - 1, y2 - 1).
    const int r = x2 - 1, b = y2 - 1;
    // A box one pixel wide or high becomes one strip in the pen colour, whatever the pen's style
    // and width.
    if (r == x1 || b == y1) {
        p->fillRect(QRect(x1, y1, r - x1 + 1, b - y1 + 1), colorref::toQColor(pen->colour));
        return;
    }
    // Each side stops one short of its end corner, so a one-pixel pen sets each corner once; in
    // invert mode a pixel set twice would go back to its old colour.
    penLine(p, *pen, x1, y1, r, y1);
    penLine(p, *pen, r, y1, r, b);
    penLine(p, *pen, r, b, x1, b);
    penLine(p, *pen, x1, b, x1, y1);
}

QSize APITextExtent(APIDC *dc, const QString &text)
{
    const QString t = apidraw::normalizeBreaks(text);
    if (t.isEmpty())
        return {0, 0};
    // Without a DC the stock font measures the text.
    const GdiHandle font = dc ? dc->font() : apidraw::stockFont();
    const QFontMetrics &fm = apidraw::metricsOf(font);
    int width = 0;
    int lines = 0;
    for (QStringView line : QStringView(t).split(QLatin1Char('\n'))) {
        // Measured the way it is drawn.
        const int w = GlyphCache::isSimple(line) ? apidraw::glyphsOf(font).width(line)
                                                 : fm.horizontalAdvance(line.toString());
        width = std::max(width, w);
        ++lines;
    }
    // The width is that of the widest line, and the height is the number of lines times the font's
    // line height: "ab\ncde" is as wide as "cde" and two lines high.
    return {width, lines * fm.height()};
}

namespace {

// The part of one line that a box `width` pixels wide can show with this alignment: two code
// units per pixel and some more are wider than the box unless most of them are marks or
// invisible characters.  A surrogate pair is never cut in two.
QStringView shownRun(QStringView line, int width, qint32 align)
{
    // For width 100, up to 264 code units are kept. A longer right-aligned line keeps its last
    // 264, and a centred one keeps its middle.
    const qsizetype keep = 2 * qsizetype(std::max(width, 0)) + 64;
    if (line.size() <= keep)
        return line;
    qsizetype from = 0;
    if (align == ALIGN_Right)
        from = line.size() - keep;
    else if (align == ALIGN_Center)
        from = (line.size() - keep) / 2;
    qsizetype to = from + keep;
    // Stepping past a low surrogate at either end keeps pairs whole; the run may end one unit
    // longer.
    if (from > 0 && line[from].isLowSurrogate())
        ++from;
    if (to < line.size() && line[to].isLowSurrogate())
        ++to;
    return line.sliced(from, to - from);
}

// Only what the box can show is laid out and drawn: shaping a tag value of 100,000 letters
// for every cell of every redraw stalled the grid for seconds.  Lines below the box are left
// out, long lines are cut to their shown run.
QString shownText(const QString &text, int width, int height, qint32 align, const QFontMetrics &fm)
{
    // Text within one line's limit is drawn whole, so short values skip the cutting.
    if (text.size() <= 2 * qsizetype(std::max(width, 0)) + 64)
        return text;
    // These are the lines that fit the box plus two more, so a line cut off at the bottom is still
    // drawn.
    const qsizetype lines = height / std::max(1, fm.height()) + 2;
    QString shown;
    qsizetype n = 0;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (n++ == lines)
            break;
        if (n > 1)
            shown += QLatin1Char('\n');
        shown += shownRun(line, width, align);
    }
    return shown;
}

} // namespace

void APIDrawText(APIDC *dc, const QString &text, qint32 colour, qint32 align,
                 qint32 x1, qint32 y1, qint32 x2, qint32 y2)
{
    if (!dc)
        return;
    QString t = apidraw::normalizeBreaks(text);
    // A right or bottom edge of 0 means the text's own extent from x1 or y1.
    if (x2 == 0 || y2 == 0) {
        const QSize s = APITextExtent(dc, t);
        if (x2 == 0)
            x2 = x1 + s.width();
        if (y2 == 0)
            y2 = y1 + s.height();
    }
    // The DC's text colour is set even when nothing gets drawn.
    dc->setTextColor(colour);
    if (t.isEmpty() || x2 <= x1 || y2 <= y1)
        return;
    QPainter *p = dc->painter();
    if (!p)
        return;
    // Text is always drawn in normal composition, never inverted.
    setMode(p, false);
    const QFont &font = apidraw::fontOf(dc->font());
    const QFontMetrics &fm = apidraw::metricsOf(dc->font());
    t = shownText(t, x2 - x1, y2 - y1, align, fm);
    const QRect box(x1, y1, x2 - x1, y2 - y1);
    const bool oneLine = !t.contains(QLatin1Char('\n'));
    QImage *image = dc->target();
    // This path writes into the image's pixels itself. It is taken only for one simple line on an
    // RGB32 image that shares its data with no other QImage.
    if (oneLine && GlyphCache::isSimple(t) && image->format() == QImage::Format_RGB32 && image->isDetached()) {
        // The common case: blended straight into the buffer, clipped to the rectangle.
        GlyphCache &glyphs = apidraw::glyphsOf(dc->font());
        const int w = glyphs.width(t);
        int x = x1;
        // A centred or right-aligned text wider than the box starts left of x1; the draw clips it
        // to box.
        if (align == ALIGN_Center)
            x = (x1 + x2 - w) / 2;
        else if (align == ALIGN_Right)
            x = x2 - w;
        glyphs.draw(*image, box, x, y1 + fm.ascent(), t, colorref::toQRgb(colour));
        return;
    }
    p->setFont(font);
    p->setPen(colorref::toQColor(colour));
    if (oneLine) {
        const int w = fm.horizontalAdvance(t);
        int x = x1;
        if (align == ALIGN_Center)
            x = (x1 + x2 - w) / 2;
        else if (align == ALIGN_Right)
            x = x2 - w;
        // The clip is removed right after, so later drawing on this painter is not clipped.
        p->setClipRect(box);
        p->drawText(x, y1 + fm.ascent(), t);
        p->setClipping(false);
    } else {
        // Several lines are laid out by Qt from the top of the box, aligned horizontally as asked.
        int flags = Qt::AlignTop;
        flags |= align == ALIGN_Center ? Qt::AlignHCenter : align == ALIGN_Right ? Qt::AlignRight : Qt::AlignLeft;
        p->drawText(box, flags, t);
    }
    // Returns the painter to NoPen, as after every other draw.
    p->setPen(Qt::NoPen);
}
