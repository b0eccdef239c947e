// The rules by which a window reads settings from its controls and fills them back: a control
// that offers nothing keeps the old value, and texts come back without line breaks.
#include "options/settingsrules.h"

#include "tests/support/tempdir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>
#include <gtest/gtest.h>

using namespace settingsrules;

// An empty combo or a null pointer yields the old value, as does a radio group with no button
// checked; fillOptions with a code that no button carries leaves the group unchecked, so the next
// read again returns the fallback, 5.
TEST(SettingsRules, ControlsThatOfferNothingKeepTheOldValue)
{
    QWidget page;
    QComboBox empty(&page);
    EXPECT_EQ(readCombo(&empty, 7), 7);
    EXPECT_TRUE(readTwoEntries(&empty, 1, true));
    EXPECT_EQ(readCombo(nullptr, 3), 3);

    std::array<QAbstractButton *, 3> group {new QRadioButton(&page), new QRadioButton(&page),
                                            new QRadioButton(&page)};
    const int codes[] = {0, 1, 3};
    EXPECT_EQ(readOptions(group, codes, 2), 2);
    fillOptions(group, codes, 2); // no button has 2: nothing selected
    EXPECT_EQ(readOptions(group, codes, 5), 5);
    // Code 3 is at index 2 of the codes, so it checks the third button and reads back as 3.
    fillOptions(group, codes, 3);
    EXPECT_TRUE(group[2]->isChecked());
    EXPECT_EQ(readOptions(group, codes, 5), 3);
}

TEST(SettingsRules, SwitchedComboAndTwoEntries)
{
    QWidget page;
    QCheckBox box(&page);
    QComboBox combo(&page);
    combo.addItem(QStringLiteral("a"), 0);
    combo.addItem(QStringLiteral("b"), 2);
    // In a switched combo, -1 means the box is unchecked with the combo on its first entry;
    // reading with the box unchecked yields -1 whatever old value is passed, and 2 checks the box
    // and selects the entry that carries 2.
    fillSwitchedCombo(&box, &combo, -1);
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(readSwitchedCombo(&box, &combo, 2), -1);
    fillSwitchedCombo(&box, &combo, 2);
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(readSwitchedCombo(&box, &combo, -1), 2);
    // A code no entry carries shows the first entry.
    fillCombo(&combo, 9);
    EXPECT_EQ(readCombo(&combo, 9), 0);

    // A partly checked box counts as unchecked.
    box.setCheckState(Qt::PartiallyChecked);
    EXPECT_FALSE(readCheck(&box));

    // trueIndex names the entry that means true. The old value passed is the opposite of the
    // filled one, which proves that the result comes from the combo.
    for (int trueIndex : {0, 1}) {
        for (bool value : {false, true}) {
            fillTwoEntries(&combo, trueIndex, value);
            EXPECT_EQ(readTwoEntries(&combo, trueIndex, !value), value);
        }
    }
}

TEST(SettingsRules, TextsAndFolders)
{
    QLineEdit edit;
    edit.setText(QStringLiteral("one\r\ntwo\nthree"));
    // Each line-break character becomes one blank, so "\r\n" turns into two blanks and "\n" into
    // one.
    EXPECT_EQ(readText(&edit), QStringLiteral("one  two three"));

    testsupport::TempDir dir;
    // A folder that exists keeps its trailing dots and blank and only gains a '/'. A missing one
    // loses them first, so "new... " becomes "new/", and a text of blanks only becomes empty.
    const QString kept = dir.path() + QStringLiteral("Live... ");
    ASSERT_TRUE(QDir().mkpath(kept));
    EXPECT_EQ(baseFolderSetting(kept), kept + u'/');
    EXPECT_EQ(baseFolderSetting(dir.path() + QStringLiteral("new... ")), dir.path() + QStringLiteral("new/"));
    EXPECT_EQ(baseFolderSetting(QStringLiteral("  ")), QString());
    // File patterns lose '/', ':' and quotes. Folder patterns keep '/' but lose ':' and angle
    // brackets, so ": " becomes a single blank in both.
    EXPECT_EQ(filePatternSetting(QStringLiteral("%1/%2: \"%3\"")), QStringLiteral("%1%2 %3"));
    EXPECT_EQ(folderPatternSetting(QStringLiteral("%1/%2: <%3>")), QStringLiteral("%1/%2 %3"));
}
