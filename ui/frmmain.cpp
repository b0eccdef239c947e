/*
 * Builds and runs the main window's frame: its widgets and icons, the language texts, the toolbar,
 * the grid columns, the layout and the closing. The constructor makes the widgets and menus, and
 * LoadMe must run afterwards to fill the texts, create the HTTP client, build the toolbar and grid
 * and register the folder tree host. Layout is kept in twips in m_treeWidth, m_gridLeft,
 * m_gridWidth and m_gridHeight. Form_Resize and the splitter drag change these values, and
 * placeControls turns them into pixels. An event filter and a 100 ms timer feed the toolbar's own
 * tooltip and the splitter drag. Closing runs through closeEvent, Form_QueryUnload and then
 * Form_Unload, which saves once and quits.
 */
#include "ui/frmmain.h"

#include "batch/fileindexes.h"
#include "batch/ui/treewidgetcontrol.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "grid/apilist.h"
#include "lookup/clsinternet.h"
#include "platform/dialogs.h"
#include "platform/gui/plainlabels.h"
#include "platform/gui/windowlook.h"
#include "platform/numeric.h"
#include "platform/paths.h"
#include "ui/mainfiles.h"
#include "ui/startup.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

// Kept at file scope, outside the anonymous namespace, because Q_INIT_RESOURCE cannot be used
// inside a namespace; it registers the resources behind every ":/mainwin/..." path loaded below.
static void initMainWindowResources()
{
    Q_INIT_RESOURCE(mainwin);
}

namespace {

// Left edge of the folder tree in twips; Timer_Timer also uses it to measure the gap between tree
// and grid.
constexpr int kTreeLeft = 60;
// Top of both the tree and the grid, in twips.
constexpr int kListTop = 2760;
constexpr int kPanelTop = 720;
constexpr int kPanelHeight = 1635;
// Left edge of the value labels inside a panel; each caption ends 60 twips before it.
constexpr int kValueLeft = 1380;
// Smallest width and height in twips that Form_Resize lets the window have.
constexpr int kMinimumSize = 6000;
// Width in twips of each toolbar gap widget.
constexpr int kPlaceholderWidth = 400;
// Colour of the panel frame titles and of lblShow's text.
const QColor kCaptionColour(0, 0, 192);  // &HC00000

// Toolbar in its order; an empty key is a placeholder.  "c6" stands before "c5".
struct ToolbarEntry {
    const char *key;
    int tip;
};
// 22 entries: four gaps and 18 buttons, whose tips run 0 to 17 in order.
constexpr ToolbarEntry kToolbar[] = {
    {"a1", 0},  {"a2", 1},  {"a3", 2},  {"a4", 3},  {"", -1},   {"b1", 4},  {"b2", 5},  {"b3", 6},
    {"b4", 7},  {"", -1},   {"c1", 8},  {"c2", 9},  {"c3", 10}, {"c4", 11}, {"c6", 12}, {"c5", 13},
    {"", -1},   {"d1", 14}, {"d2", 15}, {"", -1},   {"e1", 16}, {"e2", 17},
};
// The buttons that can be disabled, in the order of their grey images.
constexpr const char *kGreyKeys[] = {"b4", "b1", "c3", "c2", "c1", "b3",
                                     "b2", "d2", "c5", "c6", "e1", "e2"};
// Row status and tree images: "folder" loads folder.png, every other key loads st_<key>.png.
constexpr const char *kIcoKeys[] = {"a2", "a1", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "folder"};

// Lightens each pixel into the upper half of the grey range: g = 128 + gray/2, so black (0) gives
// 128 and white (255) gives 255. Alpha is kept.
QIcon greyIcon(const QImage &source)
{
    QImage grey = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        // Reading the line as QRgb holds because the image was converted to 32-bit ARGB above.
        auto *line = reinterpret_cast<QRgb *>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int g = 128 + qGray(line[x]) / 2;
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    // The same picture in both modes, so the style does not grey it a second time.
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(grey), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(grey), QIcon::Disabled);
    return icon;
}

std::function<void(frmMain &)> &wizardOpener();

} // namespace

