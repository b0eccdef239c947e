// The selection state: the tag panels show what the selected files have in common, and the
// commands that need a selection, one file, valid tags or any file follow it.
#include "ui/frmmain.h"

#include "core/langtable.h"
#include "core/tags/tagrecord.h"
#include "grid/apilist.h"
#include "ui/mainfiles.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

QString frmMain::FormatMergedValue(const QString &value, int item)
{
    Q_UNUSED(item);
    if (value == MergeDifferMarker())
        return GetLangText(9, 8, 16);
    if (value == MergeStartMarker() || value == MergeNoneMarker())
        return GetLangText(9, 8, 17);
    return value;
}

int frmMain::FindDisabledImage(const QString &key) const
{
    for (int i = 0; i < m_barListGrey.size(); ++i) {
        if (m_barListGrey[i].first == key)
            return i + 1;
    }
    return 0;
}

void frmMain::RefreshSelectionState()
{
    QString merged[3][4];
    for (auto &source : merged) {
        for (QString &value : source)
            value = MergeStartMarker();
    }
    int selectedCount = 0;
    bool allValidV2 = true;
    bool allValidV1 = true;
    const int fileCount = m_files ? m_files->count() : 0;

    for (int i = 0; i < m_mp3List->RowCount(); ++i) {
        if (!m_mp3List->RowSelected(i))
            continue;
        const int n = m_mp3List->RowID(i);
        // A row that names no file ends the run, as a failed call would.
        if (n < 0 || n >= fileCount)
            return;
        // The two tags' panels show the frames as stored; the file-name panel its pieces.
        for (int source = 0; source < 3; ++source) {
            for (int j = 0; j < 4; ++j) {
                const QString value =
                    source < 2 ? m_files->storedTagItem(n, source, j) : m_files->tagItem(n, source, j);
                MergeCommonValue(merged[source][j], value, false);
            }
        }
        ++selectedCount;
        if (!m_files->hasValid(n, 0))
            allValidV2 = false;
        if (!m_files->hasValid(n, 1))
            allValidV1 = false;
    }
    const bool anySelected = selectedCount > 0;

    for (int source = 0; source < 3; ++source) {
        for (int j = 0; j < 4; ++j)
            m_values[source][j]->setText(FormatMergedValue(merged[source][j], j));
    }

    bool allDeleted = true;
    for (int n = 0; n < fileCount; ++n) {
        if (!m_files->isDeleted(n)) {
            allDeleted = false;
            break;
        }
    }
    const bool gridNotEmpty = m_mp3List->RowCount() != 0;

    struct Rule {
        const char *key;
        bool enabled;
    };
    const Rule buttons[] = {
        {"b1", anySelected},  {"b2", anySelected && allValidV2}, {"b3", anySelected && allValidV1},
        {"b4", anySelected},  {"c1", anySelected},               {"c2", anySelected},
        {"c3", anySelected},  {"c5", gridNotEmpty},              {"c6", anySelected},
        {"d2", selectedCount == 1}, {"e1", anySelected},         {"e2", !allDeleted},
    };
    for (const Rule &rule : buttons) {
        QAction *button = m_buttons.value(QString::fromLatin1(rule.key));
        if (!button || button->isEnabled() == rule.enabled)
            continue;
        button->setEnabled(rule.enabled);
        // The image changes only with the state; events are not run in the middle of the
        // refresh, so no click can start a command while the selection is being read.
        const QString key = QString::fromLatin1(rule.key);
        if (rule.enabled) {
            button->setIcon(m_barList.value(key));
            button->setProperty("image", key);
        } else {
            const int pos = FindDisabledImage(key);
            button->setIcon(pos > 0 ? m_barListGrey[pos - 1].second : QIcon());
            button->setProperty("image", pos);
        }
    }

    const Rule items[] = {
        {"mnuTagMode", anySelected},         {"mnuAutomatic", anySelected},
        {"mnuID3v2", anySelected && allValidV2}, {"mnuID3v1", anySelected && allValidV1},
        {"mnuFileName", anySelected},        {"mnuEdit", anySelected},
        {"mnuParse", anySelected},           {"mnuAutoInternet", anySelected},
        {"mnuSort", gridNotEmpty},           {"mnuToggleVA", anySelected},
        {"mnuFileInfo", selectedCount == 1}, {"mnuTagSel", anySelected},
        {"mnuTagAll", !allDeleted},          {"mnuDelSel", anySelected},
        {"mnuDelAll", !allDeleted},          {"mnuPop", anySelected},
        {"popID3v2", allValidV2},            {"popID3v1", allValidV1},
        {"popFileInfo", selectedCount == 1},
    };
    for (const Rule &rule : items) {
        const QString name = QString::fromLatin1(rule.key);
        if (auto *menu = findChild<QMenu *>(name)) {
            menu->menuAction()->setEnabled(rule.enabled);
            menu->setEnabled(rule.enabled);
        } else if (auto *action = findChild<QAction *>(name)) {
            action->setEnabled(rule.enabled);
        }
    }
}
