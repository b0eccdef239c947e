/*
 * Shows the chosen files as two trees side by side: their paths now, and the paths the tag job
 * would give them. Each of the three Load functions calls SetupPreview to reset texts, layout and
 * marks for the mode, marks file indexes in PreviewMarks, and hands over to ShowPreviewTrees. That
 * function shows the window modally, builds both trees through BuildPathTree while still answering
 * events, and then waits in exec. Every way out runs through unloadWindow, which clears m_loaded;
 * that flag also stops a build in progress and makes the next SetupPreview empty the trees.
 */
#include "batch/ui/frmpreview.h"

#include "core/langtable.h"
#include "core/settings.h"
#include "grid/apilist.h"
#include "platform/dialogs.h"
#include "platform/gui/plainlabels.h"
#include "platform/gui/windowlook.h"
#include "platform/numeric.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeView>


#include <algorithm>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this wrapper outside the
// anonymous one; it makes the :/batch images available before SetupPreview loads them.
static void initBatchResources()
{
    Q_INIT_RESOURCE(batchui);
}

namespace {

// Twips of a control's geometry, as the resize rules reckon.
int twLeft(const QWidget *w) { return int(numeric::roundHalfEven(windowlook::twipsX(w->x()))); }
int twTop(const QWidget *w) { return int(numeric::roundHalfEven(windowlook::twipsY(w->y()))); }
int twWidth(const QWidget *w) { return int(numeric::roundHalfEven(windowlook::twipsX(w->width()))); }
int twHeight(const QWidget *w) { return int(numeric::roundHalfEven(windowlook::twipsY(w->height()))); }
void moveTw(QWidget *w, int l, int t) { w->move(windowlook::x(l), windowlook::y(t)); }

void place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(windowlook::rect(left, top, width, height));
}

// The smallest client size in twips; Form_Resize grows the window back to it.
constexpr int minWidth = 10905;
constexpr int minHeight = 7000;
constexpr int margin = 120; // the left of treePrev

} // namespace