// Builds the folder-tree host that buildControls keeps in m_treeHost and LoadMe registers.
std::unique_ptr<FolderTreeHost> makeMainTreeHost(frmMain &window);

namespace {

// A function-local static holding the opener set by setWizardOpener; it stays empty until
// something registers one, and LoadMe tests it before calling.
std::function<void(frmMain &)> &wizardOpener()
{
    static std::function<void(frmMain &)> open;
    return open;
}

} // namespace

// The order matters: resources before loadImages, and loadImages before buildControls, which hands
// m_icoList to the tree control. Texts are left empty until LoadMe.
frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    initMainWindowResources();
    setObjectName(QStringLiteral("frmMain"));
    windowlook::setBackground(this);
    loadImages();
    buildControls();
    plainlabels::makePlain(this);
    buildMenus();
    connectCommands();
    // The designed client area: 11955 by 9030 twips below the menu bar, as far as the screen
    // holds it.  The design grows with the font, and at a large one on a small screen (120 dpi
    // on 1366 by 768) it is taller than the screen: the window's bottom, with the end of the
    // grid and its scroll bar, would lie out of reach.
    QSize first(windowlook::x(11955), windowlook::y(9030) + menuBar()->sizeHint().height());
    // Without a screen the designed size is used unbounded.
    if (const QScreen *s = screen())
        first = first.boundedTo(s->availableGeometry().size());
    resize(first);
}

frmMain::~frmMain()
{
    // Unregisters the host only if LoadMe registered it, so nothing keeps driving a tree in a
    // destroyed window.
    if (m_registeredTreeHost)
        setFolderTreeHost(nullptr);
    // Form_Unload may have deleted and nulled the client already; deleting a null pointer does
    // nothing.
    delete InternetClient;
    InternetClient = nullptr;
}

void frmMain::setWizardOpener(std::function<void(frmMain &)> open)
{
    wizardOpener() = std::move(open);
}

// Only direct children named frmWizard that are visible are closed; hidden ones are left alone.
void frmMain::unloadWizard()
{
    // done(), not a delete: the wizard's own add handler is still on the stack below us.
    const auto wizards =
        findChildren<QDialog *>(QStringLiteral("frmWizard"), Qt::FindDirectChildrenOnly);
    for (QDialog *wizard : wizards) {
        if (wizard->isVisible())
            wizard->done(QDialog::Accepted);
    }
}

// Gaps in the toolbar table have no image. The grey icons come from the same tb_ files but are
// kept in a list, in kGreyKeys order.
void frmMain::loadImages()
{
    for (const ToolbarEntry &e : kToolbar) {
        if (*e.key)
            m_barList.insert(e.key, QIcon(QStringLiteral(":/mainwin/icons/tb_%1.png").arg(e.key)));
    }
    for (const char *key : kGreyKeys) {
        const QImage image(QStringLiteral(":/mainwin/icons/tb_%1.png").arg(key));
        m_barListGrey.append({QString::fromLatin1(key), greyIcon(image)});
    }
    for (const char *key : kIcoKeys) {
        const QString k = QString::fromLatin1(key);
        const QString file = k == QLatin1String("folder")
                                 ? QStringLiteral(":/mainwin/icons/folder.png")
                                 : QStringLiteral(":/mainwin/icons/st_%1.png").arg(k);
        const QImage image(file);
        m_icoList.insert(k, QIcon(QPixmap::fromImage(image)));
        m_icoPictures.insert(k, APIPicture(image));
    }
}

