/*
 * Renders each character once per font into a cropped alpha mask and blends those masks straight
 * into an image's scan lines. glyph() fills a slot lazily and keeps it for the cache's life, and
 * width() sums advances from the same cache. draw() places each mask at the pen position plus its
 * offsets, then adds underline and strike-out as one span per call. isSimple decides beforehand
 * whether a string may take this path.
 */
#include "grid/glyphcache.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Code units below this get a vector slot by index; the rest go to a hash map.
constexpr char16_t LowCount = 0x500;

bool simpleUnit(char16_t u)
{
    if (u < 0x20)
        return false; // controls (line breaks are split off before)
    if (u < 0x0300)
        return true; // Latin, Latin-1, Latin Extended, IPA, spacing modifiers
    if (u >= 0x0370 && u < 0x0483)
        return true; // Greek, Cyrillic (before its combining marks)
    if (u >= 0x048A && u < 0x0530)
        return true;
    if (u >= 0x2010 && u < 0x2028)
        return true; // dashes, quotes, bullets, ellipsis
    if (u >= 0x2030 && u < 0x205F)
        return true;
    if (u >= 0x20A0 && u < 0x20C0)
        return true; // currency
    return u == 0x2122 || u == 0x2116;
}

} // namespace

GlyphCache::GlyphCache(const QFont &font)
    : m_font(font)
    , m_low(LowCount)
{
    const QFontMetrics fm(font);
    m_ascent = fm.ascent();
    m_descent = fm.descent();
    m_underlinePos = fm.underlinePos();
    // At least one pixel, so underline and strike-out never vanish.
    m_lineWidth = std::max(1, fm.lineWidth());
}

bool GlyphCache::isSimple(QStringView text)
{
    for (QChar c : text) {
        if (!simpleUnit(c.unicode()))
            return false;
    }
    return true;
}

const GlyphCache::Glyph &GlyphCache::glyph(char16_t c)
{
    std::unique_ptr<Glyph> *slot;
    // For units of 0x500 or more, the map's operator[] inserts an empty slot on first use, which
    // the code below fills. Glyphs are never removed, so the returned reference stays valid.
    if (c < LowCount)
        slot = &m_low[c];
    else
        slot = &m_other[c];
    if (*slot)
        return **slot;

    auto g = std::make_unique<Glyph>();
    QFont plain = m_font;
    plain.setUnderline(false); // drawn once per line, not per glyph
    plain.setStrikeOut(false);
    const QFontMetrics fm(plain);
    g->advance = fm.horizontalAdvance(QChar(c));
    // Room for overhangs of italics and wide glyphs on both sides.
    const int pad = 2 + (m_ascent + m_descent) / 2;
    // With ascent 12 and descent 4, pad is 2 + 8 = 10, so an advance of 7 gives a 27×36 canvas
    // with the pen at (10, 22).
    const int w = g->advance + 2 * pad;
    const int h = m_ascent + m_descent + 2 * pad;
    QImage canvas(w, h, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        p.setFont(plain);
        p.setPen(Qt::white);
        p.drawText(pad, pad + m_ascent, QString(QChar(c)));
    }
    // Scans for the bounding box of every pixel with any coverage; x1 stays -1 when the glyph
    // leaves no ink, as for a space.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (qAlpha(line[x])) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    // An inkless glyph keeps a null mask and only its advance.
    if (x1 >= 0) {
        g->mask = QImage(x1 - x0 + 1, y1 - y0 + 1, QImage::Format_Alpha8);
        for (int y = y0; y <= y1; ++y) {
            const QRgb *src = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
            uchar *dst = g->mask.scanLine(y - y0);
            for (int x = x0; x <= x1; ++x)
                dst[x - x0] = uchar(qAlpha(src[x]));
        }
        // Offsets relative to the pen and the baseline: ink starting at x=11 and y=13 on the
        // canvas above gives left=1 and top=13-22=-9.
        g->left = x0 - pad;
        g->top = y0 - (pad + m_ascent);
    }
    *slot = std::move(g);
    return **slot;
}

int GlyphCache::width(QStringView text)
{
    int w = 0;
    for (QChar c : text)
        w += glyph(c.unicode()).advance;
    return w;
}

void GlyphCache::draw(QImage &target, const QRect &clip, int x, int baseline, QStringView text, QRgb colour)
{
    const QRect box = clip.intersected(target.rect());
    if (box.isEmpty())
        return;
    const int cr = qRed(colour), cg = qGreen(colour), cb = qBlue(colour);
    const int startX = x;
    for (QChar ch : text) {
        const Glyph &g = glyph(ch.unicode());
        if (!g.mask.isNull()) {
            const QRect r(x + g.left, baseline + g.top, g.mask.width(), g.mask.height());
            const QRect vis = r.intersected(box);
            for (int y = vis.top(); y <= vis.bottom(); ++y) {
                const uchar *a = g.mask.constScanLine(y - r.top()) + (vis.left() - r.left());
                QRgb *d = reinterpret_cast<QRgb *>(target.scanLine(y)) + vis.left();
                for (int i = 0; i < vis.width(); ++i) {
                    const int al = a[i];
                    // Zero coverage leaves the pixel as it is, full coverage writes the colour
                    // outright, and partial coverage mixes the two with rounding.
                    if (al == 0)
                        continue;
                    if (al == 255) {
                        d[i] = qRgb(cr, cg, cb);
                        continue;
                    }
                    const QRgb o = d[i];
                    const int inv = 255 - al;
                    // For al=128, a red of 255 over 0 gives (32640 + 0 + 127) / 255 = 128.
                    d[i] = qRgb((cr * al + qRed(o) * inv + 127) / 255, (cg * al + qGreen(o) * inv + 127) / 255,
                                (cb * al + qBlue(o) * inv + 127) / 255);
                }
            }
        }
        x += g.advance;
    }
    // One line per call across the whole run, from the starting pen position to the final one,
    // m_lineWidth pixels tall and clipped like the glyphs.
    if (m_font.underline() || m_font.strikeOut()) {
        auto hline = [&](int y) {
            const QRect line = QRect(startX, y, x - startX, m_lineWidth).intersected(box);
            for (int yy = line.top(); yy <= line.bottom(); ++yy) {
                QRgb *d = reinterpret_cast<QRgb *>(target.scanLine(yy));
                for (int xx = line.left(); xx <= line.right(); ++xx)
                    d[xx] = qRgb(cr, cg, cb);
            }
        };
        if (m_font.underline())
            hline(baseline + m_underlinePos);
        if (m_font.strikeOut())
            hline(baseline - QFontMetrics(m_font).strikeOutPos());
    }
}
