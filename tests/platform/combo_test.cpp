/*
 * Checks that SelectComboItemData selects the first entry carrying the given data, falls back to
 * the first entry when none does, leaves an empty box unselected and accepts null.
 */
#include "platform/gui/combo.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

TEST(SelectComboItemData, FirstMatchElseFirstEntry)
{
    QComboBox combo;
    combo.addItem("none", -1);
    combo.addItem("upper", 0);
    combo.addItem("lower", 1);
    combo.addItem("lower again", 1);
    combo.addItem("no data");
    SelectComboItemData(&combo, 1);
    EXPECT_EQ(combo.currentIndex(), 2);
    SelectComboItemData(&combo, -1);
    EXPECT_EQ(combo.currentIndex(), 0);
    // Moves the selection off index 0 first, so that the fall-back to 0 below is a real change.
    SelectComboItemData(&combo, 1);
    SelectComboItemData(&combo, 7);  // no entry carries it
    EXPECT_EQ(combo.currentIndex(), 0);

    QComboBox empty;
    SelectComboItemData(&empty, 1);
    EXPECT_EQ(empty.currentIndex(), -1);
    SelectComboItemData(nullptr, 1);
}

} // namespace
