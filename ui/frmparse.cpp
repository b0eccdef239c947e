/*
 * Modal dialog that lets the user mark which parts of each selected file's path stand for which
 * tag item. Form_Load reads the main grid's selected rows and looks each one up in FileList. It
 * builds one column per part, up to the largest part count any file has, and copies each file's
 * subset flags into m_assign. A toolbar button sets m_parseTool; later clicks on a cell or a
 * column header go through AssignPartCell, which edits only m_assign, and RefreshPartIcons redraws
 * the cell icons from it. OK writes the assignments back to the files and asks the main window,
 * through m_calls, to recompute the data.
 */
#include "ui/frmparse.h"

#include "core/files/filelist.h"
#include "core/fileservices.h"
#include "core/langtable.h"
#include "grid/apilist.h"
#include "platform/asciichars.h"
#include "platform/dialogs.h"
#include "platform/gui/windowlook.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>

#include <array>

// Registers the mainwin resource bundle so the ":/mainwin/icons/..." paths below resolve. It is a
// free function at global scope because Q_INIT_RESOURCE cannot be expanded inside a namespace.
static void initParseResources()
{
    Q_INIT_RESOURCE(mainwin);
}

namespace {

// Plain pixels, unlike the twip constants below: the grid's inset, used on both the left and the
// right.
constexpr int kGridLeft = 8;
// Back colour of the cells a file has no part for, past its own part count.
constexpr qint32 kGreyCell = 0xC8C8C8;
// TextSpace given to every part cell; cells past a file's part count get 0 instead.
constexpr int kIconIndent = 16;
// Twips of the design.
constexpr int kSpacerWidth = 800;
constexpr int kButtonBand = 800;
constexpr int kMargin = 180;

// The tools in their toolbar order: key, caption index in (11,1), tool code.
struct ToolButton {
    const char *key;
    int text;
    int tool;
};
// Tools a1..a6 carry item codes 0..5, equal to their caption index, and ShowParseTool looks up its
// text by that code. "b1" with code -1 is the clear tool, and buildControls puts a spacer before
// it.
constexpr ToolButton kTools[] = {{"a1", 0, 0}, {"a2", 1, 1}, {"a3", 2, 2}, {"a4", 3, 3},
                                 {"a5", 4, 4}, {"a6", 5, 5}, {"b1", 6, -1}};

// Tool codes whose parts must be numbers; AssignPartCell checks them with isItemNumber.
constexpr int kTrack = 3, kYear = 4, kDisc = 5;

// A part a number item may take: ASCII digits only (no sign, point or blank), 1..max.
bool isItemNumber(const QString &text, int max)
{
    // Nine characters at most means all-digit text cannot overflow int in toInt: 999999999 is the
    // largest that can pass. "0" and "00" fail the value > 0 test below.
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (QChar c : text) {
        if (!ascii::isDigit(c))
            return false;
    }
    const int value = text.toInt();
    return value > 0 && value <= max;
}

// The item marks of the cells ("a1".."a6"), loaded once and shared by every cell.
const APIPicture &itemPicture(int flag)
{
    // Built on the first call and kept as a function-local static; flag must be 0..5, which
    // RefreshPartIcons checks before calling.
    static const std::array<APIPicture, 6> pictures = [] {
        std::array<APIPicture, 6> p;
        for (int i = 0; i < 6; ++i)
            p[size_t(i)] = APIPicture(QImage(QStringLiteral(":/mainwin/icons/pi_a%1.png").arg(i + 1)));
        return p;
    }();
    return pictures[size_t(flag)];
}

} // namespace

// buildControls must run before Form_Load, which sets texts on the widgets it creates and fills
// the grid.
frmParse::frmParse(APIList *mp3List, MainCalls calls, QWidget *parent)
    : QDialog(parent), m_mp3List(mp3List), m_calls(std::move(calls))
{
    initParseResources();
    setObjectName(QStringLiteral("frmParse"));
    windowlook::setBackground(this);
    setModal(true);
    buildControls();
    Form_Load();
}

// A large font on a small screen must not push the smallest size past the screen.
int frmParse::minWidth()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    // Example: if the design width converts to more pixels than the screen's available width, the
    // available width is used instead.
    const int designed = windowlook::x(10000);
    return s ? std::min(designed, s->availableGeometry().width()) : designed;
}

int frmParse::minHeight()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    const int designed = windowlook::y(6000);
    return s ? std::min(designed, s->availableGeometry().height()) : designed;
}

