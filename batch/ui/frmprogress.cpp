#include "batch/ui/frmprogress.h"

#include "core/langtable.h"
#include "platform/gui/windowlook.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

// The heights of the layout table count the title bar and borders, which the window manager
// adds around our client area.
constexpr int frameTwips = 510;
constexpr int formWidth = 6360;
constexpr int foundTop = 600;
constexpr int cancelWidth = 1320;

// QProgressBar::setValue paints the bar at once; the change waits here for the window's next
// paint, with whatever else changed.
void setShownValue(QProgressBar *bar, int value)
{
    if (bar->value() == value)
        return;
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(true);
}

// A control character in a file name would break the two lines or show nothing at all.
QString visibleText(QString text)
{
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace

frmProgress::frmProgress(QWidget *parent)
    : QDialog(parent),
      lblProgress(new QLabel(this)),
      lblFound(new QLabel(this)),
      progBar(new QProgressBar(this)),
      frameAdd(new QFrame(this)),
      cmdProgressCancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("frmProgress"));
    windowlook::setBackground(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblFound->setObjectName(QStringLiteral("lblFound"));
    progBar->setObjectName(QStringLiteral("progBar"));
    frameAdd->setObjectName(QStringLiteral("frameAdd"));
    cmdProgressCancel->setObjectName(QStringLiteral("cmdProgressCancel"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    // Two lines, the count and the file: a path is shortened to fit (fittedStatus), never
    // wrapped or cut off, and shown as it is written, never as markup.
    lblProgress->setGeometry(windowlook::rect(120, 90, formWidth - 240, 480));
    lblProgress->setTextFormat(Qt::PlainText);
    lblFound->setTextFormat(Qt::PlainText);
    lblFound->setGeometry(windowlook::rect(120, foundTop, formWidth - 240, 300));
    progBar->setGeometry(windowlook::rect(120, foundTop, formWidth - 240, 300));
    progBar->setRange(0, 100);
    progBar->setTextVisible(false);
    frameAdd->setGeometry(windowlook::rect(120, foundTop, formWidth - 240, 3840));
    frameAdd->setFrameShape(QFrame::StyledPanel);
    for (int i = 0; i < 5; ++i) {
        lblX[i] = new QLabel(frameAdd);
        lblX[i]->setObjectName(QStringLiteral("lblX(%1)").arg(i));
        lblX[i]->setGeometry(windowlook::rect(120, 120 + i * 740, formWidth - 480, 270));
        addBar[i] = new QProgressBar(frameAdd);
        addBar[i]->setObjectName(QStringLiteral("addBar%1").arg(i + 1));
        addBar[i]->setGeometry(windowlook::rect(120, 400 + i * 740, formWidth - 480, 270));
        addBar[i]->setRange(0, 100);
        addBar[i]->setTextVisible(false);
    }
    cmdProgressCancel->setGeometry(windowlook::rect((formWidth - cancelWidth) / 2, 1150, cancelWidth, 420));
    connect(cmdProgressCancel, &QPushButton::clicked, this, [this] { cmdProgressCancel_Click(); });

    layoutForMode(batch::ModeSearch);
}

frmProgress::~frmProgress()
{
    if (m_loop)
        m_loop->quit();
}

frmProgress &frmProgress::instance()
{
    static QPointer<frmProgress> window;
    if (!window)
        window = new frmProgress;
    return *window;
}

QProgressBar *frmProgress::bar(core::ProgressBar which) const
{
    if (which == core::ProgressBar::Main)
        return progBar;
    const int i = int(which) - int(core::ProgressBar::AddBar1);
    return i >= 0 && i < 5 ? addBar[size_t(i)] : nullptr;
}

void frmProgress::Show()
{
    if (m_loop)
        return; // already showing
    // The window appears with empty bars, not with those of the job before.
    if (Job.JobPending)
        clearProgress();
    QPointer<frmProgress> self(this);
    setWindowModality(Qt::ApplicationModal);
    m_loaded = true;
    show();
    QEventLoop loop;
    m_loop = &loop;
    if (m_loaded || m_running || m_activationQueued)
        loop.exec(QEventLoop::DialogExec);
    if (self)
        m_loop = nullptr;
}

void frmProgress::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The job starts from the first show, once it is on screen; a later show (after a box of
    // its own, or a hide and show) finds nothing pending.
    if (Job.JobPending && !m_activationQueued && !m_running) {
        m_activationQueued = true;
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
    }
}

void frmProgress::layoutForMode(int mode)
{
    const bool search = mode == batch::ModeSearch;
    const bool add = mode == batch::ModeAdd;
    progBar->setVisible(!search && !add);
    frameAdd->setVisible(add);
    lblFound->setVisible(search);
    const int cancelTop = add ? 4640 : 1150;
    const int height = add ? 5640 : 2050;
    cmdProgressCancel->move(cmdProgressCancel->x(), windowlook::y(cancelTop));
    if (mode == batch::ModeAutoRetag)
        cmdProgressCancel->setEnabled(false);
    else if (mode != batch::ModeSearch && mode != batch::ModeAdd)
        cmdProgressCancel->setEnabled(true);
    // The designed heights guess the frame's share; the button keeps a margin below it.
    const int bottom = cmdProgressCancel->geometry().bottom() + 1 + windowlook::y(120);
    setFixedSize(windowlook::x(formWidth), std::max(windowlook::y(height - frameTwips), bottom));
}

void frmProgress::Form_Activate()
{
    m_activationQueued = false;
    if (!Job.JobPending)
        return;
    Job.JobPending = false;
    QPointer<frmProgress> self(this);

    setWindowTitle(GetLangText(13, 0, 0));
    for (int i = 0; i < 5; ++i)
        lblX[size_t(i)]->setText(GetLangText(13, 0, i + 1));
    resetAbort();
    Job.JobFinished = false;
    clearProgress();
    cmdProgressCancel->setText(GetLangText(13, 1, 0));
    progBar->move(progBar->x(), lblFound->y());
    frameAdd->move(frameAdd->x(), lblFound->y());
    layoutForMode(Job.ProgressMode);
    flushEvents();
    if (!self)
        return;

    m_running = true;
    const batch::JobFunction body = batch::jobFunction(Job.ProgressMode);
    try {
        if (body)
            body(*this);
    } catch (...) {
        // A job that fails ends as a cancelled one: the caller learns it from AbortFlag.
        Job.JobFinished = false;
        abort();
    }
    if (!self)
        return;
    m_running = false;
    // The controls keep the job's last word, whether or not it was painted.
    showReported();
    // Whatever the job did, Cancel works again and the window does not outlive its job.
    cmdProgressCancel->setEnabled(true);
    setBusy(false);
    if (m_loaded)
        Form_Unload(true);
    quitLoopIfDone();
}

void frmProgress::cmdProgressCancel_Click()
{
    if (Job.JobFinished)
        return;
    cmdProgressCancel->setText(GetLangText(13, 1, 22));
    abort();
}

bool frmProgress::Form_Unload(bool byJob)
{
    if (!cmdProgressCancel->isEnabled())
        return false;
    batch::closeDatabaseData();
    QPointer<frmProgress> self(this);
    cmdProgressCancel_Click();
    if (!self)
        return false;
    if (m_running && !byJob)
        return false; // the job notices the cancel and ends the window itself
    Job.JobPending = false;
    m_loaded = false;
    hide();
    quitLoopIfDone();
    return true;
}

void frmProgress::unload()
{
    Form_Unload(true);
}

void frmProgress::quitLoopIfDone()
{
    if (m_loop && !m_loaded && !m_running)
        m_loop->quit();
}

void frmProgress::closeEvent(QCloseEvent *event)
{
    // Form_Unload hides the window itself when it agrees.
    event->ignore();
    if (m_loaded)
        Form_Unload();
}

void frmProgress::reject()
{
    if (m_loaded)
        Form_Unload();
}

void frmProgress::setFoundVisible(bool visible)
{
    lblFound->setVisible(visible);
}

void frmProgress::setMainBarVisible(bool visible)
{
    progBar->setVisible(visible);
}

void frmProgress::setCancelEnabled(bool enabled)
{
    cmdProgressCancel->setEnabled(enabled);
}

void frmProgress::hideWindow()
{
    hide();
}

void frmProgress::setStatus(const QString &text)
{
    m_status = text;
    m_statusChanged = true;
}

void frmProgress::setBusy(bool busy)
{
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
    if (mainWindowBusy)
        mainWindowBusy(busy);
}

void frmProgress::showProgress(core::ProgressBar which, int percent, const QString &text)
{
    // The cap above 100 is the job context's; a value below the range leaves the bar as it is.
    const int i = int(which);
    if (i >= 0 && i < int(m_barValues.size()) && percent >= 0)
        m_barValues[size_t(i)] = percent;
    m_found = text;
    m_foundChanged = true;
}

void frmProgress::showReported()
{
    for (size_t i = 0; i < m_barValues.size(); ++i) {
        if (QProgressBar *b = bar(core::ProgressBar(i)))
            setShownValue(b, m_barValues[i]);
    }
    if (m_foundChanged) {
        m_foundChanged = false;
        lblFound->setText(visibleText(m_found));
    }
    if (m_statusChanged) {
        m_statusChanged = false;
        lblProgress->setText(fittedStatus());
    }
}

void frmProgress::clearProgress()
{
    m_barValues.fill(0);
    m_found.clear();
    m_status.clear();
    m_foundChanged = m_statusChanged = true;
    showReported();
}

QString frmProgress::fittedStatus() const
{
    // The jobs write "count" or "count CR LF path".
    const qsizetype cut = m_status.indexOf(u'\n');
    QString count = cut < 0 ? m_status : m_status.left(cut);
    if (count.endsWith(u'\r'))
        count.chop(1);
    const QFontMetrics metrics(lblProgress->font());
    const int width = lblProgress->contentsRect().width();
    const QString first = metrics.elidedText(visibleText(count), Qt::ElideRight, width);
    if (cut < 0)
        return first;
    // The middle of a path goes: its start says where, its end which file.
    return first + u'\n' + metrics.elidedText(visibleText(m_status.mid(cut + 1)), Qt::ElideMiddle, width);
}
