// How a setting moves between a window's controls and the settings, the same way in every
// window that edits settings (the options dialog, the first-start wizard).  Each rule has a
// direction "to controls" (fill) and "from controls" (read); a read never invents a value: a
// control that offers nothing (no button selected, no entry chosen) keeps the old one.
#pragma once

#include <QString>

#include <initializer_list>
#include <span>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace settingsrules {

// B: a ticked box is True; anything else (clear, grey) False.
bool readCheck(const QCheckBox *box);
void fillCheck(QCheckBox *box, bool value);

// O: a group of option buttons, codes[i] belonging to buttons[i].  The first selected button
// gives its code; none selected keeps old.  Filling selects the button of value; a value no
// button has selects nothing new (the group keeps what it showed).
int readOptions(std::span<QAbstractButton *const> buttons, std::span<const int> codes, int old);
void fillOptions(std::span<QAbstractButton *const> buttons, std::span<const int> codes, int value);

// C: the code (item data) of the chosen entry; no chosen entry keeps old.  Filling chooses the
// entry of value, else the first entry (SelectComboItemData).
int readCombo(const QComboBox *combo, int old);
void fillCombo(QComboBox *combo, int value);

// P: a box that switches a choice on: ticked gives the combo's code (rule C), clear gives -1.
// Filling ticks the box unless value is -1; the combo shows value or its first entry.
int readSwitchedCombo(const QCheckBox *box, const QComboBox *combo, int old);
void fillSwitchedCombo(QCheckBox *box, QComboBox *combo, int value);

// L: a two-entry list by position: True when the chosen entry is trueIndex (0 or 1); no
// chosen entry keeps old.  Filling chooses trueIndex for True, the other entry for False.
bool readTwoEntries(const QComboBox *combo, int trueIndex, bool old);
void fillTwoEntries(QComboBox *combo, int trueIndex, bool value);

// T: the text of a one-line box.  A pasted line break survives in a QLineEdit and would cut
// the value when options.dat is read again: CR and LF become blanks.
QString readText(const QLineEdit *box);
void fillText(QLineEdit *box, const QString &value);

// The clean-ups named with T.  A folder the user typed: an existing folder keeps its name as
// on disk (trailing blanks and dots are real there), any other text is NormalizeFolder'ed.
QString baseFolderSetting(const QString &typed);
// A file-name pattern: no level separators and none of the characters names cannot hold.
QString filePatternSetting(const QString &typed);
// A folder pattern: level separators kept, the other forbidden characters removed.
QString folderPatternSetting(const QString &typed);

// What OK asks of the patterns: a file name pattern must name the title (%3); a folder
// pattern naming neither the artist (%1) nor the album (%2) is asked about.
bool filePatternHasTitle(const QString &pattern);
bool folderPatternNamesArtistOrAlbum(const QString &pattern);

} // namespace settingsrules