// prevTree and nowTree are given the two views, so the views must come earlier in the class's
// member order, because members are built in declaration order.
frmPreview::frmPreview(const PreviewFiles &files, QWidget *parent)
    : QDialog(parent),
      treePrev(new QTreeView(this)),
      treeNow(new QTreeView(this)),
      prevTree(treePrev),
      nowTree(treeNow),
      lblHeading(new QLabel(this)),
      lblProgress(new QLabel(this)),
      lblOldStruct(new QLabel(this)),
      lblNewStruct(new QLabel(this)),
      fraInfo(new QFrame(this)),
      lblInfo1(new QLabel(fraInfo)),
      lblInfo2(new QLabel(fraInfo)),
      lblInfo3(new QLabel(fraInfo)),
      lblInfo4(new QLabel(fraInfo)),
      chkDoNotShow(new QCheckBox(this)),
      cmdProceed(new QPushButton(this)),
      cmdClose(new QPushButton(this)),
      m_files(files)
{
    initBatchResources();
    setObjectName(QStringLiteral("frmPreview"));
    windowlook::setBackground(this);
    const std::pair<QWidget *, const char *> names[] = {
        {treePrev, "treePrev"}, {treeNow, "treeNow"}, {lblHeading, "lblHeading"},
        {lblProgress, "lblProgress"}, {lblOldStruct, "lblOldStruct"},
        {lblNewStruct, "lblNewStruct"}, {fraInfo, "fraInfo"}, {lblInfo1, "lblInfo1"},
        {lblInfo2, "lblInfo2"}, {lblInfo3, "lblInfo3"}, {lblInfo4, "lblInfo4"},
        {chkDoNotShow, "chkDoNotShow"}, {cmdProceed, "cmdProceed"}, {cmdClose, "cmdClose"}};
    for (const auto &[w, name] : names)
        w->setObjectName(QLatin1String(name));

    for (QTreeView *t : {treePrev, treeNow}) {
        t->setHeaderHidden(true);
        t->setRootIsDecorated(true);
        t->setUniformRowHeights(true);
    }
    QFont bold = lblHeading->font();
    bold.setBold(true);
    lblHeading->setFont(bold);
    place(lblHeading, margin, 120, 4000, 300);
    place(lblProgress, margin, 480, 10000, 600);
    lblProgress->setWordWrap(true);
    place(fraInfo, margin, 1080, 10000, 600);
    fraInfo->setFrameShape(QFrame::StyledPanel);
    // The four info labels are children of fraInfo, so these places count from the frame's corner.
    place(lblInfo1, 120, 60, 2000, 240);
    place(lblInfo2, 2200, 60, 7000, 240);
    place(lblInfo3, 120, 300, 2000, 240);
    place(lblInfo4, 2200, 300, 7000, 240);
    place(lblOldStruct, margin, 1200, 4000, 240);
    place(lblNewStruct, 5520, 1200, 4000, 240);
    place(treePrev, margin, 1500, 5000, 4000);
    place(treeNow, 5520, 1500, 5000, 4000);
    place(chkDoNotShow, margin, 6200, 5000, 300);
    place(cmdProceed, 6000, 6200, 1695, 420);
    place(cmdClose, 7800, 6200, 1695, 420);

    connect(cmdProceed, &QPushButton::clicked, this, [this] { cmdProceed_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    plainlabels::makePlain(this);
}

frmPreview::~frmPreview()
{
    // A preview of 50,000 files holds twice as many nodes: they go after the window, a slice
    // at a time, so that closing it does not hold the program up, and their memory then goes
    // back to the system rather than waiting in the heap for an add that may never come.
    prevTree.releaseLater();
    nowTree.releaseLater();
}

void frmPreview::SetupPreview(int mode)
{
    // A window that was unloaded comes back with empty trees.
    if (!m_loaded) {
        prevTree.clear();
        nowTree.clear();
        m_loaded = true;
    }
    setWindowTitle(GetLangText(12, 0, 0));
    lblInfo1->setText(GetLangText(12, 0, 1));
    lblInfo2->setText(GetLangText(12, 0, 2));
    lblInfo3->setText(GetLangText(12, 0, 3));
    lblInfo4->setText(GetLangText(12, 0, 4));
    lblOldStruct->setText(GetLangText(12, 0, 5));
    lblNewStruct->setText(GetLangText(12, 0, 6));
    chkDoNotShow->setText(GetLangText(12, 0, 7));
    cmdProceed->setText(GetLangText(12, 0, 8));

    ProceedChosen = false;
    PreviewMode = mode;
    // Mode 0 shows the info frame (1080 to 1680 twips) and has no Proceed, so its structure labels
    // start lower, at 1800, than the 1200 used by the other modes.
    if (mode != 0) {
        cmdClose->setText(GetLangText(12, 1, 3));
        lblHeading->setText(GetLangText(12, 1, 4));
        lblProgress->setText(GetLangText(12, 1, 5));
        cmdProceed->setVisible(true);
        fraInfo->setVisible(false);
        moveTw(lblOldStruct, twLeft(lblOldStruct), 1200);
    } else {
        cmdClose->setText(GetLangText(12, 1, 0));
        lblHeading->setText(GetLangText(12, 1, 1));
        lblProgress->setText(GetLangText(12, 1, 2));
        cmdProceed->setVisible(false);
        fraInfo->setVisible(true);
        moveTw(lblOldStruct, twLeft(lblOldStruct), 1800);
    }
    lblHeading->adjustSize();
    // The trees start 300 twips below the old-structure label, and the right-hand label and tree
    // take the tops of the left-hand ones.
    moveTw(treePrev, twLeft(treePrev), twTop(lblOldStruct) + 300);
    moveTw(lblNewStruct, twLeft(lblNewStruct), twTop(lblOldStruct));
    moveTw(treeNow, twLeft(treeNow), twTop(treePrev));

    // a1 and a2 are the image keys passed to BuildPathTree for folders and files.
    const QHash<QString, QIcon> images{{QStringLiteral("a1"), QIcon(QStringLiteral(":/batch/folder.png"))},
                                       {QStringLiteral("a2"), QIcon(QStringLiteral(":/batch/file.png"))}};
    prevTree.setImageList(images);
    nowTree.setImageList(images);

    // With no files, PreviewMarks keeps its old contents; every loop that reads it is bounded by
    // the file count, so nothing is marked.
    if (m_files.FileCount() <= 0)
        return;
    PreviewMarks = QList<bool>(m_files.FileCount(), false);
    // The labels size themselves to their texts.  Both explanations start right of the longer
    // name, its own left edge counted, so that neither runs into its name.
    lblInfo1->adjustSize();
    lblInfo3->adjustSize();
    lblInfo2->adjustSize();
    lblInfo4->adjustSize();
    // Example: lblInfo1 at 120 and 1500 wide ends at 1620, and lblInfo3 at 120 and 1800 wide ends
    // at 1920; both explanations then start at 1920 + 120 = 2040.
    const int valueLeft = std::max(twLeft(lblInfo1) + twWidth(lblInfo1), twLeft(lblInfo3) + twWidth(lblInfo3)) + 120;
    moveTw(lblInfo2, valueLeft, twTop(lblInfo2));
    moveTw(lblInfo4, valueLeft, twTop(lblInfo4));
}

bool frmPreview::LoadFromRange(qint32 first, qint32 last, int mode)
{
    SetupPreview(mode);
    const qint32 count = m_files.FileCount();
    // first is raised to 0, and the range ends at the smaller of last and count − 1, inclusive:
    // first −3, last 5 and count 4 mark 0 to 3.
    for (qint32 i = std::max(first, 0); count > 0 && i <= last && i < count; ++i)
        PreviewMarks[i] = true;
    return ShowPreviewTrees();
}

bool frmPreview::LoadFromSelected(const APIList &mp3List, int mode)
{
    SetupPreview(mode);
    const qint32 count = m_files.FileCount();
    for (qint32 row = 0; count > 0 && row < mp3List.RowCount(); ++row) {
        if (!mp3List.RowSelected(row))
            continue;
        // RowID maps the list row to a file index; ids outside 0..count−1 are ignored.
        const qint32 id = mp3List.RowID(row);
        if (id >= 0 && id < count)
            PreviewMarks[id] = true;
    }
    return ShowPreviewTrees();
}

bool frmPreview::LoadFromAll(int mode)
{
    SetupPreview(mode);
    const qint32 count = m_files.FileCount();
    for (qint32 i = 0; i < count; ++i)
        if (!m_files.bDeleted(i))
            PreviewMarks[i] = true;
    return ShowPreviewTrees();
}

bool frmPreview::ShowPreviewTrees()
{
    const qint32 count = m_files.FileCount();
    QList<qint32> marked;
    // Also bounded by PreviewMarks' size, which stays unchanged when SetupPreview returned early.
    for (qint32 i = 0; i < count && i < PreviewMarks.size(); ++i)
        if (PreviewMarks[i])
            marked.append(i);
    // Nothing to show: the window is never shown and counts as unloaded, so the next setup clears
    // the trees.
    if (marked.isEmpty()) {
        m_loaded = false;
        return false;
    }

    // A large list takes a moment to fill: the window is on screen first and the trees fill
    // between its events.  It is modal, so nothing else can start meanwhile; Proceed waits for
    // the whole picture, and Close ends the filling.
    const QSize screen = m_screen.isValid() ? m_screen
                         : QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size()
                                                            : QSize(1024, 768);
    // The window takes the screen less 100 pixels each way, capped at 15000 × 10500 twips;
    // Form_Resize's minimum applies afterwards.
    const double w = numeric::roundHalfEven(windowlook::twipsX(screen.width() - 100));
    const double h = numeric::roundHalfEven(windowlook::twipsY(screen.height() - 100));
    resize(windowlook::size(std::min(w, 15000.0), std::min(h, 10500.0)));
    QPointer<frmPreview> self(this);
    setWindowModality(Qt::ApplicationModal);
    cmdProceed->setEnabled(false);
    show();
    QElapsedTimer sinceBreath;
    sinceBreath.start();
    // Lets queued events run and tells the builder whether to go on: false once the window is
    // deleted or Close has unloaded it. m_loaded is read only while self still holds.
    const auto breathe = [this, self] {
        QCoreApplication::processEvents();
        return self && m_loaded;
    };
    prevTree.setBreather(breathe);
    nowTree.setBreather(breathe);

    QList<TreePath> records(marked.size());
    for (qsizetype r = 0; r < marked.size(); ++r)
        records[r].Path = m_files.srcFile(marked[r]);
    // With minDepth 2, every current path keeps at least three components; the new side below,
    // with 3, keeps at least four.
    BuildPathTree(prevTree, records, qint32(records.size()), 2, true, QStringLiteral("a1"),
                  QStringLiteral("a2"), QString());
    // The new side shows what the tag job will really name each file: the job's own target.
    for (qsizetype r = 0; r < marked.size() && self && m_loaded; ++r) {
        records[r].Path = PreviewTargetPath(m_files, marked[r]);
        // Built a piece at a time, with room to spare that 50,000 of them would keep.
        records[r].Path.squeeze();
        // Working out the targets makes no tree call that would breathe, so events are let through
        // each time breathInterval milliseconds have passed.
        if (sinceBreath.elapsed() >= TreeModelControl::breathInterval) {
            breathe();
            sinceBreath.start();
        }
    }
    if (self && m_loaded)
        BuildPathTree(nowTree, records, qint32(records.size()), 3, true, QStringLiteral("a1"),
                      QStringLiteral("a2"), QString());
    // The window was deleted during the builds, so no member may be touched now.
    if (!self)
        return false;
    // The records are the size of the list: they go before the window waits for the user.
    records = {};
    marked = {};
    prevTree.setBreather({});
    nowTree.setBreather({});
    cmdProceed->setEnabled(true);

    // False when Close ended the filling; done has then already hidden the window, and exec is not
    // entered.
    if (m_loaded) {
        if (onShown) {
            // Posted, so onShown runs only once exec's loop is going; self and isVisible cover a
            // window that is gone or hidden by then.
            QTimer::singleShot(0, this, [this, self] {
                if (self && isVisible())
                    onShown(*this);
            });
        }
        exec();
    }
    if (!self)
        return false;
    // Lets the events left over from closing run before the caller goes on; the window may be
    // deleted during them, hence the second check.
    QCoreApplication::processEvents();
    if (!self)
        return false;
    if (restoreMainPointer)
        restoreMainPointer();
    return ProceedChosen;
}

void frmPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmPreview::Form_Resize()
{
    if (m_inResize)
        return;
    m_inResize = true;
    // resize here raises resizeEvent again; m_inResize makes that inner call return at once, and
    // the outer call does the layout.
    if (twWidth(this) < minWidth)
        resize(windowlook::xAtLeast(minWidth), QDialog::height());
    if (twHeight(this) < minHeight)
        resize(QDialog::width(), windowlook::yAtLeast(minHeight));
    m_inResize = false;

    const int innerW = twWidth(this);
    const int innerH = twHeight(this);
    const int L = twLeft(treePrev);
    moveTw(lblHeading, innerW / 2 - twWidth(lblHeading) / 2, twTop(lblHeading));
    lblProgress->resize(windowlook::x(innerW - 315), lblProgress->height());
    // Two trees with L outside each and 2L between them: at width 10905 and L 120, each tree is
    // (10905 − 480) / 2 = 5212 wide, and treeNow starts at 360 + 5212 = 5572.
    const int treeW = (innerW - 4 * L) / 2;
    // Mode 0 leaves 600 more twips above the trees for the info frame.
    const int treeH = innerH - (PreviewMode != 0 ? 2400 : 3000);
    treePrev->resize(windowlook::size(treeW, treeH));
    moveTw(treeNow, 3 * L + twWidth(treePrev), twTop(treeNow));
    moveTw(lblNewStruct, twLeft(treeNow), twTop(lblNewStruct));
    treeNow->resize(treePrev->size());
    const int buttonTop = innerH - twHeight(cmdClose) - L;
    // Close sits L from the right edge and Proceed L to its left, both L above the bottom.
    moveTw(cmdProceed, innerW - twWidth(cmdClose) - twWidth(cmdProceed) - 2 * L, buttonTop);
    moveTw(cmdClose, innerW - twWidth(cmdClose) - L, buttonTop);
    // The check box's top is level with the middle of the buttons.
    moveTw(chkDoNotShow, twLeft(chkDoNotShow), twTop(cmdClose) + twHeight(cmdClose) / 2);
}

void frmPreview::cmdProceed_Click()
{
    ProceedChosen = true;
    unloadWindow();
}

void frmPreview::cmdClose_Click()
{
    ProceedChosen = false;
    unloadWindow();
}

void frmPreview::unloadWindow()
{
    // Stops a second unload, which would show Form_Unload's message again.
    if (!m_loaded)
        return;
    QPointer<frmPreview> self(this);
    // Form_Unload can show a modal message, and the window may be deleted in that message's event
    // loop.
    Form_Unload();
    if (!self)
        return;
    // Clearing m_loaded stops a build in progress through breathe; done then ends exec, or only
    // hides the window if the trees are still filling.
    m_loaded = false;
    done(QDialog::Accepted);
}

void frmPreview::Form_Unload()
{
    // Only a checked box turns off the setting for this mode, and the user is told so.
    if (!chkDoNotShow->isChecked())
        return;
    if (PreviewMode != 0)
        PreviewBeforeTag = false;
    else
        PreviewAfterAdd = false;
    dialogs::dialogs().message(GetLangText(12, 1, 6), dialogs::Information, dialogs::OkOnly,
                               QString(), this);
}

// The close box and Escape leave the window as it is left by its close box: no Proceed.
void frmPreview::closeEvent(QCloseEvent *event)
{
    // Ignored so that Qt does not close the window itself; unloadWindow hides it through done.
    event->ignore();
    unloadWindow();
}

void frmPreview::reject()
{
    // Escape takes the same path as Close, including Form_Unload's setting change.
    unloadWindow();
}
