// Bringing names into one form before they are shown, compared or written: the name
// normaliser, character replacement, the comparison key, articles, bracket parts and track
// numbers.  Pure functions of their arguments and of the settings they name.
#pragma once

#include "core/settings.h"

#include <QList>
#include <QString>

// Character classes use the Windows-1252 code of a character; a character outside the code
// page (a surrogate half included) is never a name character.
bool IsNameChar(QChar c, bool allowSpace);

// The replacement of the flag bits: 2 the replacement list, 1 underscores and middle dots,
// 4 make a file name (no level separators), 8 make a folder (level separators kept).
QString ReplaceChars(const QString &text, int flags);
QString ReplaceChars(const QString &text, int flags, const QList<ReplacePair> &replaceList);

QString NormalizeText(const QString &text, bool useList, const NameFormatRecord &format,
                      const CaseRuleRecord &caseRule, bool useDatabase);
QString NormalizeText(const QString &text, bool useList, const NameFormatRecord &format,
                      const CaseRuleRecord &caseRule, bool useDatabase,
                      const QList<ReplacePair> &replaceList);
// NormalizeText with the current settings; callers pass useDatabase true for artists.
QString FormatName(const QString &text, bool useDatabase);

QString SimplifyText(const QString &text, bool keepSpaces);
// Whether SimplifyText drops a letter of the text (Cyrillic, Greek, CJK, accented letters):
// its simple form then is shorter than the words it stands for, or empty.
bool HasDroppedLetters(QStringView text);
// SimplifyText written into buffer (room for text.size() characters); the view is the result.
// Without blanks (keepSpaces false) every character is simplified on its own and the view
// starts at buffer, so the keys of two texts written one after the other are the key of both.
QStringView SimplifyTextInto(QStringView text, bool keepSpaces, QChar *buffer);
QString SplitArticle(const QString &text, QString &article);
// SplitArticle as a part of text; article is one of the articles' own texts or empty.
QStringView SplitArticleView(QStringView text, QStringView &article);
QString RemoveBracketPart(const QString &text);
// RemoveBracketPart written into buffer (room for text.size() characters) where something is
// removed; otherwise text itself.
QStringView RemoveBracketPartInto(QStringView text, QChar *buffer);
QString ExtractTrackNumber(const QString &text);
QString FormatTrackNumber(const QString &text, int form);
