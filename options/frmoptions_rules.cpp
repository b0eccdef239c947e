// The page rules (which controls a page's choices show or enable, the letter-case sample, the
// cascade of the naming levels) and the change handlers that run them and mark the changes
// that reach tags and names.
#include "options/frmoptions.h"
#include "options/optionsline.h"

#include "core/langtable.h"
#include "core/names/textnorm.h"
#include "core/settings.h"
#include "platform/gui/combo.h"
#include "platform/gui/plainlabels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Sets the visibility of each control in any range of widget pointers, such as the fixed arrays of
// level combos and separator lines the page rules switch together.
template <typename Array>
void showAll(const Array &controls, bool visible)
{
    for (auto *c : controls)
        c->setVisible(visible);
}

// A label that fits its text, kept inside its frame: a text too long for the room left is
// shortened in the middle and shown whole in its tool tip.
void fitLabelText(QLabel *label, const QString &text)
{
    label->setText(text);
    // The label is sized to the whole text first, so its width shows whether the text fits at all.
    label->adjustSize();
    const QWidget *frame = label->parentWidget();
    // The room is the frame's width less a six pixel margin and the label's left edge: a frame 300
    // wide with the label at x 20 leaves 274, so a 320 pixel text is shortened to 274. A label
    // without a frame keeps its own width as the room, so its text is never shortened.
    const int room = frame ? frame->width() - 6 - label->x() : label->width();
    if (label->width() > room) {
        label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, room));
        label->resize(room, label->height());
        label->setToolTip(plainlabels::plainToolTip(text));
    } else {
        // A text that fits clears the tool tip, so the full text of an earlier, longer one does
        // not stay behind.
        label->setToolTip(QString());
    }
}

} // namespace

// Records that a change reaches tags or names. This is an assignment, not an OR: while the
// controls are being filled from the settings it writes false.
void frmOptions::mark()
{
    m_state.TagsChanged = !m_state.IsFilling;
}

void frmOptions::refresh()
{
    // The rules set combos themselves (the level cascade); their handlers must not start the
    // rules again in the middle.
    if (!m_inRules)
        RefreshOptionsPage(QString());
}

// Handler for controls whose value both reaches the output and decides what else the page shows.
void frmOptions::markAndRefresh()
{
    mark();
    refresh();
}

