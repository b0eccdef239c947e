// A window with 50,000 rows in the grid, to look at (and, with --screenshot FILE, to save
// what it shows and quit).
#include "bench/grid/sample_rows.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString shot;
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--screenshot"));
    // --screenshot is ignored if no file name follows it.
    if (at >= 0 && at + 1 < args.size())
        shot = args[at + 1];

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Gridlet demo"));
    auto *grid = Gridlet::CreateAPIList(&window);
    window.setCentralWidget(grid);
    samplerows::addColumns(*grid);
    grid->AllocateAllRows();
    samplerows::fill(*grid, 50000);
    // Rows 0, 9, 18 and so on get a blended background in column 6.
    for (int r = 0; r < 50000; r += 9) {
        APICell c = grid->GetCell(6, r);
        c.BackColor = grid->BlendColors(0x00FFFF, 0xFFFFFF, 0.7f);
        grid->SetCell(6, r, c);
    }
    // The rows are sorted before selecting, so the selected rows 2, 3, 4 and 8 are positions in
    // the sorted list.
    grid->Sort(true, 1, 2, 3);
    for (int r : {2, 3, 4, 8})
        grid->setRowSelected(r, true);
    window.resize(1200, 700);
    window.show();
    grid->Repaint();
    QObject::connect(grid, &APIList::ColumnClick, grid, [grid](qint32 col) {
        // A header click sorts by that column in the direction opposite to what SortAscending
        // reports, then repaints.
        grid->Sort(!grid->SortAscending(col), col);
        grid->Repaint();
    });
    if (!shot.isEmpty()) {
        // The 300 ms delay lets the shown window paint before it is grabbed; the application then
        // quits.
        QTimer::singleShot(300, &window, [&] {
            window.grab().save(shot);
            app.quit();
        });
    }
    return app.exec();
}
