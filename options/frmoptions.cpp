/*
 * Builds the options dialog's window: the page tree, a label shown when no page matches, and the
 * OK, Cancel and Restore buttons, then loads texts, tree and control values. Each frame in fraProp
 * carries its page key in its "Tag" property, and ShowOptionsPage shows the matching frame, hides
 * the rest and selects the matching tree node. The event filter records which node was current
 * when the tree was pressed, so a click on that same node still shows its page. It also turns
 * left-button releases on four labels into their click handlers.
 */
#include "options/frmoptions.h"

#include "core/langtable.h"
#include "lookup/clsinternet.h"
#include "lookup/onlinehosts.h"
#include "platform/dialogs.h"
#include "platform/gui/windowlook.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>

// ShowOptionsPage and page() match these keys against each frame's "Tag" property.
const std::array<const char *, 14> frmOptions::kPageKeys = {
    "for", "rep", "cas", "tag", "fol", "col", "con", "ren", "dup", "ana", "vaf", "van", "fre", "aut"};

frmOptions::frmOptions(OptionsFormState &state, OptionsHost host, QWidget *parent)
    : QDialog(parent), m_state(state), m_host(std::move(host))
{
    setObjectName(QStringLiteral("frmOptions"));
    // The dialog has a fixed size, a title bar and a close box only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    windowlook::setBackground(this);

    treeNavi = new QTreeWidget(this);
    treeNavi->setObjectName(QStringLiteral("treeNavi"));
    treeNavi->setHeaderHidden(true);
    treeNavi->setGeometry(windowlook::rect(120, 180, 2655, 5000));
    // A double-click opens the node and never closes it.
    treeNavi->setExpandsOnDoubleClick(false);

    lblSubmenu = new QLabel(this);
    lblSubmenu->setObjectName(QStringLiteral("lblSubmenu"));
    lblSubmenu->setTextFormat(Qt::PlainText);
    QFont bold = lblSubmenu->font();
    bold.setBold(true);
    lblSubmenu->setFont(bold);
    QPalette blue = lblSubmenu->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 192));
    lblSubmenu->setPalette(blue);
    // The label stays hidden until ShowOptionsPage finds no frame for a key; it then stands in the
    // frame's place.
    lblSubmenu->hide();

    buildPages();

    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdRestore = new QPushButton(this);
    cmdRestore->setObjectName(QStringLiteral("cmdRestore"));
    cmdOK->setGeometry(windowlook::rect(5040, 0, 1395, 435));
    cmdCancel->setGeometry(windowlook::rect(6540, 0, 1395, 435));
    cmdRestore->setGeometry(windowlook::rect(8040, 0, 1755, 435));
    // With auto-default off, Enter does not press whichever of the three buttons last had the
    // focus.
    for (QPushButton *b : {cmdOK, cmdCancel, cmdRestore})
        b->setAutoDefault(false);

    connect(cmdOK, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);
    connect(cmdRestore, &QPushButton::clicked, this, &frmOptions::cmdRestore_Click);
    connect(treeNavi, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) {
                // The handler ignores a null current item and the selection that ShowOptionsPage
                // makes itself.
                if (current && !m_switchingPage)
                    treeNavi_NodeClick(current);
            });
    // A click on the node already selected changes no selection, yet opens the node and
    // shows its page all the same.
    treeNavi->viewport()->installEventFilter(this);
    connect(treeNavi, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) {
        // Only the node that was already current at the press is handled here; a click on any
        // other node has already switched pages through currentItemChanged.
        if (node && node == m_nodeBeforePress)
            treeNavi_NodeClick(node);
    });
    connect(treeNavi, &QTreeWidget::itemDoubleClicked, this, [this] { treeNavi_DblClick(); });
    connectChangeHandlers();
    connectEditorButtons();

    // The widths are taken before OK or Cancel can change the columns, so
    // updateColumnsKeepingWidths can put them back.
    recordColumnWidths();
    Form_Load();
}

frmOptions::~frmOptions()
{
    // A connection test still waiting ends with the dialog; its handler then touches nothing.
    if (m_testing && InternetClient)
        InternetClient->CancelRequest();
}

