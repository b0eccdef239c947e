// The small editors of the dialog: the user replacement list (page "rep"), the order of the
// grid's columns (page "col") and the two folder choosers (pages "fol" and "dup").  The list
// and the order work on the working copies in OptionsFormState; only OK writes them back.
#include "options/frmoptions.h"

#include "core/fileservices.h"
#include "core/langtable.h"
#include "platform/dialogs.h"
#include "platform/numeric.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <utility>

namespace {

// The selected line of a list, -1 when none is.
int selectedLine(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

// What a replacement text cannot hold: the quote and the minus sign have a meaning of their
// own in the list, and a line break would cut the value when options.dat is read again.
bool refusedReplaceText(const QString &text)
{
    for (QChar c : text) {
        if (c == u'"' || c == u'-' || c == u'\r' || c == u'\n')
            return true;
    }
    return false;
}

} // namespace

void frmOptions::connectEditorButtons()
{
    connect(cmdAdd, &QPushButton::clicked, this, &frmOptions::cmdAdd_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmOptions::cmdDelete_Click);
    connect(cmdOrderUp, &QPushButton::clicked, this, &frmOptions::cmdOrderUp_Click);
    connect(cmdOrderDown, &QPushButton::clicked, this, &frmOptions::cmdOrderDown_Click);
    connect(cmdDestFolder, &QPushButton::clicked, this, &frmOptions::cmdDestFolder_Click);
    connect(cmdDestDupl, &QPushButton::clicked, this, &frmOptions::cmdDestDupl_Click);
    connect(cmdTestConnection, &QPushButton::clicked, this, &frmOptions::cmdTestConnection_Click);
}

QString frmOptions::FormatReplaceEntry(const ReplacePair &pair)
{
    const bool blank = numeric::trimBlanks(pair.Replace).isEmpty();
    return pair.Find + QStringLiteral("     -->     ")
           + (blank ? GetLangText(10, 16, 16) : pair.Replace);
}

QString frmOptions::AskReplaceText(const QString &prompt)
{
    QString answer;
    for (;;) {
        bool accepted = false;
        answer = dialogs::dialogs().input(prompt, answer, QString(), this, &accepted);
        if (!accepted)
            return QString();
        if (!refusedReplaceText(answer))
            return answer;
        // The refused text comes back as the default, for the user to correct.
        dialogs::dialogs().message(GetLangText(10, 16, 17), dialogs::Information,
                                   dialogs::OkOnly, QString(), this);
    }
}

void frmOptions::cmdAdd_Click()
{
    const QString find = AskReplaceText(GetLangText(10, 16, 9));
    if (numeric::trimBlanks(find).isEmpty())
        return;
    // A cancelled second box drops the pair; blanks alone are a replacement like any other.
    const QString replace = AskReplaceText(GetLangText(10, 16, 10));
    if (replace.isEmpty())
        return;
    const ReplacePair pair {find, replace};
    m_state.ReplaceDraft.append(pair);
    lstReplace->addItem(FormatReplaceEntry(pair));
    if (!m_state.IsFilling) {
        RefreshOptionsPage(QString());
        m_state.TagsChanged = true;
    }
}

void frmOptions::cmdDelete_Click()
{
    const int line = selectedLine(lstReplace);
    if (line < 0 || line >= m_state.ReplaceDraft.size()) {
        RefreshOptionsPage(QString());
        return;
    }
    if (dialogs::dialogs().message(GetLangText(10, 16, 8), dialogs::Question, dialogs::YesNo,
                                   QString(), this)
        != dialogs::Yes)
        return;
    m_state.ReplaceDraft.removeAt(line);
    delete lstReplace->takeItem(line);
    if (!m_state.IsFilling) {
        RefreshOptionsPage(QString());
        m_state.TagsChanged = true;
    }
}

void frmOptions::moveColumnLine(int step)
{
    const int from = selectedLine(lstColOrder);
    const int to = from + step;
    if (from < 0 || to < 0 || to >= lstColOrder->count())
        return;
    QListWidgetItem *moved = lstColOrder->item(from);
    QListWidgetItem *other = lstColOrder->item(to);
    const int a = moved->data(Qt::UserRole).toInt();
    const int b = other->data(Qt::UserRole).toInt();
    if (a < 2 || a > 10 || b < 2 || b > 10)
        return;
    // Only the two visible columns trade places: a hidden column keeps its position and
    // comes back there when it is shown again.
    std::swap(m_state.ColumnPositions[size_t(a)], m_state.ColumnPositions[size_t(b)]);
    const QString movedText = moved->text();
    moved->setText(other->text());
    moved->setData(Qt::UserRole, b);
    other->setText(movedText);
    other->setData(Qt::UserRole, a);
    lstColOrder->setCurrentRow(to);
    m_state.ColumnsChanged = true;
}

void frmOptions::cmdOrderUp_Click()
{
    moveColumnLine(-1);
}

void frmOptions::cmdOrderDown_Click()
{
    moveColumnLine(1);
}

void frmOptions::browseInto(QLineEdit *box)
{
    // The folder comes as the chooser gives it: it exists, so its name stays as it is on
    // disk (OK keeps existing folders untrimmed).
    const QString chosen = BrowseForFolder(this, GetLangText(10, 16, 12), true, box->text());
    if (!chosen.isEmpty())
        box->setText(chosen);
}

void frmOptions::cmdDestFolder_Click()
{
    browseInto(txtDestFolder);
}

void frmOptions::cmdDestDupl_Click()
{
    browseInto(txtDestDupl);
}
