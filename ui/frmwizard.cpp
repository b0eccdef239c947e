/*
 * Four-page setup wizard in a QStackedWidget: welcome, file naming, destination folder, and adding
 * files, with m_page tracking the shown page. Next checks the current page before moving on.
 * Leaving page 2 commits both the file and folder naming from pages 1 and 2 into FileNaming and
 * FolderNaming, and Next on page 3 accepts the dialog. Closing asks for confirmation until page 3
 * is reached. The add buttons on page 3 run main-window add commands through runAdd. Radio and
 * combo changes call UpdateWizardControls, which m_loading silences while the stored settings are
 * loaded.
 */
#include "ui/frmwizard.h"

#include "core/fileservices.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "options/settingsrules.h"
#include "platform/dialogs.h"
#include "platform/gui/combo.h"
#include "platform/gui/windowlook.h"
#include "ui/frmmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// Registers the mainwin resource bundle used by the banner and button icons; Q_INIT_RESOURCE must
// be expanded outside any namespace.
static void initWizardResources()
{
    Q_INIT_RESOURCE(mainwin);
}

namespace {

// Twips of the design.
constexpr int kWidth = 9000;
constexpr int kHeight = 6300;

// The items of a folder level: artist, album, year, disc number, genre.
constexpr int kFolderItems[5] = {0, 1, 4, 5, 6};

QLabel *textLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QLabel *separator(QWidget *parent, const QString &name, const QString &stroke)
{
    auto *label = new QLabel(stroke, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// The item of the combo box's chosen entry; keep when none is chosen.
int chosenItem(const QComboBox *combo, int keep)
{
    // The stored data is the item code given to addItem in Form_Load, not the entry's position.
    return combo->currentIndex() >= 0 ? combo->currentData().toInt() : keep;
}

// From the left, a no-item entry carries to every combo box to its right.
void chainNoItem(const std::array<QComboBox *, 4> &combos)
{
    // A -1 entry disables every combo after it. Example: if combo 1 holds -1, combo 2 is set to -1
    // and disabled, and the next step finds combo 2 at -1 and does the same to combo 3. Combo 0
    // has no -1 entry, so combo 1 is never disabled by it.
    for (size_t i = 0; i < 3; ++i) {
        if (combos[i]->currentIndex() < 0)
            continue;
        if (combos[i]->currentData().toInt() == -1) {
            SelectComboItemData(combos[i + 1], -1);
            combos[i + 1]->setEnabled(false);
        } else {
            combos[i + 1]->setEnabled(true);
        }
    }
}

} // namespace

// The main window is both the Qt parent and the target of the add commands in runAdd.
frmWizard::frmWizard(frmMain *main) : QDialog(main), m_main(main)
{
    initWizardResources();
    setObjectName(QStringLiteral("frmWizard"));
    windowlook::setBackground(this);
    setModal(true);
    buildControls();
    Form_Load();
}

void frmWizard::buildControls()
{
    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    fraConfig[0] = buildWelcome();
    fraConfig[1] = buildFileNames();
    fraConfig[2] = buildDestination();
    fraConfig[3] = buildAdding();
    // The page order here is the m_page numbering that showPage, Next and Back rely on.
    for (size_t i = 0; i < fraConfig.size(); ++i) {
        fraConfig[i]->setObjectName(QStringLiteral("fraConfig(%1)").arg(i));
        fraConfig[i]->setFrameShape(QFrame::NoFrame);
        pages->addWidget(fraConfig[i]);
    }

    fraButtons = new QFrame(this);
    fraButtons->setObjectName(QStringLiteral("fraButtons"));
    cmdBack = new QPushButton(fraButtons);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    cmdNext = new QPushButton(fraButtons);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    cmdNext->setDefault(true);
    auto *buttons = new QHBoxLayout(fraButtons);
    buttons->addStretch();
    buttons->addWidget(cmdBack);
    buttons->addWidget(cmdNext);
    connect(cmdBack, &QPushButton::clicked, this, &frmWizard::cmdBack_Click);
    connect(cmdNext, &QPushButton::clicked, this, &frmWizard::cmdNext_Click);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addWidget(fraButtons);
    // The size is fixed, converted from the design twips for the font in use.
    setFixedSize(windowlook::size(kWidth, kHeight));
}

QFrame *frmWizard::buildWelcome()
{
    auto *page = new QFrame(this);
    auto *layout = new QVBoxLayout(page);
    picBanner = new QLabel(page);
    picBanner->setObjectName(QStringLiteral("picBanner"));
    picBanner->setPixmap(QPixmap(QStringLiteral(":/mainwin/icons/banner.png")));
    layout->addWidget(picBanner);
    lblX[0] = textLabel(page, QStringLiteral("lblX(0)"));
    QFont big = lblX[0]->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    lblX[0]->setFont(big);
    lblX[1] = textLabel(page, QStringLiteral("lblX(1)"));
    layout->addWidget(lblX[0]);
    layout->addWidget(lblX[1]);
    layout->addStretch();
    return page;
}

// Shared layout of both naming pages: the first radio button, then an indented row of four combos
// with a separator label between each pair, then the second radio button. Every toggle and
// selection change reruns UpdateWizardControls.
void frmWizard::addItemChoice(QWidget *page, QVBoxLayout *layout, const QString &option,
                              std::array<QRadioButton *, 2> &options, std::array<QComboBox *, 4> &combos,
                              const QString &combo, std::array<QLabel *, 3> &strokes,
                              const QString &strokeName, const QString &stroke)
{
    for (size_t i = 0; i < options.size(); ++i) {
        options[i] = new QRadioButton(page);
        // Names come out as, for example, "optRename(0)" and "optRename(1)".
        options[i]->setObjectName(QStringLiteral("opt%1(%2)").arg(option).arg(i));
        connect(options[i], &QRadioButton::toggled, this, [this] { UpdateWizardControls(); });
    }
    layout->addWidget(options[0]);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(24, 0, 0, 0);
    for (size_t i = 0; i < combos.size(); ++i) {
        if (i > 0) {
            strokes[i - 1] = separator(page, QStringLiteral("%1(%2)").arg(strokeName).arg(i - 1), stroke);
            row->addWidget(strokes[i - 1]);
        }
        combos[i] = new QComboBox(page);
        combos[i]->setObjectName(QStringLiteral("cmb%1(%2)").arg(combo).arg(i));
        connect(combos[i], &QComboBox::currentIndexChanged, this, [this] { UpdateWizardControls(); });
        row->addWidget(combos[i], 1);
    }
    layout->addLayout(row);
    layout->addWidget(options[1]);
}

QFrame *frmWizard::buildFileNames()
{
    auto *page = new QFrame(this);
    auto *layout = new QVBoxLayout(page);
    lblX[2] = textLabel(page, QStringLiteral("lblX(2)"));
    layout->addWidget(lblX[2]);
    // A name made of items, the parts joined by dashes, or one from a pattern.
    addItemChoice(page, layout, QStringLiteral("Rename"), optRename, cmbWrite, QStringLiteral("Write"),
                  LineSep, QStringLiteral("LineSep"), QStringLiteral("\u2013"));
    txtUserFile = new QLineEdit(page);
    txtUserFile->setObjectName(QStringLiteral("txtUserFile"));
    auto *pattern = new QVBoxLayout;
    pattern->setContentsMargins(24, 0, 0, 0);
    pattern->addWidget(txtUserFile);
    auto *info = new QGridLayout;
    for (int j = 0; j < 7; ++j) {
        lblUserFileInfo[size_t(j)] = textLabel(page, QStringLiteral("lblUserFileInfo(%1)").arg(j));
        // Seven labels in three columns: j = 0..2 fill row 0, 3..5 fill row 1, and 6 sits alone at
        // row 2, column 0.
        info->addWidget(lblUserFileInfo[size_t(j)], j / 3, j % 3);
    }
    pattern->addLayout(info);
    layout->addLayout(pattern);
    layout->addStretch();
    return page;
}

QFrame *frmWizard::buildDestination()
{
    auto *page = new QFrame(this);
    auto *layout = new QVBoxLayout(page);
    lblX[3] = textLabel(page, QStringLiteral("lblX(3)"));
    layout->addWidget(lblX[3]);
    auto *folder = new QHBoxLayout;
    txtDestFolder = new QLineEdit(page);
    txtDestFolder->setObjectName(QStringLiteral("txtDestFolder"));
    cmdDestFolder = new QPushButton(QStringLiteral("..."), page);
    cmdDestFolder->setObjectName(QStringLiteral("cmdDestFolder"));
    // Not auto-default, so focusing this button does not take the Enter key away from cmdNext.
    cmdDestFolder->setAutoDefault(false);
    connect(cmdDestFolder, &QPushButton::clicked, this, &frmWizard::cmdDestFolder_Click);
    folder->addWidget(txtDestFolder, 1);
    folder->addWidget(cmdDestFolder);
    layout->addLayout(folder);
    chkCopyFiles = new QCheckBox(page);
    chkCopyFiles->setObjectName(QStringLiteral("chkCopyFiles"));
    layout->addWidget(chkCopyFiles);
    auto *line = new QFrame(page);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    lblX[4] = textLabel(page, QStringLiteral("lblX(4)"));
    layout->addWidget(lblX[4]);
    // The levels are folders: the strokes between them slant as the separator does.
    addItemChoice(page, layout, QStringLiteral("Dest"), optDest, cmbFolderWrite,
                  QStringLiteral("FolderWrite"), LineSepB, QStringLiteral("LineSepB"),
                  QStringLiteral("/"));
    auto *pattern = new QVBoxLayout;
    pattern->setContentsMargins(24, 0, 0, 0);
    txtUserFolder = new QLineEdit(page);
    txtUserFolder->setObjectName(QStringLiteral("txtUserFolder"));
    lblUserFolderInfo = textLabel(page, QStringLiteral("lblUserFolderInfo"));
    pattern->addWidget(txtUserFolder);
    pattern->addWidget(lblUserFolderInfo);
    layout->addLayout(pattern);
    layout->addStretch();
    return page;
}

QFrame *frmWizard::buildAdding()
{
    auto *page = new QFrame(this);
    auto *layout = new QVBoxLayout(page);
    lblX[5] = textLabel(page, QStringLiteral("lblX(5)"));
    lblX[6] = textLabel(page, QStringLiteral("lblX(6)"));
    layout->addWidget(lblX[5]);
    layout->addSpacing(8);
    layout->addWidget(lblX[6]);
    struct AddButton {
        QPushButton **button;
        const char *name;
        const char *image;
        int label;
        void (frmWizard::*handler)();
    };
    // Each entry names the member to fill, the object name, the icon key, the lblX index of its
    // caption (7..10) and the handler to connect.
    const AddButton buttons[4] = {
        {&cmdAddSubFolder, "cmdAddSubFolder", "a4", 7, &frmWizard::cmdAddSubFolder_Click},
        {&cmdAddFolder, "cmdAddFolder", "a3", 8, &frmWizard::cmdAddFolder_Click},
        {&cmdAddPL, "cmdAddPL", "a2", 9, &frmWizard::cmdAddPL_Click},
        {&cmdAdd, "cmdAdd", "a1", 10, &frmWizard::cmdAdd_Click},
    };
    auto *grid = new QGridLayout;
    grid->setContentsMargins(24, 0, 0, 0);
    int r = 0;
    for (const AddButton &b : buttons) {
        auto *button = new QPushButton(page);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setIcon(QIcon(QStringLiteral(":/mainwin/icons/tb_%1.png").arg(b.image)));
        button->setIconSize(QSize(24, 24));
        button->setFixedSize(36, 32);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.handler);
        *b.button = button;
        lblX[size_t(b.label)] = textLabel(page, QStringLiteral("lblX(%1)").arg(b.label));
        grid->addWidget(button, r, 0);
        grid->addWidget(lblX[size_t(b.label)], r, 1);
        ++r;
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch();
    return page;
}

void frmWizard::Form_Load()
{
    setWindowTitle(GetLangText(16, 0, 17));
    lblX[0]->setText(GetLangText(16, 0, 0));
    lblX[1]->setText(GetLangText(16, 0, 1));
    lblX[2]->setText(GetLangText(16, 0, 2));
    optRename[0]->setText(GetLangText(10, 8, 2));
    optRename[1]->setText(GetLangText(10, 8, 14));
    for (size_t i = 0; i < cmbWrite.size(); ++i) {
        for (int item = 0; item <= 6; ++item)
            cmbWrite[i]->addItem(GetLangText(10, 8, item + 3), item);
        if (i > 0)
            cmbWrite[i]->addItem(GetLangText(10, 8, 10), -1);
    }
    for (int j = 0; j < 7; ++j) {
        // Example: j = 0 gives "%1 = " followed by the caption of item 0.
        lblUserFileInfo[size_t(j)]->setText(QStringLiteral("%") + QString::number(j + 1)
                                            + QStringLiteral(" = ") + GetLangText(10, 8, j + 3));
    }
    lblX[3]->setText(GetLangText(16, 0, 3));
    cmdDestFolder->setToolTip(GetLangText(16, 0, 4));
    chkCopyFiles->setText(GetLangText(10, 5, 14));
    lblX[4]->setText(GetLangText(16, 0, 5));
    optDest[0]->setText(GetLangText(16, 0, 15));
    optDest[1]->setText(GetLangText(16, 0, 16));
    for (size_t i = 0; i < cmbFolderWrite.size(); ++i) {
        for (int k = 0; k < 5; ++k)
            cmbFolderWrite[i]->addItem(GetLangText(10, 5, 6 + k), kFolderItems[k]);
        if (i > 0)
            cmbFolderWrite[i]->addItem(GetLangText(10, 5, 11), -1);
    }
    lblUserFolderInfo->setText(GetLangText(10, 5, 5));
    lblX[5]->setText(GetLangText(16, 0, 6) + QLatin1Char('\n') + GetLangText(16, 0, 7));
    // lblX 6..10 take texts 8..12; lblX 5 was set just above from texts 6 and 7.
    for (int k = 6; k <= 10; ++k)
        lblX[size_t(k)]->setText(GetLangText(16, 0, k + 2));
    cmdBack->setText(GetLangText(16, 0, 13));
    cmdNext->setText(GetLangText(16, 0, 14));

    // The wizard starts on the welcome page with Back hidden and closing still needing
    // confirmation.
    showPage(0);
    cmdBack->hide();
    m_page = 0;
    m_confirmClose = true;
    m_loading = false;
    // On page 0 the following update changes nothing; the page 1 and 2 controls are set when Next
    // reaches them.
    LoadWizardSettings();
    UpdateWizardControls();
}

void frmWizard::LoadWizardSettings()
{
    // The setChecked and SelectComboItemData calls below fire the change signals; m_loading makes
    // UpdateWizardControls ignore them.
    m_loading = true;
    // Both pages open on their first option whatever Mode is stored; only the stored items,
    // patterns and copy flag are preloaded.
    optRename[0]->setChecked(true);
    for (size_t i = 0; i < cmbWrite.size(); ++i)
        SelectComboItemData(cmbWrite[i], FileNaming.Items[i]);
    txtUserFile->setText(FileNaming.Pattern);
    optDest[0]->setChecked(true);
    for (size_t i = 0; i < cmbFolderWrite.size(); ++i)
        SelectComboItemData(cmbFolderWrite[i], FolderNaming.Items[i]);
    txtUserFolder->setText(FolderNaming.Pattern);
    chkCopyFiles->setChecked(FolderNaming.CopyFiles);
    m_loading = false;
}

void frmWizard::UpdateWizardControls()
{
    if (m_loading)
        return;
    // Only the page being shown is updated; each branch shows either the combo row or the pattern
    // box, following the radio buttons.
    if (m_page == 1) {
        const bool items = optRename[0]->isChecked();
        for (QComboBox *c : cmbWrite)
            c->setVisible(items);
        for (QLabel *l : LineSep)
            l->setVisible(items);
        const bool pattern = optRename[1]->isChecked();
        txtUserFile->setVisible(pattern);
        for (QLabel *l : lblUserFileInfo)
            l->setVisible(pattern);
        chainNoItem(cmbWrite);
    } else if (m_page == 2) {
        const bool items = optDest[0]->isChecked();
        for (QComboBox *c : cmbFolderWrite)
            c->setVisible(items);
        for (QLabel *l : LineSepB)
            l->setVisible(items);
        const bool pattern = optDest[1]->isChecked();
        txtUserFolder->setVisible(pattern);
        lblUserFolderInfo->setVisible(pattern);
        chainNoItem(cmbFolderWrite);
    }
}

void frmWizard::showPage(int page)
{
    m_page = page;
    pages->setCurrentIndex(page);
}

void frmWizard::cmdNext_Click()
{
    // Next on the last page accepts the dialog; the settings were already saved when page 2 was
    // left.
    if (m_page == 3) {
        done(QDialog::Accepted);
        return;
    }
    // A file pattern must satisfy settingsrules::filePatternHasTitle, or the wizard stays on page
    // 1.
    if (m_page == 1 && optRename[1]->isChecked()
        && !settingsrules::filePatternHasTitle(settingsrules::readText(txtUserFile))) {
        txtUserFile->setFocus();
        dialogs::dialogs().message(GetLangText(10, 16, 1), dialogs::Information, dialogs::OkOnly,
                                   QString(), this);
        return;
    }
    if (m_page == 2) {
        // The destination must pass EnsureFolderExists before anything is saved.
        if (!EnsureFolderExists(settingsrules::readText(txtDestFolder))) {
            txtDestFolder->setFocus();
            dialogs::dialogs().message(GetLangText(10, 16, 2), dialogs::Information,
                                       dialogs::OkOnly, QString(), this);
            return;
        }
        // A folder pattern naming neither artist nor album can still be kept if the user answers
        // Yes.
        if (optDest[1]->isChecked()
            && !settingsrules::folderPatternNamesArtistOrAlbum(
                settingsrules::readText(txtUserFolder))) {
            txtUserFolder->setFocus();
            if (dialogs::dialogs().message(GetLangText(10, 16, 0), dialogs::Question,
                                           dialogs::YesNo, QString(), this)
                != dialogs::Yes)
                return;
        }
        // Saving happens only when leaving page 2, so the page 1 choices are stored here as well.
        SaveWizardSettings();
    }
    showPage(m_page + 1);
    // From page 3 on, closing no longer asks for confirmation, and Next shows its finishing
    // caption.
    if (m_page == 3) {
        m_confirmClose = false;
        cmdNext->setText(GetLangText(16, 1, 0));
    }
    cmdBack->show();
    UpdateWizardControls();
}

void frmWizard::cmdBack_Click()
{
    if (m_page == 0)
        return;
    showPage(m_page - 1);
    if (m_page == 0)
        cmdBack->hide();
    cmdNext->setEnabled(true);
    cmdNext->setText(GetLangText(16, 0, 14));
    UpdateWizardControls();
    // Going back from any page restores the close confirmation.
    m_confirmClose = true;
}

void frmWizard::SaveWizardSettings()
{
    // Every value is worked out first, so the settings change all at once or not at all.  The
    // boxes are read as the options dialog reads them (a pasted line break as a blank).
    NamingFormat file = FileNaming;
    // The file Mode becomes 1 or 2 and the folder Mode 2 or 3; if neither radio button is checked,
    // the previous Mode is kept.
    if (optRename[0]->isChecked())
        file.Mode = 1;
    else if (optRename[1]->isChecked())
        file.Mode = 2;
    for (size_t i = 0; i < cmbWrite.size(); ++i)
        file.Items[i] = chosenItem(cmbWrite[i], file.Items[i]);
    file.Pattern = settingsrules::filePatternSetting(settingsrules::readText(txtUserFile));

    FolderFormat folder = FolderNaming;
    if (optDest[0]->isChecked())
        folder.Mode = 2;
    else if (optDest[1]->isChecked())
        folder.Mode = 3;
    for (size_t i = 0; i < cmbFolderWrite.size(); ++i)
        folder.Items[i] = chosenItem(cmbFolderWrite[i], folder.Items[i]);
    folder.BaseFolder = settingsrules::baseFolderSetting(settingsrules::readText(txtDestFolder));
    folder.Pattern = settingsrules::folderPatternSetting(settingsrules::readText(txtUserFolder));
    folder.CopyFiles = chkCopyFiles->isChecked();

    // Both settings are assigned only after every value above has been worked out.
    FileNaming = file;
    FolderNaming = folder;
}

void frmWizard::cmdDestFolder_Click()
{
    const QString chosen = BrowseForFolder(this, GetLangText(10, 16, 12), true);
    // An empty result leaves the typed folder as it was.
    if (!chosen.isEmpty())
        txtDestFolder->setText(chosen);
}

void frmWizard::reject()
{
    // Escape and the close box also come through here; while m_confirmClose is set, any answer but
    // Yes keeps the wizard open.
    if (m_confirmClose
        && dialogs::dialogs().message(GetLangText(16, 2, 0), dialogs::NoIcon, dialogs::YesNo,
                                      QString(), this)
               != dialogs::Yes)
        return;
    QDialog::reject();
}

void frmWizard::runAdd(void (frmMain::*command)())
{
    if (!m_main)
        return;
    // The wizard is disabled while the main window's command runs, so its buttons cannot be
    // pressed again meanwhile.
    setEnabled(false);
    // The command closes this window once the user has chosen what to add.
    QPointer<frmWizard> self(this);
    (m_main->*command)();
    // If the wizard object was destroyed during the command, the QPointer is null and the wizard
    // is not touched again.
    if (self)
        setEnabled(true);
}

void frmWizard::cmdAdd_Click()
{
    runAdd(&frmMain::mnuAddFile_Click);
}

void frmWizard::cmdAddPL_Click()
{
    runAdd(&frmMain::mnuAddPL_Click);
}

void frmWizard::cmdAddFolder_Click()
{
    runAdd(&frmMain::mnuAddDir_Click);
}

void frmWizard::cmdAddSubFolder_Click()
{
    runAdd(&frmMain::mnuAddSubDir_Click);
}
