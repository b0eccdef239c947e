// What the options dialog keeps between its showings: the main window owns one of these for
// the whole run and hands it to every frmOptions it opens.
#pragma once

#include "core/settings.h"

#include <QList>
#include <QString>

#include <array>

struct OptionsFormState {
    // The page (or group node) the dialog opens on; "" means the ID3 tag page.
    QString StartPage;
    bool IsFilling = false;
    bool TagsChanged = false;
    // Set by the column order editor; never cleared, so every later OK refreshes the rows.
    bool ColumnsChanged = false;
    // Working copies of ReplaceList and ColumnOrder, written back by OK.
    QList<ReplacePair> ReplaceDraft;
    std::array<int, 11> ColumnPositions {};

    // Names the page the next showing opens on (no check: an unknown key shows no page).
    void SetStartupPage(const QString &key) { StartPage = key; }
};