void frmParse::buildControls()
{
    tBar = new QToolBar(this);
    tBar->setObjectName(QStringLiteral("tBar"));
    tBar->setMovable(false);
    tBar->setIconSize(QSize(24, 24));
    tBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Captions stay empty here; Form_Load sets them through m_buttons, keyed by the same key.
    for (const ToolButton &b : kTools) {
        const QString key = QString::fromLatin1(b.key);
        if (b.tool == -1) {
            auto *spacer = new QWidget(tBar);
            spacer->setObjectName(QStringLiteral("spacer"));
            spacer->setFixedWidth(windowlook::x(kSpacerWidth));
            tBar->addWidget(spacer);
        }
        QAction *action =
            tBar->addAction(QIcon(QStringLiteral(":/mainwin/icons/pa_%1.png").arg(key)), QString());
        action->setObjectName(key);
        // The key is captured by value, so each action reports its own key to tBar_ButtonClick.
        connect(action, &QAction::triggered, this, [this, key] { tBar_ButtonClick(key); });
        m_buttons.insert(key, action);
    }

    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setTextFormat(Qt::PlainText);
    lblInfo->hide();

    parseList = Gridlet::CreateAPIList(this);
    parseList->setObjectName(QStringLiteral("parseList"));
    connect(parseList, &APIList::ColumnClick, this, &frmParse::parseList_ColumnClick);
    connect(parseList, &APIList::CellClick, this, &frmParse::parseList_CellClick);
    connect(parseList, &APIList::QueryDelete, this, &frmParse::parseList_QueryDelete);

    chkSwitch = new QCheckBox(this);
    chkSwitch->setObjectName(QStringLiteral("chkSwitch"));
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOK, &QPushButton::clicked, this, &frmParse::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmParse::cmdCancel_Click);
    // The same bounded size serves as both the minimum and the starting size; fitWidth later
    // widens the dialog to fit the columns.
    setMinimumSize(minWidth(), minHeight());
    resize(minWidth(), minHeight());
}

void frmParse::Form_Load()
{
    setWindowTitle(GetLangText(11, 0, 0));
    chkSwitch->setText(GetLangText(11, 0, 1));
    chkSwitch->setChecked(true);
    cmdOK->setText(GetLangText(11, 0, 2));
    cmdCancel->setText(GetLangText(11, 0, 3));
    for (const ToolButton &b : kTools)
        m_buttons.value(QString::fromLatin1(b.key))->setText(GetLangText(11, 1, b.text));
    // -2 means no tool chosen yet; every click handler ignores clicks until a toolbar button sets
    // a tool.
    m_parseTool = -2;

    parseList->setRowHeight(18);
    parseList->setSelectAble(false);
    parseList->AddColumn(GetLangText(11, 2, 0), 300, false);

    // First pass: how many files, and the most parts any of them has.
    auto fileOf = [](int id) -> clsMP3File * {
        // Both FileCount and FileList.size() bound the ID, so a grid row ID that names no file is
        // skipped.
        if (id < 0 || id >= FileCount || size_t(id) >= FileList.size())
            return nullptr;
        return FileList[size_t(id)].get();
    };
    QList<clsMP3File *> files;
    const int rows = m_mp3List ? m_mp3List->RowCount() : 0;
    for (int i = 0; i < rows; ++i) {
        if (!m_mp3List->RowSelected(i))
            continue;
        clsMP3File *f = fileOf(m_mp3List->RowID(i));
        if (!f)
            continue;
        const int c = f->getSubsetCnt();
        // The first file sets m_partMax and any later differing count sets m_mismatch. Example:
        // counts 3, 5, 3 give m_partMax 5 and m_mismatch true.
        if (files.isEmpty())
            m_partMax = c;
        else if (c != m_partMax)
            m_mismatch = true;
        m_partMax = std::max(m_partMax, c);
        files.append(f);
    }
    m_fileCount = int(files.size());
    // Column 0 holds file names; part columns are numbered 1..m_partMax, so part j sits in column
    // j + 1.
    for (int j = 1; j <= m_partMax; ++j)
        parseList->AddColumn(GetLangText(11, 2, 1) + QLatin1Char(' ') + QString::number(j), 250,
                             false);
    // With no usable selection the grid has columns but no rows, and m_assign stays empty, so
    // AssignPartCell rejects every click.
    if (m_fileCount == 0)
        return;

    m_assign.resize(m_fileCount);
    for (clsMP3File *f : std::as_const(files)) {
        // The file ID becomes the row ID, which cmdOK_Click reads back with RowID to find the
        // file.
        const int r = parseList->AddRow(f->ID);
        if (r < 0 || r >= m_fileCount)
            continue;
        APIRow row = parseList->GetRow(r);
        if (row.Cells.size() < parseList->ColumnCount())
            row.Cells.resize(parseList->ColumnCount());
        row.Cells[0].Caption = GetFileNameOfPath(f->srcFile);
        for (int k = 1; k < row.Cells.size(); ++k)
            row.Cells[k].TextSpace = kIconIndent;
        const int c = f->getSubsetCnt();
        m_assign[r] = {c, f->getSubsetFlags()};
        // Pads the file's flags with -1 (no item) up to its own part count, or cuts them down to
        // it.
        m_assign[r].flags.resize(c, -1);
        const QStringList captions = f->getSubsetCaptions();
        for (int j = 0; j < m_partMax; ++j) {
            APICell &cell = row.Cells[j + 1];
            // Cells beyond this file's part count are greyed and get no indent; AssignPartCell
            // refuses them through a.count.
            if (j < c) {
                cell.Caption = captions.value(j);
            } else {
                cell.TextSpace = 0;
                cell.BackColor = kGreyCell;
            }
        }
        parseList->SetRow(r, row);
    }
    RefreshPartIcons();
    fitWidth();
    parseList->Repaint();

    // Shown after the grid is filled, so the user sees the uneven rows behind the message.
    if (m_mismatch) {
        dialogs::dialogs().message(GetLangText(11, 2, 2) + QLatin1Char('\n') + GetLangText(11, 2, 3),
                                   dialogs::Information, dialogs::OkOnly, QString(), this);
    }
}