void frmMain::buildControls()
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);
    // Mouse presses, moves and releases on the client become the splitter drag in eventFilter.
    m_client->installEventFilter(this);

    m_tBar = new QToolBar(m_client);
    m_tBar->setObjectName(QStringLiteral("tBar"));
    m_tBar->setMovable(false);
    m_tBar->setIconSize(QSize(24, 24));
    // Tracking lets moves without a pressed button reach eventFilter, which drives the toolbar's
    // own tooltip.
    m_tBar->setMouseTracking(true);
    m_tBar->installEventFilter(this);

    static const char *const frameNames[3] = {"fraIDv2", "fraIDv1", "fraFName"};
    static const char *const valueNames[3] = {"lblv2", "lblv1", "lblfn"};
    static const char *const captionNames[4] = {"lblArtist", "lblAlbum", "lblTitle", "lblTNR"};
    static const char *const panelImages[4] = {"artist", "album", "title", "track"};
    // Design lefts in twips for the three 3880-twip panels, with 80 twips between them;
    // Form_Resize later replaces them with widths that follow the window.
    const int frameLefts[3] = {60, 4020, 7980};
    for (int f = 0; f < 3; ++f) {
        auto *frame = new QGroupBox(m_client);
        frame->setObjectName(QString::fromLatin1(frameNames[f]));
        frame->setStyleSheet(QStringLiteral("QGroupBox::title { color: %1; }")
                                 .arg(kCaptionColour.name()));
        frame->setGeometry(windowlook::rect(frameLefts[f], kPanelTop, 3880, kPanelHeight));
        m_frames[f] = frame;
        for (int i = 0; i < 4; ++i) {
            // Rows sit at 420, 720, 1020 and 1320 twips, and each picture starts 30 twips higher.
            const int top = 420 + 300 * i;
            auto *pic = new QLabel(frame);
            // Pictures are numbered 1 to 12 across the panels: f*4 + i + 1.
            pic->setObjectName(QStringLiteral("Picture%1").arg(f * 4 + i + 1));
            pic->setPixmap(QPixmap(QStringLiteral(":/mainwin/icons/pn_%1.png").arg(panelImages[i])));
            pic->setGeometry(windowlook::rect(180, top - 30, 240, 240));
            auto *caption = new QLabel(frame);
            // Names like "lblArtist(0)"; LoadMe finds the captions by exactly this name, so the
            // two lists must agree.
            caption->setObjectName(QStringLiteral("%1(%2)").arg(captionNames[i]).arg(f));
            caption->setGeometry(windowlook::rect(540, top, kValueLeft - 540 - 60, 270));
            auto *value = new QLabel(frame);
            value->setObjectName(QStringLiteral("%1(%2)").arg(valueNames[f]).arg(i));
            value->setGeometry(windowlook::rect(kValueLeft, top, 3880 - kValueLeft - 150, 270));
            // A value with line breaks shows its first line alone, as the grid does; centred,
            // its lines would be squeezed into the height of one.  The line stands where a
            // centred one stood.
            value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // Space left over one text line, split with the odd pixel below: a 18-pixel label with
            // a 13-pixel font gives room 5, margins 2 above and 3 below.
            const int room = std::max(0, value->height() - value->fontMetrics().height());
            value->setContentsMargins(0, room / 2, 0, room - room / 2);
            m_values[f][i] = value;
        }
    }

    m_lblShow = new QLabel(m_client);
    m_lblShow->setObjectName(QStringLiteral("lblShow"));
    QPalette captionPalette = m_lblShow->palette();
    captionPalette.setColor(QPalette::WindowText, kCaptionColour);
    m_lblShow->setPalette(captionPalette);

    m_treeNavi = new QTreeWidget(m_client);
    m_treeNavi->setObjectName(QStringLiteral("treeNavi"));
    m_treeNavi->setHeaderHidden(true);
    // Needs m_icoList, which loadImages has filled.
    m_tree = std::make_unique<TreeWidgetControl>(m_treeNavi);
    m_tree->setImageList(m_icoList);
    m_treeHost = makeMainTreeHost(*this);
    connect(m_treeNavi, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) {
        // A press on another node has shown it already, as the current node changed.
        if (node && !m_shownOnChange.isEmpty() && TreeWidgetControl::keyOf(node) == m_shownOnChange) {
            // Clearing the key lets a later click on the same node show it again.
            m_shownOnChange.clear();
            return;
        }
        treeNavi_NodeClick(node);
    });
    connect(m_treeNavi, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { treeNavi_CurrentChanged(current); });

    m_mp3List = Gridlet::CreateAPIList(m_client);
    m_mp3List->setObjectName(QStringLiteral("mp3List"));
    connect(m_mp3List, &APIList::SelectionChanged, this, [this] { RefreshSelectionState(); });

    // Hidden until tBar_MouseMove shows it, and drawn with the palette's tooltip colours.
    m_lblToolTip = new QLabel(m_client);
    m_lblToolTip->setObjectName(QStringLiteral("lblToolTip"));
    m_lblToolTip->setAutoFillBackground(true);
    QPalette tipPalette = m_lblToolTip->palette();
    tipPalette.setColor(QPalette::Window, tipPalette.color(QPalette::ToolTipBase));
    tipPalette.setColor(QPalette::WindowText, tipPalette.color(QPalette::ToolTipText));
    m_lblToolTip->setPalette(tipPalette);
    m_lblToolTip->setFrameShape(QFrame::Box);
    m_lblToolTip->hide();

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer"));
    // Every 100 ms Timer_Timer checks the cursor: it hides the tooltip off the toolbar and
    // switches the splitter pointer. It runs from construction on.
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, [this] { Timer_Timer(QCursor::pos()); });
    m_timer->start();
}

