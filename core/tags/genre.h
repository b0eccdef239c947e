// The 148 numbered genre names of ID3v1 (255 means none) and the TCON texts of ID3v2.
#pragma once

#include <QString>
#include <QStringList>

constexpr int GenreNone = 255;
constexpr int GenreCount = 148;

// The name of genre 0..147; "" for any other number.
QString GenreName(int index);
// The number of a name (blanks around it and case ignored), or 255.
int GenreIndex(const QString &name);
// A TCON text as a genre name: "(17)", "(17)Rock" and "17" give "Rock", "(RX)" and "RX"
// "Remix", "(CR)" and "CR" "Cover"; anything else stays as it is.
QString ParseGenre(const QString &tcon);
// The several values of a TCON frame as the one text of version 2.3, which knows no list but
// its references: each value's genres are read ("17", "RX", "(17)", "(17)(8)", "(17)Rock",
// "Jazz"), the references at the front as "(17)(8)", then the texts joined with "/" as with
// any other frame: "17", "Jazz" give "(17)Jazz"; "(17)(8)", "(RX)" give "(17)(8)(RX)".  A
// reference after a text has no place there and goes as its name; a genre named twice goes
// once.
QString JoinGenresV23(const QStringList &values);
// The TCON text to write for a name: "(17)Rock" for a table name, else the name itself.
QString FormatGenre(const QString &name);
// All names in number order, for genre lists.
const QStringList &GenreNames();
