/*
 * Selects the entry whose item data, read as an integer, equals value, else entry 0.
 */
#include "platform/gui/combo.h"

#include <QComboBox>

void SelectComboItemData(QComboBox *combo, int value)
{
    if (!combo || combo->count() == 0)
        return;
    for (int i = 0; i < combo->count(); ++i) {
        bool ok = false;
        // Item data that does not convert to a number never matches.
        const qlonglong data = combo->itemData(i).toLongLong(&ok);
        if (ok && data == value) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    combo->setCurrentIndex(0);
}