void frmMain::LoadMe()
{
    // 1-2: texts of the window, its menus and panels.
    setWindowTitle(GetLangText(9, 0, 0));
    // Only actions and menus carrying a textGroup property get a text; the rest keep theirs.
    for (QAction *action : findChildren<QAction *>()) {
        const QVariant group = action->property("textGroup");
        if (group.isValid())
            action->setText(GetLangText(9, group.toInt(), action->property("textIndex").toInt()));
    }
    for (QMenu *menu : findChildren<QMenu *>()) {
        const QVariant group = menu->property("textGroup");
        if (group.isValid())
            menu->setTitle(GetLangText(9, group.toInt(), menu->property("textIndex").toInt()));
    }
    for (int f = 0; f < 3; ++f) {
        m_frames[f]->setTitle(GetLangText(9, 6, f));
        // Must match the names given in buildControls, or findChild returns null.
        static const char *const captionNames[4] = {"lblArtist", "lblAlbum", "lblTitle", "lblTNR"};
        for (int i = 0; i < 4; ++i) {
            auto *caption = m_frames[f]->findChild<QLabel *>(
                QStringLiteral("%1(%2)").arg(captionNames[i]).arg(f));
            caption->setText(GetLangText(9, 5, 2 + i));
        }
    }
    m_lblShow->setText(GetLangText(9, 6, 3));

    // 3: the one HTTP client.
    delete InternetClient;
    InternetClient = new clsInternet();
    InternetClient->Initialize(ConnectionMode, ProxyServer, ProxyPort, ProxyUser, ProxyPassword);

    // 4-5.
    buildToolbar();
    buildGrid();

    // 6; from now on the index rebuild redraws this tree.
    CreateBaseTree();
    setFolderTreeHost(m_treeHost.get());
    m_registeredTreeHost = true;
    placeControls();
    RefreshSelectionState();

    // 7: on a first start the wizard opens over the drawn window.
    if (FirstStart) {
        // Showing the window and processing events paints it before the modal wizard blocks.
        show();
        QCoreApplication::processEvents();
        if (wizardOpener())
            wizardOpener()(*this);
    }
}

void frmMain::buildToolbar()
{
    // Cleared first, so the toolbar can be rebuilt without keeping old buttons.
    m_tBar->clear();
    m_buttons.clear();
    m_toolbarOrder.clear();
    for (const ToolbarEntry &e : kToolbar) {
        if (!*e.key) {
            auto *gap = new QWidget(m_tBar);
            gap->setFixedWidth(windowlook::x(kPlaceholderWidth));
            // Gaps get an action from addWidget; having no text, its tooltip is empty, so
            // tBar_MouseMove shows nothing over a gap.
            m_toolbarOrder.append(m_tBar->addWidget(gap));
            continue;
        }
        const QString key = QString::fromLatin1(e.key);
        QAction *button = m_tBar->addAction(m_barList.value(key), QString());
        button->setObjectName(key);
        button->setProperty("image", key);
        button->setToolTip(GetLangText(9, 7, e.tip));
        connect(button, &QAction::triggered, this, [this, key] { tBar_ButtonClick(key); });
        // Tracking and the filter on each button widget send its moves to tBar_MouseMove and
        // swallow its Qt tooltip.
        if (QWidget *w = m_tBar->widgetForAction(button)) {
            w->setMouseTracking(true);
            w->installEventFilter(this);
        }
        m_buttons.insert(key, button);
        m_toolbarOrder.append(button);
    }
    m_tBar->adjustSize();
}

