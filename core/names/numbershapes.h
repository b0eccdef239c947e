// The shapes in which a number of a folder's name is the album's year or a disc.  A file
// name's numbers (tracks, disc and track "101", "1-05") are read where the name is cut
// (namepieces.cpp); a folder's are read here, before its name is cut, and nowhere else.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The year an album folder's name gives and the name without it.
struct AlbumFolderYear
{
    QString Year; // "" where the name gives none
    // The name without the year and its separators: "Tin Sky" of "2008 - Tin Sky", "Orla
    // Brennan - Tin Sky" of "Orla Brennan - 2008 - Tin Sky"; the name itself where no year.
    QString Name;
    // Where the year stood among the pieces of Name: 0 before them all, 1 after the first
    // (the artist's piece), -1 after them all.
    int Place = 0;
};

// The year of an album folder (through ReplaceChars flag 1, so "2008_Tin Sky" comes as
// "2008 Tin Sky"), in one of the shapes of AlbumFolderYearShapes:
//   "2008 - Tin Sky", "2008 Tin Sky", "2008. Tin Sky", "(2008) Tin Sky", "[2008] Tin Sky",
//   "Orla Brennan - 2008 - Tin Sky", "Tin Sky - 2008", "orla brennan-tin sky-2008-grp".
// "Tin Sky (2008)" and "Tin Sky [2008]" are read with the album wherever it comes from
// (SplitTrailingYear).  No year: outside 1900 to next year ("1000 Forms of Fear", "1812
// Overture"), where only a bracket or nothing is left ("1989 (Deluxe)", "Adele/21/"), from a
// span ("1999-2009 Greatest Hits", "The Best of 1990 - 2000"), or from a number joined to a
// word by a hyphen or a comma ("2000-Watt Sound", "10,000 Days", "2008-Tin Sky").
// currentYear 0 means this year by the clock.
AlbumFolderYear albumFolderYear(const QString &name, int currentYear = 0);

// A folder's name that says it holds one disc of an album, in one of the shapes of
// DiscFolderShapes: "CD", "CD 2", "cd2", "Disc 2", "Disk 2", "Disc 2 - Dawn to Dusk", or a
// bare number ("1", "02") where bareNumberIsDisc (its sibling folders tell, see
// areDiscFolderNames).  The disc's number in `disc`, "" where the name gives none.
bool isDiscFolderName(const QString &name, bool bareNumberIsDisc, QString &disc);
// A bare number of at most three digits, as a disc folder's name ("1", "02").
bool isBareNumberName(QStringView name);
// The names of the sibling folders that hold audio are bare numbers only, at least two, that
// run in sequence from 0 or 1 ("1", "2"; "01", "02", "03").
bool areDiscFolderNames(const QStringList &names);
