// Cells whose values are odd: very long, right-to-left, combining, invisible, control
// characters.  Each is drawn inside its cell and nowhere else.
#include "grid/apilist.h"
#include "grid/colorref.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// what labels the value in SCOPED_TRACE; text is the caption under test.
struct Odd {
    const char *what;
    QString text;
};

QList<Odd> oddValues()
{
    // One "a" followed by 200 combining marks that cycle through 40 code points starting at
    // U+0301.
    QString zalgo = QStringLiteral("a");
    for (int i = 0; i < 200; ++i)
        zalgo += QChar(0x0301 + i % 40);
    return {
        {"100,000 letters", QString(100000, u'a')},
        {"100,000 Hebrew letters", QString(100000, QChar(0x05D0))},
        {"mixed direction", QStringLiteral("abc \u05E9\u05DC\u05D5\u05DD 123 \u0645\u0631\u062D\u0628\u0627 def")},
        {"right-to-left override", QStringLiteral("x\u202Egnp.3pm")},
        {"stacked combining marks", zalgo},
        {"zero-width", QStringLiteral("\u200B\u200C\u200D\uFEFF")},
        {"emoji", QStringLiteral("\U0001F600\U0001F469\u200D\U0001F469\u200D\U0001F467 \U0001F1E9\U0001F1EA")},
        {"lone surrogate", QString(QChar(0xD83D)) + QStringLiteral("x")},
        {"tab", QStringLiteral("a\tb")},
        {"line feed", QStringLiteral("first\nsecond\nthird")},
        {"NUL", QString(QChar(0)) + QStringLiteral("after")},
        {"controls", QStringLiteral("\x01\x02\x1b[31m\x7f\u0085\u2028\u2029end")},
        {"markup", QStringLiteral("<b>bold</b> &amp; <img src=x>")},
        {"empty", QString()},
    };
}

} // namespace

TEST(GridOddText, EveryValueStaysInsideItsCell)
{
    for (const Odd &odd : oddValues()) {
        SCOPED_TRACE(odd.what);
        for (int align : {ALIGN_Left, ALIGN_Center, ALIGN_Right}) {
            // Two identical grids, one left blank. Any pixel outside the edited cell that differs
            // between them was drawn by the odd value.
            APIList blank;
            APIList g;
            for (APIList *grid : {&blank, &g}) {
                grid->resize(400, 120);
                grid->AddColumn("", 60, false);
                grid->AddColumn("", 150, false);
                grid->AddColumn("", 60, false);
                for (int r = 0; r < 3; ++r)
                    grid->AddRow(r);
            }
            // Column 1, row 1 is the middle cell of the middle column, so there are neighbours on
            // every side.
            APICell cell = g.GetCell(1, 1);
            cell.Caption = odd.text;
            cell.Align = align;
            g.SetCell(1, 1, cell);
            QElapsedTimer clock;
            clock.start();
            blank.Repaint();
            g.Repaint();
            // Row 1 of column 1: x 59..209, y 35..51.
            const QImage &a = blank.listBuffer();
            const QImage &b = g.listBuffer();
            int outside = 0;
            for (int y = 0; y < 120; ++y) {
                for (int x = 0; x < 400; ++x) {
                    // The strict comparisons leave the boundary rows and columns themselves out of
                    // the check.
                    const bool inCell = x > 59 && x < 209 && y > 35 && y < 51;
                    if (!inCell && a.pixel(x, y) != b.pixel(x, y))
                        ++outside;
                }
            }
            EXPECT_EQ(outside, 0) << "align " << align;
            // elapsed() counts milliseconds, so both repaints together get 100 seconds.
            EXPECT_LT(clock.elapsed(), 100000);
        }
    }
}

// Only what a cell can show of a long value is laid out (a redraw of a screen of such cells
// took seconds); the cell looks exactly as it did with the whole value.
TEST(GridOddText, ALongValueShowsWhatItsShownPartShows)
{
    // Embedding the running length makes the text vary along its length, so left(400) and
    // right(400) differ.
    QString latin;
    while (latin.size() < 100000)
        latin += QStringLiteral("The quick brown fox %1 jumps; ").arg(latin.size());
    const QString hebrew(100000, QChar(0x05D0));
    const QString pair = QStringLiteral("\U0001F600");
    QString emoji;
    // Every seventh step adds "x" and the rest add a two-unit pair, making 13 units per 7 steps.
    // left(400) covers 30 such blocks (390 units), then "x" and four pairs (399), so its 400th
    // unit is the first half of a pair.
    for (int i = 0; i < 50000; ++i)
        emoji += i % 7 == 0 ? QStringLiteral("x") : pair;
    struct Case {
        const char *what;
        QString text;
        qint32 align;
        QString shown; // drawn alone, it gives the same picture
    };
    const Case cases[] = {
        {"left", latin, ALIGN_Left, latin.left(400)},
        {"right", latin, ALIGN_Right, latin.right(400)},
        {"centre", QString(100000, u'm'), ALIGN_Center, QString(400, u'm')},
        {"right-to-left", hebrew, ALIGN_Left, hebrew.left(400)},
        {"right-to-left, right", hebrew, ALIGN_Right, hebrew.left(400)},
        {"second line below the cell", QStringLiteral("one\n") + latin, ALIGN_Left, QStringLiteral("one\n") + latin.left(400)},
        {"many short lines", QStringLiteral("line\n").repeated(30000), ALIGN_Left, QStringLiteral("line\n").repeated(5)},
        {"surrogate pairs", emoji, ALIGN_Left, emoji.left(400)},
        {"surrogate pairs, right", emoji, ALIGN_Right, emoji.right(400)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Picture 0 is drawn from the whole value and picture 1 from only the part the cell can
        // show.
        QImage pictures[2];
        for (int i = 0; i < 2; ++i) {
            APIList g;
            g.resize(300, 80);
            g.AddColumn("", 150, false);
            g.AddRow(0);
            APICell cell = g.GetCell(0, 0);
            cell.Caption = i == 0 ? c.text : c.shown;
            cell.Align = c.align;
            g.SetCell(0, 0, cell);
            g.Repaint();
            // Copied because the buffer belongs to g, which is destroyed at the end of this
            // iteration.
            pictures[i] = g.listBuffer().copy(0, 0, 300, 80);
        }
        // Equal images mean laying out only the shown part drew the same pixels as the whole
        // value.
        EXPECT_EQ(pictures[0], pictures[1]);
    }
}