void frmMain::buildGrid()
{
    // Eleven columns: two with captions, then nine without caption at width 10.
    m_mp3List->AddColumn(GetLangText(9, 8, 0), 50, true);
    m_mp3List->AddColumn(GetLangText(9, 8, 1), 200, false);
    for (int c = 2; c <= 10; ++c)
        m_mp3List->AddColumn(QString(), 10, false);
    // Columns are set once without a repaint before rows are allocated, and again with one after.
    UpdateCols(false);
    m_mp3List->setRowHeight(18);
    m_mp3List->setShowToolTips(true);
    m_mp3List->AllocateAllRows();
    UpdateCols(true);
    // A damaged layout is set aside without a word (the widths are the window's own again);
    // something that is no file at all under the name is told, as it is for options.dat.
    const ColumnsLoad columns = LoadColumns(*this);
    if (columns.notRegular)
        tellDamagedSettingsFile(paths::configFile(QStringLiteral("columns.dat")), columns.setAsideAs);
    m_mp3List->Repaint();
}

void frmMain::tBar_ButtonClick(const QString &key)
{
    using Handler = void (frmMain::*)();
    // Built once. An unknown key gives a null handler, so it runs nothing.
    static const QHash<QString, Handler> commands = {
        {"a1", &frmMain::mnuAddFile_Click},      {"a2", &frmMain::mnuAddPL_Click},
        {"a3", &frmMain::mnuAddDir_Click},       {"a4", &frmMain::mnuAddSubDir_Click},
        {"b1", &frmMain::mnuAutomatic_Click},    {"b2", &frmMain::mnuID3v2_Click},
        {"b3", &frmMain::mnuID3v1_Click},        {"b4", &frmMain::mnuFileName_Click},
        {"c1", &frmMain::mnuEdit_Click},         {"c2", &frmMain::mnuParse_Click},
        {"c3", &frmMain::mnuAutoInternet_Click}, {"c4", &frmMain::mnuManualInternet_Click},
        {"c5", &frmMain::mnuSort_Click},         {"c6", &frmMain::mnuToggleVA_Click},
        {"d1", &frmMain::mnuOptions_Click},      {"d2", &frmMain::mnuFileInfo_Click},
        {"e1", &frmMain::mnuTagSel_Click},       {"e2", &frmMain::mnuTagAll_Click},
    };
    if (const Handler h = commands.value(key))
        (this->*h)();
}

// x is in toolbar pixels. The strict comparisons mean a point exactly on a button's edge matches
// no button. The label is hidden first, then shown again under the button found, at 480 twips
// down.
void frmMain::tBar_MouseMove(int x)
{
    QAction *found = nullptr;
    for (QAction *action : std::as_const(m_toolbarOrder)) {
        const QWidget *w = m_tBar->widgetForAction(action);
        if (w && w->x() < x && x < w->x() + w->width()) {
            found = action;
            break;
        }
    }
    m_lblToolTip->hide();
    if (!found || found->toolTip().isEmpty())
        return;
    const QWidget *w = m_tBar->widgetForAction(found);
    m_lblToolTip->setText(QLatin1Char(' ') + found->toolTip() + QLatin1Char(' '));
    m_lblToolTip->adjustSize();
    m_lblToolTip->move(m_tBar->x() + w->x(), windowlook::y(480));
    m_lblToolTip->raise();
    m_lblToolTip->show();
}