// Wires each control's change signal to one of three handlers: mark only (the value reaches tags
// or names but changes nothing on the page), the page rules only (display controls, the sample
// text and the list selection), or both.
void frmOptions::connectChangeHandlers()
{
    auto onCheck = [this](QCheckBox *box, void (frmOptions::*handler)()) {
        connect(box, &QCheckBox::toggled, this, handler);
    };
    // An option button's handler runs when it becomes the chosen one.
    auto onOption = [this](QRadioButton *button, void (frmOptions::*handler)()) {
        // Option buttons emit toggled for the button that turns off as well as for the one that
        // turns on. Filtering on the new state runs the handler once per choice.
        connect(button, &QRadioButton::toggled, this, [this, handler](bool on) {
            if (on)
                (this->*handler)();
        });
    };
    auto onCombo = [this](QComboBox *combo, void (frmOptions::*handler)()) {
        // The level cascade also changes combo indexes from code. Those signals arrive here, and
        // refresh drops them while the rules run.
        connect(combo, &QComboBox::currentIndexChanged, this, handler);
    };
    auto onText = [this](QLineEdit *edit, void (frmOptions::*handler)()) {
        connect(edit, &QLineEdit::textChanged, this, handler);
    };
    const auto markOnly = &frmOptions::mark;
    const auto both = &frmOptions::markAndRefresh;
    const auto rules = &frmOptions::refresh;

    onCheck(chkTrim, markOnly);
    onCheck(chkBrackHandle, both);
    onCombo(cmbBrackets, markOnly);
    onCheck(chkFormatTNR, both);
    onCombo(cmbTNR, markOnly);
    for (QRadioButton *b : optArtName)
        onOption(b, markOnly);
    onCheck(chkReplace, both);
    // The selection only decides whether the delete button is enabled, so nothing is marked.
    connect(lstReplace, &QListWidget::itemSelectionChanged, this, rules);
    for (QComboBox *c : {cmbFirst, cmbFollow, cmbApply})
        onCombo(c, both);
    onText(txtSample, rules);
    onCombo(cmbV2Mode, rules);
    for (QRadioButton *b : optRename)
        onOption(b, both);
    for (QComboBox *c : cmbWrite)
        onCombo(c, both);
    onText(txtUserFile, markOnly);
    onCombo(cmbTagMissing, markOnly);
    for (QRadioButton *b : optDest)
        onOption(b, both);
    for (QComboBox *c : cmbFolderWrite)
        onCombo(c, both);
    onText(txtUserFolder, markOnly);
    onText(txtDestFolder, markOnly);
    for (QCheckBox *c : chkDispCol)
        onCheck(c, rules);
    onCheck(chkUseDB, rules);
    for (QRadioButton *b : chkConnection)
        onOption(b, rules);
    onCheck(chkAutoOnline, rules);
    for (QRadioButton *b : chkDuplicate)
        onOption(b, rules);
    onText(txtDestDupl, markOnly);
    onCheck(chkUseVANaming, both);
    for (QRadioButton *b : optVADest)
        onOption(b, both);
    for (QComboBox *c : cmbVAFolderWrite)
        onCombo(c, both);
    onText(txtVAUserFolder, markOnly);
    for (QRadioButton *b : optVARename)
        onOption(b, both);
    for (QComboBox *c : cmbVAWrite)
        onCombo(c, both);
    onText(txtVAUserFile, markOnly);
    onCombo(cmbVATagMissing, markOnly);
}

// Runs the rules of one page, or of the page on screen when the key is empty. It does nothing
// while the settings are being filled or while rules are already running.
void frmOptions::RefreshOptionsPage(const QString &key)
{
    if (m_state.IsFilling || m_inRules)
        return;
    const QString page = key.isEmpty() ? shownPage() : key;
    // With no page shown there are no rules to run.
    if (page.isEmpty())
        return;
    // The flag is held around the rules, so combo handlers set off by the cascade reach refresh
    // and stop there instead of running the rules again.
    m_inRules = true;
    applyPageRules(page);
    m_inRules = false;
}

// Walks adjacent pairs of level combos. A level whose item data is -1 forces the next level to the
// -1 item and disables it, and otherwise re-enables it. The walk runs forward, so the forced -1
// carries on at the next step: for data 4, -1, 7 the second level stays enabled, while the third
// is set to -1 and disabled.
void frmOptions::levelCascade(std::span<QComboBox *const> levels)
{
    for (size_t i = 0; i + 1 < levels.size(); ++i) {
        // A level with no chosen item leaves the next level as it is.
        if (levels[i]->currentIndex() < 0)
            continue;
        if (levels[i]->currentData().toInt() == -1) {
            SelectComboItemData(levels[i + 1], -1);
            levels[i + 1]->setEnabled(false);
        } else {
            levels[i + 1]->setEnabled(true);
        }
    }
}

// Runs the sample text through NormalizeText with only the case rule taken from the three combos;
// the first entry of the apply combo sets EveryWord to true.
QString frmOptions::casePreview() const
{
    const NameFormatRecord format {false, 0, -1};
    const CaseRuleRecord rule {cmbFirst->currentData().toInt(), cmbFollow->currentData().toInt(),
                               cmbApply->currentIndex() == 0};
    return NormalizeText(txtSample->text(), false, format, rule, false);
}