void frmOptions::Form_Load()
{
    setWindowTitle(GetLangText(10, 0, 0));
    fillPageTexts();
    cmdOK->setText(GetLangText(10, 14, 0));
    cmdCancel->setText(GetLangText(10, 14, 1));
    cmdRestore->setText(GetLangText(10, 14, 2));
    lblSubmenu->setText(GetLangText(10, 17, 0));
    lblSubmenu->adjustSize();
    // The window's client area: the frames' right edge and the buttons' bottom, with the
    // margins the tree keeps on the left and the top.
    setFixedSize(windowlook::size(10000 + 135, 5580 + 435 + 120));
    // Both flags start clear at each opening; Restore later sets TagsChanged.
    m_state.IsFilling = false;
    m_state.TagsChanged = false;
    buildTree();
    // The buttons' top is the tree's bottom plus a gap; only their vertical position changes.
    const int top = treeNavi->y() + treeNavi->height() + windowlook::y(400);
    for (QPushButton *b : {cmdOK, cmdCancel, cmdRestore})
        b->move(b->x(), top);
    OptionsToControls();
    // With no remembered page the dialog opens on "tag". ShowOptionsPage stores the page it shows
    // back into StartPage.
    if (m_state.StartPage.isEmpty())
        m_state.StartPage = QStringLiteral("tag");
    ShowOptionsPage(m_state.StartPage);
}

QGroupBox *frmOptions::page(const QString &key) const
{
    // Returns the first frame whose Tag equals the key, or nullptr when none does.
    for (QGroupBox *frame : fraProp) {
        if (frame->property("Tag").toString() == key)
            return frame;
    }
    return nullptr;
}

QString frmOptions::shownPage() const
{
    // Returns the lowest-index frame that is not hidden, or an empty string when every frame is
    // hidden.
    for (QGroupBox *frame : fraProp) {
        if (!frame->isHidden())
            return frame->property("Tag").toString();
    }
    return QString();
}

void frmOptions::ShowOptionsPage(const QString &key)
{
    // Every frame except the matching one is hidden. When no frame matches, lblSubmenu shows in
    // the frame's place.
    bool matched = false;
    for (QGroupBox *frame : fraProp) {
        if (frame->property("Tag").toString() == key) {
            frame->move(windowlook::x(3000), windowlook::y(120));
            frame->show();
            matched = true;
        } else {
            frame->hide();
        }
    }
    lblSubmenu->move(windowlook::x(3000), windowlook::y(120));
    lblSubmenu->setVisible(!matched);
    RefreshOptionsPage(key);
    m_state.StartPage = key;
    // Selecting the node shows its group open; the selection must not switch pages again.
    const QList<QTreeWidgetItem *> all = treeNavi->findItems(QStringLiteral("*"),
                                                              Qt::MatchWildcard | Qt::MatchRecursive);
    for (QTreeWidgetItem *item : all) {
        // A node's page key is its UserRole data, and only the first node with that key is
        // selected.
        if (item->data(0, Qt::UserRole).toString() == key) {
            m_switchingPage = true;
            treeNavi->setCurrentItem(item);
            m_switchingPage = false;
            break;
        }
    }
}

void frmOptions::treeNavi_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // The node is opened before the switch, so a single click expands a group.
    node->setExpanded(true);
    ShowOptionsPage(node->data(0, Qt::UserRole).toString());
}

void frmOptions::treeNavi_DblClick()
{
    // This only expands nodes, since the constructor turned off expand-on-double-click; the
    // selected nodes stay open.
    for (QTreeWidgetItem *item : treeNavi->selectedItems())
        item->setExpanded(true);
}

void frmOptions::lblVAUseInfo_Click()
{
    ShowOptionsPage(QStringLiteral("fol"));
}

void frmOptions::lblVAFileLink_Click()
{
    ShowOptionsPage(QStringLiteral("vaf"));
}

void frmOptions::lblLink_Click()
{
    dialogs::dialogs().openUrl(QUrl(QString::fromLatin1(kProductSite)), this);
}

bool frmOptions::eventFilter(QObject *watched, QEvent *event)
{
    // A press on the viewport records the current node before the selection moves, for the
    // itemClicked handler.
    if (watched == treeNavi->viewport() && event->type() == QEvent::MouseButtonPress)
        m_nodeBeforePress = treeNavi->currentItem();
    // A left-button release acts as the click; returning true keeps the label from handling the
    // event itself.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == lblVAUseInfo) {
            lblVAUseInfo_Click();
            return true;
        }
        // Both labels lead to page "vaf".
        if (watched == lblVAFileUseInfo || watched == lblVAFileLink) {
            lblVAFileLink_Click();
            return true;
        }
        if (watched == lblLink) {
            lblLink_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmOptions::reject()
{
    // Escape and the close box act as Cancel.
    cmdCancel_Click();
}

void frmOptions::done(int result)
{
    // Every way out ends a request the dialog may have started; a test ended so shows nothing.
    if (m_testing)
        m_testCancelled = true;
    if (InternetClient)
        InternetClient->CancelRequest();
    QDialog::done(result);
}