void frmParse::fitWidth()
{
    int sum = 0;
    for (int i = 0; i < parseList->ColumnCount(); ++i) {
        // Each column is auto-sized from its OriginalWidth and the resulting widths are summed.
        parseList->AutoSize(i, parseList->GetColumn(i).OriginalWidth, true);
        sum += parseList->GetColumn(i).Width;
    }
    // Room for the grid's frame and scroll bar, as 1000 twips gave it.
    int w = 2 * kGridLeft + sum + windowlook::x(1000);
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    // If no screen is found, an assumed 1024 by 768 area is used.
    const QRect area = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    // The upper bound is raised to at least minWidth(), because std::clamp requires lo <= hi.
    w = std::clamp(w, minWidth(), std::max(minWidth(), area.width()));
    resize(w, height());
    // Centres the dialog in the available area of its screen.
    move(area.x() + (area.width() - w) / 2, area.y() + (area.height() - height()) / 2);
}

void frmParse::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeControls();
}

void frmParse::placeControls()
{
    const int w = width();
    const int h = height();
    tBar->setGeometry(0, 0, w, tBar->sizeHint().height());
    // Info label first, then the grid below it; the grid takes whatever height the bottom button
    // band leaves.
    const int infoTop = tBar->height() + windowlook::y(60);
    lblInfo->setGeometry(kGridLeft, infoTop, w - 2 * kGridLeft, windowlook::y(270));
    const int gridTop = infoTop + windowlook::y(330);
    const int band = windowlook::y(kButtonBand);
    parseList->setGeometry(kGridLeft, gridTop, std::max(0, w - 2 * kGridLeft),
                           std::max(0, h - gridTop - band));
    const QSize button = windowlook::size(1350, 390);
    const int marginX = windowlook::x(kMargin);
    // Cancel sits in the bottom-right corner and OK just to its left, both inset by kMargin.
    cmdCancel->setGeometry(w - button.width() - marginX, h - button.height() - windowlook::y(kMargin),
                           button.width(), button.height());
    cmdOK->setGeometry(cmdCancel->x() - button.width() - marginX, cmdCancel->y(), button.width(),
                       button.height());
    // The check box stands in the band beside the buttons, centred on them.
    const int boxHeight = std::max(chkSwitch->sizeHint().height(), button.height());
    chkSwitch->setGeometry(kGridLeft, cmdOK->y() + (button.height() - boxHeight) / 2,
                           std::max(0, cmdOK->x() - kGridLeft - windowlook::x(250)), boxHeight);
}

void frmParse::tBar_ButtonClick(const QString &key)
{
    for (const ToolButton &b : kTools) {
        if (key != QLatin1String(b.key))
            continue;
        // The clear tool shows its own hint; item tools show a sentence built around the tool's
        // caption. m_parseTool is set either way.
        if (b.tool == -1) {
            lblInfo->setText(GetLangText(11, 3, 6));
            lblInfo->show();
        } else {
            ShowParseTool(GetLangText(11, 3, b.tool));
        }
        m_parseTool = b.tool;
        return;
    }
}