// Lists the shown columns by their stored position, from 2 to 10. For each position it finds the
// first column whose ColumnPositions entry equals it. A checked column is added with its caption
// and its column number as user data. Columns 0 and 1 are never listed. A position that no column
// holds adds nothing, and the break means a position held by two columns lists only the first of
// them. For example, ColumnPositions[5] == 2 with its box checked puts column 5 first, captioned
// GetLangText(9, 5, 3).
void frmOptions::rebuildColumnOrder()
{
    lstColOrder->clear();
    for (int p = 2; p <= 10; ++p) {
        for (int c = 2; c <= 10; ++c) {
            if (m_state.ColumnPositions[size_t(c)] != p)
                continue;
            if (chkDispCol[size_t(c - 2)]->isChecked()) {
                auto *line = new QListWidgetItem(GetLangText(9, 5, c - 2), lstColOrder);
                line->setData(Qt::UserRole, c);
            }
            break;
        }
    }
}

// Each page has a short key. An unknown key matches no branch and changes nothing.
void frmOptions::applyPageRules(const QString &key)
{
    if (key == QLatin1String("for")) {
        cmbBrackets->setVisible(chkBrackHandle->isChecked());
        // A combo with no chosen entry is given the first one, so a shown combo always has a value
        // to read.
        if (cmbBrackets->currentIndex() < 0)
            cmbBrackets->setCurrentIndex(0);
        cmbTNR->setVisible(chkFormatTNR->isChecked());
        if (cmbTNR->currentIndex() < 0)
            cmbTNR->setCurrentIndex(0);
    } else if (key == QLatin1String("rep")) {
        const bool on = chkReplace->isChecked();
        for (QWidget *w : {static_cast<QWidget *>(lstReplace), static_cast<QWidget *>(cmdDelete),
                           static_cast<QWidget *>(cmdAdd)})
            w->setVisible(on);
        cmdDelete->setEnabled(!lstReplace->selectedItems().isEmpty());
    } else if (key == QLatin1String("cas")) {
        fitLabelText(lblSample, casePreview());
    } else if (key == QLatin1String("tag")) {
        // The index test is needed because currentData with no current item is an invalid
        // QVariant, and toInt on it gives 0, which would count as the writing mode.
        const bool write = cmbV2Mode->currentData().toInt() == 0 && cmbV2Mode->currentIndex() >= 0;
        for (QWidget *w : {static_cast<QWidget *>(chkClearTag), static_cast<QWidget *>(lblV2Vers),
                           static_cast<QWidget *>(cmbV2Vers), static_cast<QWidget *>(lblV2Info),
                           static_cast<QWidget *>(chkTagUnicode)})
            w->setVisible(write);
    } else if (key == QLatin1String("ren")) {
        // The second rename choice shows the item levels and the third shows the user pattern.
        const bool items = optRename[1]->isChecked();
        showAll(cmbWrite, items);
        // The cascade runs even while the levels are hidden, so their values stay consistent for
        // the time they are shown again.
        levelCascade(cmbWrite);
        showAll(LineSep, items);
        lblTagMissing->setVisible(items);
        cmbTagMissing->setVisible(items);
        const bool pattern = optRename[2]->isChecked();
        txtUserFile->setVisible(pattern);
        showAll(lblUserFileInfo, pattern);
    } else if (key == QLatin1String("fol")) {
        // Every destination choice but the first needs a destination folder.
        const bool dest = !optDest[0]->isChecked();
        lblDestFolder->setVisible(dest);
        txtDestFolder->setVisible(dest);
        cmdDestFolder->setVisible(dest);
        const bool items = optDest[2]->isChecked();
        showAll(cmbFolderWrite, items);
        levelCascade(cmbFolderWrite);
        showAll(LineSepB, items);
        const bool pattern = optDest[3]->isChecked();
        txtUserFolder->setVisible(pattern);
        lblUserFolderInfo->setVisible(pattern);
    } else if (key == QLatin1String("col")) {
        rebuildColumnOrder();
    } else if (key == QLatin1String("ana")) {
        chkAltSingle->setVisible(chkUseDB->isChecked());
    } else if (key == QLatin1String("con")) {
        const bool proxy = chkConnection[2]->isChecked();
        for (QWidget *w : std::initializer_list<QWidget *> {lblProxy, txtProxy, lblProxyPort,
                                                            txtProxyPort, lblProxyUser, txtProxyUser,
                                                            lblProxyPass, txtProxyPass})
            w->setVisible(proxy);
        // The focus goes to the proxy field each time the rules run with the proxy choice on, not
        // only on the click that chose it.
        if (proxy)
            txtProxy->setFocus();
        // The no-internet choice is never tested, and a test that waits is not started twice.
        cmdTestConnection->setEnabled(!chkConnection[3]->isChecked() && !m_testing);
    } else if (key == QLatin1String("aut")) {
        const bool on = chkAutoOnline->isChecked();
        lblX[25]->setVisible(on);
        cmbAutoOnlineDB->setVisible(on);
        chkDisplayNote->setVisible(on);
    } else if (key == QLatin1String("dup")) {
        const bool folder = chkDuplicate[1]->isChecked();
        lblDestDupl->setVisible(folder);
        txtDestDupl->setVisible(folder);
        cmdDestDupl->setVisible(folder);
    } else if (key == QLatin1String("vaf")) {
        // Various-artist folders are offered only when a folder choice other than the first is
        // active; otherwise an information label takes the checkbox's place.
        const bool m = optDest[1]->isChecked() || optDest[2]->isChecked() || optDest[3]->isChecked();
        chkUseVANaming->setVisible(m);
        lblVAUseInfo->setVisible(!m);
        // The information label is moved to the checkbox's row, so whichever of the two is shown
        // sits in the same spot.
        lblVAUseInfo->move(lblVAUseInfo->x(), chkUseVANaming->y());
        // The various-artist folder controls need the naming box checked and folder choice 2 or 3.
        const bool a = chkUseVANaming->isChecked() && (optDest[2]->isChecked() || optDest[3]->isChecked());
        showAll(lineVA, a);
        lblVADestFolderInfo->setVisible(a);
        lblVADestFolder->setVisible(a);
        picVADestFolder->setVisible(a);
        showAll(optVADest, a);
        const bool items = a && optVADest[0]->isChecked();
        lblVAText->setVisible(items);
        showAll(cmbVAFolderWrite, items);
        levelCascade(cmbVAFolderWrite);
        showAll(LineVASepB, items);
        const bool pattern = a && optVADest[1]->isChecked();
        txtVAUserFolder->setVisible(pattern);
        // This page shows the base folder as it is typed on the folder page, shortened to fit.
        fitLabelText(lblVADestFolder, txtDestFolder->text());
        lblVAUserFolderInfo->setVisible(pattern);
    } else if (key == QLatin1String("van")) {
        // The file naming page uses the same condition as the folder page's checkbox, so it is
        // only active when various-artist naming is both offered and checked.
        const bool s = chkUseVANaming->isChecked()
                       && (optDest[1]->isChecked() || optDest[2]->isChecked() || optDest[3]->isChecked());
        lblVAFileUseInfo->setVisible(!s);
        lblVAFileUseInfo->move(lblVAFileUseInfo->x(), lblVADisableInfo->y());
        lblVADisableInfo->setVisible(s);
        lblVAFileLink->setVisible(s);
        const bool items = s && optVARename[1]->isChecked();
        showAll(cmbVAWrite, items);
        levelCascade(cmbVAWrite);
        showAll(optVARename, s);
        showAll(LineVASep, items);
        lblVATagMissing->setVisible(items);
        cmbVATagMissing->setVisible(items);
        const bool pattern = s && optVARename[2]->isChecked();
        txtVAUserFile->setVisible(pattern);
        showAll(lblVAUserFileInfo, pattern);
    }
}
