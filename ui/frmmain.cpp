#include "ui/frmmain.h"

#include "core/settings.h"
#include "lookup/clsinternet.h"
#include "platform/dialogs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kMargin = 60;   // twips around the controls
constexpr int kTop = 420;     // twips above the tree and the grid
constexpr int kSplitter = 60; // twips between tree and grid
constexpr int kGridColumns = 11;
// Widths in pixels of the grid's columns as the window first lays them out.
constexpr int kColumnWidths[kGridColumns] = {50, 200, 200, 200, 150, 150, 150, 40, 40, 40, 150};

int px(double twips)
{
    return static_cast<int>(twips / kTwipsPerPixel);
}

} // namespace

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    // The designed client area: 11955 by 9030 twips.
    resize(11955 / kTwipsPerPixel, 9030 / kTwipsPerPixel);
}

frmMain::~frmMain()
{
    if (InternetClient) {
        delete InternetClient;
        InternetClient = nullptr;
    }
}

void frmMain::LoadMe()
{
    setWindowTitle(dialogs::programTitle());

    auto *client = new QWidget(this);
    setCentralWidget(client);
    m_treeNavi = new QTreeWidget(client);
    m_treeNavi->setObjectName(QStringLiteral("treeNavi"));
    m_treeNavi->setHeaderHidden(true);
    m_mp3List = new QTableWidget(0, kGridColumns, client);
    m_mp3List->setObjectName(QStringLiteral("mp3List"));
    m_mp3List->verticalHeader()->hide();
    for (int c = 0; c < kGridColumns; ++c)
        m_mp3List->setColumnWidth(c, kColumnWidths[c]);

    // The grid fills the width right of the tree.
    m_gridWidth = width() * kTwipsPerPixel - m_gridLeft - kMargin;
    LoadColumns(*this);
    placeControls();

    InternetClient = new clsInternet();
    InternetClient->Initialize(ConnectionMode, ProxyServer, ProxyPort, ProxyUser, ProxyPassword);
}

bool frmMain::columnWidth(int column, int &width) const
{
    if (!m_mp3List || column < 0 || column >= m_mp3List->columnCount())
        return false;
    width = m_mp3List->columnWidth(column);
    return true;
}

void frmMain::setColumnWidth(int column, int width)
{
    if (m_mp3List && column >= 0 && column < m_mp3List->columnCount())
        m_mp3List->setColumnWidth(column, width);
}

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
    return s ? s->geometry().width() * kTwipsPerPixel : 0;
}

void frmMain::placeControls()
{
    if (!m_treeNavi || !m_mp3List)
        return;
    const int height = std::max(0, centralWidget()->height() - px(kTop + kMargin));
    m_treeNavi->setGeometry(px(kMargin), px(kTop), px(m_treeWidth), height);
    m_mp3List->setGeometry(px(m_gridLeft), px(kTop), std::max(0, px(m_gridWidth)), height);
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_mp3List) {
        m_gridWidth = std::max(0, width() * kTwipsPerPixel - m_gridLeft - kMargin);
        placeControls();
    }
}

void frmMain::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

void frmMain::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    setCursor(Qt::WaitCursor);
    SaveOptions();
    SaveColumns(*this);
    delete InternetClient;
    InternetClient = nullptr;
    unsetCursor();
    QCoreApplication::quit();
}
