// Text drawn glyph by glyph from cached coverage masks.  The grid's captions are short,
// unshaped lines drawn thousands of times per screen; going through Qt's text layout for each
// one costs more than the rest of a redraw together.  Like the desktop text function the
// grid was designed on, this places each character at its own advance, without kerning.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QStringView>

#include <memory>
#include <unordered_map>
#include <vector>

class GlyphCache {
public:
    explicit GlyphCache(const QFont &font);

    // True when the text can be drawn glyph by glyph: scripts that need no shaping, no
    // surrogates, no combining marks, no direction controls.
    static bool isSimple(QStringView text);

    // The width of a simple line.
    int width(QStringView text);
    // Blends a simple line into an RGB32 image with its baseline origin at (x, baseline),
    // clipped to the rectangle.
    void draw(QImage &target, const QRect &clip, int x, int baseline, QStringView text, QRgb colour);

private:
    struct Glyph {
        QImage mask; // Alpha8, the glyph's inked box
        int left = 0; // offset of the box from the pen position
        int top = 0;  // offset of the box from the baseline
        int advance = 0;
    };
    const Glyph &glyph(char16_t c);

    QFont m_font;
    int m_ascent;
    int m_descent;
    int m_underlinePos;
    int m_lineWidth;
    std::vector<std::unique_ptr<Glyph>> m_low; // the first 0x500 code units, by index
    std::unordered_map<char16_t, std::unique_ptr<Glyph>> m_other;
};