void frmParse::ShowParseTool(const QString &text)
{
    lblInfo->setText(GetLangText(11, 3, 7) + QLatin1Char(' ') + text + QLatin1Char(' ')
                     + GetLangText(11, 3, 8));
    lblInfo->show();
}

void frmParse::parseList_ColumnClick(int idx)
{
    // Column 0 holds file names and is never assigned. A header click runs the cell rule on every
    // row, so with a number tool only the rows whose part is a number receive the item.
    if (m_parseTool == -2 || idx == 0)
        return;
    for (int r = 0; r < parseList->RowCount(); ++r)
        AssignPartCell(r, idx);
    RefreshPartIcons();
    parseList->Repaint();
}

void frmParse::parseList_CellClick(int colIdx, int rowIdx)
{
    if (m_parseTool == -2)
        return;
    AssignPartCell(rowIdx, colIdx);
    RefreshPartIcons();
    parseList->Repaint();
}

void frmParse::AssignPartCell(int row, int col)
{
    // Rejects clicks made before a tool is chosen, rows past the files, and the file-name column.
    if (m_parseTool == -2 || row < 0 || row >= m_fileCount || row >= m_assign.size() || col < 1
        || col > m_partMax)
        return;
    Assignment &a = m_assign[row];
    // A grey cell, beyond this file's own parts, takes nothing.
    if (col > a.count)
        return;
    const int part = col - 1;
    // The clear tool empties just this part and skips the one-part-per-item rule below.
    if (m_parseTool == -1) {
        a.flags[part] = -1;
        return;
    }
    if (m_parseTool == kTrack || m_parseTool == kYear || m_parseTool == kDisc) {
        // Example: "2003" is accepted for the year but rejected for track or disc, whose limit is
        // 99.
        const int max = m_parseTool == kYear ? 9999 : 99;
        if (!isItemNumber(parseList->GetCell(col, row).Caption, max))
            return;
    }
    // An item belongs to one part of a file at most.
    for (int &flag : a.flags) {
        if (flag == m_parseTool)
            flag = -1;
    }
    a.flags[part] = m_parseTool;
}

void frmParse::RefreshPartIcons()
{
    // Every icon is cleared first, so a part whose flag went back to -1 loses its old icon.
    for (int r = 0; r < parseList->RowCount() && r < m_assign.size(); ++r) {
        APIRow row = parseList->GetRow(r);
        for (APICell &cell : row.Cells)
            cell.Pic = APIPicture();
        const Assignment &a = m_assign[r];
        for (int j = 0; j < a.count && j + 1 < row.Cells.size(); ++j) {
            const int flag = a.flags.value(j, -1);
            if (flag >= 0 && flag <= 5)
                row.Cells[j + 1].Pic = itemPicture(flag);
        }
        parseList->SetRow(r, row);
    }
}

void frmParse::parseList_QueryDelete(bool &Cancel)
{
    // Always cancels, so rows can never be deleted from the parse grid.
    Cancel = true;
}

void frmParse::cmdOK_Click()
{
    // Parse rows map back to files through the IDs set in Form_Load; m_assign is indexed by parse
    // row.
    for (int i = 0; i < parseList->RowCount() && i < m_assign.size(); ++i) {
        const int id = parseList->RowID(i);
        if (id < 0 || id >= FileCount || size_t(id) >= FileList.size() || !FileList[size_t(id)])
            continue;
        FileList[size_t(id)]->setSubsetFlags(m_assign[i].flags, m_assign[i].count);
    }
    const int rows = m_mp3List ? m_mp3List->RowCount() : 0;
    // Every valid selected file in the main grid also gets SetNoMoreUnkFolder, whether or not any
    // of its parts changed.
    for (int i = 0; i < rows; ++i) {
        if (!m_mp3List->RowSelected(i))
            continue;
        const int id = m_mp3List->RowID(i);
        if (id >= 0 && id < FileCount && size_t(id) < FileList.size() && FileList[size_t(id)])
            FileList[size_t(id)]->SetNoMoreUnkFolder();
    }
    // Passes 3 when the check box is ticked, -1 otherwise; a missing callback counts the same as a
    // declined question.
    const bool done = m_calls.updateDataSrc ? m_calls.updateDataSrc(chkSwitch->isChecked() ? 3 : -1)
                                            : false;
    // Declined: the cleared doubt marks still show.
    if (!done && m_calls.updateSelectedRows)
        m_calls.updateSelectedRows();
    accept();
}

void frmParse::cmdCancel_Click()
{
    reject();
}
