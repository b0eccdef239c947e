// The two reply forms of a CDDB server, read from text alone (no settings, no network):
// the album-search reply and the xmcd record.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

enum class CddbQueryStatus {
    Empty,   // blank reply: no connection
    Exact,   // 200: one exact match on the first line
    List,    // 210/211: a list of matches ending in "."
    Other    // 202 (no match), 403, 500 and anything else
};

struct CddbCandidate
{
    QString category;
    QString discId;
    QString text;        // "Artist / Album" as the server wrote it
    QString artistPart;  // text before " / " (else the first "/"), blanks kept; list lines only
    QString albumPart;   // text after it
};

struct CddbQueryReply
{
    CddbQueryStatus status = CddbQueryStatus::Empty;
    // Exact: the one match; List: every well-formed line, in the server's order.
    QList<CddbCandidate> candidates;
};

CddbQueryReply parseCddbQueryReply(const QString &reply);

// An xmcd record before any name formatting.
struct CddbRecordText
{
    bool valid = false;     // false only for an empty text
    QString artist;         // trimmed part of DTITLE before the separator, or all of it
    QString album;          // trimmed part after the separator; "" without one
    bool artistTrimmed = false;  // DTITLE had a separator (its parts are trimmed)
    QString year;           // "" when absent or "0"
    QString genre;
    QStringList titles;     // index = track index; size = the record's track count
};

// Keys are case-insensitive; a repeated key continues its value; CR is not part of a value;
// the escapes "\n", "\t" (each a blank) and "\\" are decoded; track indexes outside 0..255
// are ignored.
CddbRecordText parseCddbRecordText(const QString &text);

// Category and disc id of a match as they may go into a record URL: a lower-case category
// word and eight hex digits.
bool isCddbCategory(const QString &category);
bool isCddbDiscId(const QString &discId);
