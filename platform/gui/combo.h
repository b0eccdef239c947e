// Combo boxes whose entries carry a setting's code as item data (Qt::UserRole).
#pragma once

class QComboBox;

// Selects the first entry whose item data is value, entry 0 when none is; an empty combo box
// is left alone.
void SelectComboItemData(QComboBox *combo, int value);
