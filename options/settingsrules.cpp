/*
 * Carries out the fill and read halves of each control rule from the header. Every read and fill
 * here except fillCombo checks for a null control itself: a read then keeps old, or gives False or
 * an empty text, and a fill does nothing. The switched combo is built from the check and combo
 * rules, so it follows their edge cases.
 */
#include "options/settingsrules.h"

#include "core/fileservices.h"
#include "core/names/textnorm.h"
#include "core/textitems.h"
#include "platform/fileops.h"
#include "platform/gui/combo.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace settingsrules {

bool readCheck(const QCheckBox *box)
{
    return box && box->checkState() == Qt::Checked;
}

void fillCheck(QCheckBox *box, bool value)
{
    if (box)
        box->setCheckState(value ? Qt::Checked : Qt::Unchecked);
}

int readOptions(std::span<QAbstractButton *const> buttons, std::span<const int> codes, int old)
{
    // The loop stops at the shorter span, so extra buttons or codes are ignored. With buttons {a,
    // b}, codes {3, 7} and only b checked, the result is 7.
    for (size_t i = 0; i < buttons.size() && i < codes.size(); ++i) {
        if (buttons[i] && buttons[i]->isChecked())
            return codes[i];
    }
    return old;
}

void fillOptions(std::span<QAbstractButton *const> buttons, std::span<const int> codes, int value)
{
    for (size_t i = 0; i < buttons.size() && i < codes.size(); ++i) {
        // Only the first match is selected, so a code listed twice selects only its first button.
        if (buttons[i] && codes[i] == value) {
            buttons[i]->setChecked(true);
            return;
        }
    }
}

int readCombo(const QComboBox *combo, int old)
{
    if (!combo || combo->currentIndex() < 0)
        return old;
    bool ok = false;
    // Item data that does not convert to an int, such as an entry with no data, keeps old rather
    // than reading as 0.
    const int code = combo->currentData().toInt(&ok);
    return ok ? code : old;
}

void fillCombo(QComboBox *combo, int value)
{
    SelectComboItemData(combo, value);
}

int readSwitchedCombo(const QCheckBox *box, const QComboBox *combo, int old)
{
    // A clear box gives -1 whatever the combo shows. A ticked box over a combo with no chosen
    // entry keeps old, which may itself be -1.
    return readCheck(box) ? readCombo(combo, old) : -1;
}

void fillSwitchedCombo(QCheckBox *box, QComboBox *combo, int value)
{
    fillCheck(box, value != -1);
    fillCombo(combo, value);
}

bool readTwoEntries(const QComboBox *combo, int trueIndex, bool old)
{
    if (!combo || combo->currentIndex() < 0)
        return old;
    return combo->currentIndex() == trueIndex;
}

void fillTwoEntries(QComboBox *combo, int trueIndex, bool value)
{
    // 1 - trueIndex is the other entry only for trueIndex 0 or 1: with trueIndex 0, False chooses
    // index 1.
    if (combo)
        combo->setCurrentIndex(value ? trueIndex : 1 - trueIndex);
}

QString readText(const QLineEdit *box)
{
    if (!box)
        return QString();
    QString text = box->text();
    // Each break becomes one blank, so the length is kept: "a\r\nb" becomes "a  b".
    for (QChar &c : text) {
        if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}

void fillText(QLineEdit *box, const QString &value)
{
    if (box) {
        // A box cuts its text at 32767 letters by default: OK would then store a value the
        // user never changed, cut short.  The box holds whatever the file can.
        box->setMaxLength(int(textitems::kMaximumFileSize));
        box->setText(value);
        // With the cursor at 0, a text longer than the box shows its beginning.
        box->setCursorPosition(0);
    }
}

QString baseFolderSetting(const QString &typed)
{
    // The same choice the naming rules make for the base folder, so the folder checked here
    // is the folder the files go to.
    if (typed.startsWith(u'/') && fileops::fileOps().isDir(typed))
        return normalizeDiskFolder(typed);
    return NormalizeFolder(typed);
}

QString filePatternSetting(const QString &typed)
{
    return ReplaceChars(typed, 4);
}

QString folderPatternSetting(const QString &typed)
{
    return ReplaceChars(typed, 8);
}

bool filePatternHasTitle(const QString &pattern)
{
    // Any occurrence counts, wherever it stands in the pattern.
    return pattern.contains(QLatin1String("%3"));
}

bool folderPatternNamesArtistOrAlbum(const QString &pattern)
{
    return pattern.contains(QLatin1String("%1")) || pattern.contains(QLatin1String("%2"));
}

} // namespace settingsrules
