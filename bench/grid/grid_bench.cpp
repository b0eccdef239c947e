// Timings of the grid control at the program's limit of 50,000 rows: filling, sorting on three
// columns (against std::sort on precomputed keys), repainting and scrolling.
#include "bench/grid/sample_rows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <string_view>

namespace {

constexpr int Rows = 50000;
using samplerows::Shape;

double heapBytes()
{
    // These are glibc's bytes in use in the heap arenas plus bytes in separately mmapped blocks.
    const struct mallinfo2 mi = mallinfo2();
    return double(mi.uordblks + mi.hblkhd);
}

void BM_Fill(benchmark::State &state)
{
    const bool preallocate = state.range(0) != 0;
    double bytes = 0;
    for (auto _ : state) {
        const double before = heapBytes();
        auto *g = new APIList;
        samplerows::addColumns(*g);
        if (preallocate)
            g->AllocateAllRows();
        samplerows::fill(*g, Rows);
        // The heap difference covers building and filling. Deleting is paused out of the timing,
        // and the MB counter reports the last iteration.
        bytes = heapBytes() - before;
        state.PauseTiming();
        delete g;
        state.ResumeTiming();
    }
    state.counters["MB"] = bytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_Fill)->Arg(0)->Arg(1)->ArgNames({"preallocated"})->Unit(benchmark::kMillisecond)->Iterations(3);

// Artist, album, title.
constexpr int SortCols[3] = {1, 2, 3};

void BM_Sort(benchmark::State &state)
{
    const auto shape = Shape(state.range(0));
    APIList g;
    samplerows::addColumns(g);
    samplerows::fill(g, Rows, shape);
    std::vector<APIRow> original;
    for (int r = 0; r < Rows; ++r)
        original.push_back(g.GetRow(r));
    for (auto _ : state) {
        // Each iteration restores the filled order outside the timing; otherwise every run after
        // the first would sort rows that are already sorted.
        state.PauseTiming();
        for (int r = 0; r < Rows; ++r)
            g.SetRow(r, original[size_t(r)]);
        state.ResumeTiming();
        g.Sort(true, SortCols[0], SortCols[1], SortCols[2]);
    }
}

// The yardstick: std::sort of the same rows, their keys already built.
void BM_StdSortPrecomputed(benchmark::State &state)
{
    const auto shape = Shape(state.range(0));
    APIList g;
    samplerows::addColumns(g);
    samplerows::fill(g, Rows, shape);
    g.Sort(true, SortCols[0], SortCols[1], SortCols[2]); // builds the keys
    // Back to the filled order, keys kept.
    std::vector<APIRow> original;
    {
        APIList h;
        samplerows::addColumns(h);
        samplerows::fill(h, Rows, shape);
        for (int r = 0; r < Rows; ++r) {
            APIRow row = h.GetRow(r);
            // The key is artist, album and title lowercased and joined, for example "artist
            // 012album 03song number 01234".
            QString key;
            for (int c : SortCols)
                key += row.Cells[c].Caption.toLower();
            row.sortCmp = key;
            original.push_back(std::move(row));
        }
    }
    std::vector<APIRow> rows;
    auto less = [](const APIRow &a, const APIRow &b) {
        // The comparison is by UTF-16 code units, with no locale, which is the cheapest comparison
        // of the prebuilt keys.
        return std::u16string_view(reinterpret_cast<const char16_t *>(a.sortCmp.utf16()), size_t(a.sortCmp.size())) <
               std::u16string_view(reinterpret_cast<const char16_t *>(b.sortCmp.utf16()), size_t(b.sortCmp.size()));
    };
    for (auto _ : state) {
        state.PauseTiming();
        // The copy back to the unsorted rows is outside the timing.
        rows = original;
        state.ResumeTiming();
        std::sort(rows.begin(), rows.end(), less);
        benchmark::DoNotOptimize(rows.data());
    }
}

// Each benchmark that uses it runs once for each of the four row shapes.
#define SHAPES ->Arg(int(Shape::Random))->Arg(int(Shape::Sorted))->Arg(int(Shape::Reversed))->Arg(int(Shape::Equal))
BENCHMARK(BM_Sort) SHAPES->ArgNames({"shape"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSortPrecomputed) SHAPES->ArgNames({"shape"})->Unit(benchmark::kMillisecond);

// A full-screen grid redrawn whole: the cost must not depend on the number of rows.
void BM_RepaintFullScreen(benchmark::State &state)
{
    APIList g;
    g.resize(1920, 1080);
    samplerows::addColumns(g);
    samplerows::fill(g, int(state.range(0)));
    g.setRowSelected(3, true);
    // The first repaint is outside the loop, so one-time painting costs stay out of the timing.
    // The row counts 100 and 50,000 show whether the cost depends on the number of rows.
    g.Repaint();
    for (auto _ : state) {
        g.Repaint();
        benchmark::DoNotOptimize(g.listBuffer().constBits());
    }
}
BENCHMARK(BM_RepaintFullScreen)->Arg(100)->Arg(Rows)->ArgNames({"rows"})->Unit(benchmark::kMillisecond);

// A full-screen grid whose title cells hold values of 100,000 characters (a broken or hostile
// tag): one repaint, in Latin letters (the glyph cache), Hebrew and Arabic (laid out by Qt).
void BM_RepaintLongValues(benchmark::State &state)
{
    static const char16_t letters[] = {u'a', 0x05D0, 0x0645};
    APIList g;
    g.resize(1920, 1080);
    samplerows::addColumns(g);
    samplerows::fill(g, 1000);
    for (int r = 0; r < 1000; ++r) {
        APICell cell = g.GetCell(3, r);
        // Column 3 is the title. Each of the 1000 rows gets 100,000 copies of the letter the
        // argument picks: 0 Latin, 1 Hebrew, 2 Arabic.
        cell.Caption = QString(100000, QChar(letters[state.range(0)]));
        g.SetCell(3, r, cell);
    }
    g.Repaint();
    for (auto _ : state) {
        g.Repaint();
        benchmark::DoNotOptimize(g.listBuffer().constBits());
    }
}
BENCHMARK(BM_RepaintLongValues)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"script"})->Unit(benchmark::kMillisecond);

// 100 wheel notches, then 100 Page Downs, on a full-screen grid of 50,000 rows.
void BM_Scroll(benchmark::State &state)
{
    const bool keys = state.range(0) != 0;
    APIList g;
    g.resize(1920, 1080);
    samplerows::addColumns(g);
    samplerows::fill(g, Rows);
    g.show();
    // The grid is shown and painted once before any event is sent to it.
    g.Repaint();
    QWidget *surface = g.picList();
    // A click gives the keys an anchor.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 28), QPointF(50, 28), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(50, 28), QPointF(50, 28), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &release);
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration starts again from the top, with the reset kept outside the timing.
        g.vScroll()->setValue(0);
        state.ResumeTiming();
        for (int i = 0; i < 100; ++i) {
            if (keys) {
                QKeyEvent k(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
                QCoreApplication::sendEvent(surface, &k);
            } else {
                // An angle delta of -120 is one wheel notch downwards.
                QWheelEvent w(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(surface, &w);
            }
        }
        benchmark::DoNotOptimize(g.vScroll()->value());
    }
}
BENCHMARK(BM_Scroll)->Arg(0)->Arg(1)->ArgNames({"pagedown"})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Without a display, the offscreen platform is used unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Initialize removes the benchmark flags from argc and argv after QApplication has seen them.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