void frmMain::Timer_Timer(QPoint cursor)
{
    const QRect bar(m_tBar->mapToGlobal(QPoint(0, 0)), m_tBar->size());
    if (!bar.contains(cursor))
        m_lblToolTip->hide();

    const QPoint treeTopLeft = m_treeNavi->mapToGlobal(QPoint(0, 0));
    const int left = treeTopLeft.x() + m_treeNavi->width();
    // Whole pixels of the gap (the twips per pixel follow the font).
    const int right = left + int((m_gridLeft - kTreeLeft - m_treeWidth) * windowlook::scaleX() / 15);
    const int top = treeTopLeft.y();
    const int bottom = top + m_treeNavi->height();
    // The bounds are inclusive, from the tree's right edge to the grid's left, over the tree's
    // height.
    const bool over = cursor.x() >= left && cursor.x() <= right && cursor.y() >= top &&
                      cursor.y() <= bottom;
    // Only a change touches the pointer, so a job's hourglass is not taken away every tick.
    if (over != m_overSplitter) {
        if (over)
            m_client->setCursor(Qt::SizeHorCursor);
        else
            m_client->unsetCursor();
    }
    m_overSplitter = over;
}

void frmMain::Form_MouseDown(Qt::MouseButton button, QPoint cursor)
{
    // A drag starts only if the timer last found the pointer over the splitter.
    if (button == Qt::LeftButton && m_overSplitter) {
        m_draggingSplitter = true;
        m_lastCursorPos = cursor;
    }
}

void frmMain::Form_MouseMove(Qt::MouseButtons buttons, QPoint cursor)
{
    // The left button alone; left with another button held does not drag.
    if (buttons != Qt::LeftButton || !m_draggingSplitter)
        return;
    const int d = int(numeric::roundHalfEven(windowlook::twipsX(cursor.x() - m_lastCursorPos.x())));
    // Limits are checked before moving, so the tree can end slightly past them: a 2010-twip tree
    // moved by −50 becomes 1960. When a move is refused, m_lastCursorPos stays, so the next delta
    // counts from the last applied point.
    if (m_treeWidth < 2000 && d < 0)
        return;
    if (d > 0 && (m_treeWidth > 7000 || m_gridWidth < 6000))
        return;
    // Tree width and grid left move together, so the gap between them keeps its size.
    m_treeWidth += d;
    m_gridWidth -= d;
    m_gridLeft += d;
    m_lastCursorPos = cursor;
    placeControls();
}

void frmMain::Form_MouseUp()
{
    m_draggingSplitter = false;
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Client mouse events are only watched, never consumed.
    if (watched == m_client) {
        if (event->type() == QEvent::MouseButtonPress)
            Form_MouseDown(static_cast<QMouseEvent *>(event)->button(), QCursor::pos());
        else if (event->type() == QEvent::MouseMove)
            Form_MouseMove(static_cast<QMouseEvent *>(event)->buttons(), QCursor::pos());
        else if (event->type() == QEvent::MouseButtonRelease)
            Form_MouseUp();
        return false;
    }
    // The toolbar shows its own tooltip label, never Qt's.
    if (event->type() == QEvent::ToolTip)
        return true;
    if (event->type() == QEvent::MouseMove) {
        auto *w = qobject_cast<QWidget *>(watched);
        const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
        // Moves over a button widget are mapped into toolbar coordinates first.
        tBar_MouseMove(w == m_tBar ? p.x() : w->mapTo(m_tBar, p).x());
    }
    return false;
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Runs once, on the first show from the program rather than from the window system.
    if (m_shownOnce || event->spontaneous())
        return;
    m_shownOnce = true;
    // The first size kept the screen's free area without the frame, which is known only now
    // (where the window system tells it by this time): the frame must fit in as well.
    const QScreen *s = screen();
    if (!s)
        return;
    const QSize frame = frameGeometry().size() - size();
    const QSize room = s->availableGeometry().size() - frame;
    // The check on isEmpty leaves the size alone when the frame alone would fill or exceed the
    // free area.
    if (!room.isEmpty() && (width() > room.width() || height() > room.height()))
        resize(size().boundedTo(room));
}

