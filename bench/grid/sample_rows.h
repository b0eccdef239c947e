// Rows that look like the program's file list: eleven columns of file name, tags and numbers.
#pragma once

#include "grid/apilist.h"

#include <QStringList>

namespace samplerows {

inline const QStringList &columnNames()
{
    static const QStringList names{"File name", "Artist", "Album", "Title", "Track", "Year",
                                   "Genre", "Comment", "Composer", "Disc", "Encoder"};
    return names;
}

// Column sizes in pixels, as a host would give them.
inline int columnWidth(int c)
{
    static const int widths[] = {260, 140, 160, 180, 45, 45, 80, 120, 110, 40, 90};
    return widths[c];
}

inline void addColumns(APIList &g)
{
    for (int c = 0; c < columnNames().size(); ++c)
        g.AddColumn(columnNames()[c], columnWidth(c), false);
}

// A deterministic scramble so that sorting has work to do.
inline quint32 mix(quint32 x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Fresh strings for one row (each caption is its own allocation, as a host's formatting gives).
inline void fillRow(APIRow &row, int i, int artist, int album, int title)
{
    const quint32 key = mix(quint32(i));
    const int track = int(key % 17) + 1;
    QVector<APICell> &c = row.Cells;
    c[0].Caption = QString::asprintf("%02d - Artist %03d - Song number %05d.mp3", track, artist, title);
    c[1].Caption = QString::asprintf("Artist %03d", artist);
    c[2].Caption = QString::asprintf("Album %02d", album);
    c[3].Caption = QString::asprintf("Song number %05d", title);
    c[4].Caption = QString::number(track);
    c[5].Caption = QString::number(1960 + int(key % 60));
    c[6].Caption = QStringLiteral("Rock");
    c[7].Caption = (i % 7 == 0) ? QStringLiteral("Live") : QString();
    c[8].Caption = QString::asprintf("Composer %02d", int(key % 50));
    c[9].Caption = QString::number(1 + int(key % 2));
    c[10].Caption = QStringLiteral("LAME 3.100");
    c[1].ToolTipText = c[1].Caption;
}

enum class Shape { Random, Sorted, Reversed, Equal };

// Fills the grid: AddRow, GetRow, fill, SetRow, as the program's jobs do.  The sort columns
// (artist, album, title) follow the shape.
inline void fill(APIList &g, int rows, Shape shape = Shape::Random)
{
    for (int i = 0; i < rows; ++i) {
        int n = i;
        if (shape == Shape::Random)
            n = int(mix(quint32(i)) % quint32(rows));
        else if (shape == Shape::Reversed)
            n = rows - 1 - i;
        else if (shape == Shape::Equal)
            n = 0;
        const qint32 idx = g.AddRow(i);
        APIRow row = g.GetRow(idx);
        fillRow(row, i, n / 100, (n / 10) % 10, n);
        g.SetRow(idx, row);
    }
}

} // namespace samplerows
