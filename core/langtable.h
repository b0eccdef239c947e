// The text table: every text the user interface shows, loaded once from speech.dat and
// looked up by three numbers (section, group, index).
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

struct LangEntry {
    int Section;
    int Group;
    int Index;
    QString Text; // decoded
};

// Filled in file order by LoadLanguageFile and never changed afterwards.
extern QList<LangEntry> LangTable;

// Loads speech.dat from the program folder; true when the whole file was read and its
// checksum line matches.
bool LoadLanguageFile();
bool LoadLanguageFileFrom(const QString &path);

// The text of the first entry with these numbers, or "" when there is none.
QString GetLangText(int section, int group, int index);

// A stored text is the text backwards, each character's ANSI code raised by one.  ok turns
// false for a character that cannot be decoded (ANSI code 0, or none at all).
QString DecodeLangText(QStringView stored, bool *ok = nullptr);

// The display name of one value-source flag (1, 2, 4, 8 or 16); "" for anything else.
QString GetLookupSourceName(int bit);