void frmMain::Form_Resize()
{
    // m_resizing blocks the Form_Resize that the resize below sets off; a minimized window keeps
    // its layout.
    if (m_resizing || isMinimized())
        return;
    m_resizing = true;
    if (windowlook::twipsX(width()) < kMinimumSize || windowlook::twipsY(height()) < kMinimumSize)
        resize(std::max(width(), windowlook::xAtLeast(kMinimumSize)),
               std::max(height(), windowlook::yAtLeast(kMinimumSize)));
    m_resizing = false;
    // Returns before the grid exists, after enforcing the minimum size.
    if (!m_mp3List)
        return;
    const int scaleWidth = int(numeric::roundHalfEven(windowlook::twipsX(m_client->width())));
    const int scaleHeight = int(numeric::roundHalfEven(windowlook::twipsY(m_client->height())));
    // 240 twips are four 60-twip margins: left, two between panels, right. A client 11955 twips
    // wide gives w = 3905 and panels at 60, 4025 and 7990.
    const int w = static_cast<int>(numeric::roundHalfEven((scaleWidth - 240) / 3.0));
    for (int f = 0; f < 3; ++f) {
        m_frames[f]->setGeometry(windowlook::rect(60 + f * (w + 60), kPanelTop, w, kPanelHeight));
        for (QLabel *value : m_values[f])
            value->resize(std::max(0, windowlook::x(w - kValueLeft - 150)), value->height());
    }
    m_gridWidth = scaleWidth - m_gridLeft - 60;
    // 150 twips are kept below: a client 9030 twips high gives 9030 − 2760 − 150 = 6120.
    m_gridHeight = scaleHeight - kListTop - 150;
    placeControls();
}

void frmMain::placeControls()
{
    m_tBar->setGeometry(0, 0, m_client->width(), m_tBar->sizeHint().height());
    m_lblShow->adjustSize();
    m_lblShow->move(windowlook::x(60), windowlook::y(2520));
    m_treeNavi->setGeometry(windowlook::x(kTreeLeft), windowlook::y(kListTop), windowlook::x(m_treeWidth),
                            std::max(0, windowlook::y(m_gridHeight)));
    m_mp3List->setGeometry(windowlook::x(m_gridLeft), windowlook::y(kListTop),
                           std::max(0, windowlook::x(m_gridWidth)), std::max(0, windowlook::y(m_gridHeight)));
}

// The ColumnLayoutHost setters each store a twip value and lay out at once.
void frmMain::setTreeWidth(double width)
{
    m_treeWidth = width;
    placeControls();
}

void frmMain::setGridLeft(int left)
{
    m_gridLeft = left;
    placeControls();
}

void frmMain::setGridWidth(int width)
{
    m_gridWidth = width;
    placeControls();
}

int frmMain::screenWidth() const
{
    const QScreen *s = screen();
    // The whole screen's width in twips, not just its free area; 0 without a screen.
    return s ? int(numeric::roundHalfEven(windowlook::twipsX(s->geometry().width()))) : 0;
}

bool frmMain::Form_QueryUnload()
{
    // With no file list, or with every file marked deleted, the window closes without asking.
    if (!m_files)
        return true;
    for (int n = 0; n < m_files->count(); ++n) {
        if (!m_files->isDeleted(n)) {
            return dialogs::dialogs().message(GetLangText(9, 8, 6), dialogs::Question,
                                              dialogs::YesNo, dialogs::programTitle(), this) ==
                   dialogs::Yes;
        }
    }
    return true;
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // After Form_Unload has run, a later close is not asked about again.
    if (!m_unloaded && !Form_QueryUnload()) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void frmMain::Form_Unload()
{
    // A second call returns at once, so saving and quitting happen only once.
    if (m_unloaded)
        return;
    m_unloaded = true;
    setCursor(Qt::WaitCursor);
    // Counts as saved when SaveOptions succeeds or OptionsSaveHeldBack reports true; the column
    // layout is saved either way, and its result is not checked.
    const bool optionsSaved = SaveOptions() || OptionsSaveHeldBack();
    SaveColumns(*this);
    delete InternetClient;
    InternetClient = nullptr;
    unsetCursor();
    // This run's changes to the settings would be gone without a word.
    if (!optionsSaved) {
        // Gives the options file's path, so the user can find the settings that were not saved.
        dialogs::dialogs().message(GetLangText(18, 5, 3) + u'\n'
                                       + paths::configFile(QStringLiteral("options.dat")),
                                   dialogs::Exclamation, dialogs::OkOnly, dialogs::programTitle(),
                                   this);
    }
    QCoreApplication::quit();
}
