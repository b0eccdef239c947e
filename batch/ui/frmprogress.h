// The progress window: every long job over many files runs inside it.  A caller sets the job
// with one of the setters and calls Show(); the job starts when the window is first shown
// (once: JobPending), runs in the window's own event loop so that the window going away does
// not end it, and Show() returns when the job, with whatever it does after unloading the
// window, has ended.  The window object lives for the whole run; its job fields keep their
// values between showings.
#pragma once

#include "batch/progressjob.h"

#include <QDialog>
#include <QPointer>

#include <array>

class QEventLoop;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class frmProgress : public QDialog, public batch::JobHost
{
    Q_OBJECT
public:
    explicit frmProgress(QWidget *parent = nullptr);
    ~frmProgress() override;

    // The program's progress window, made on first use.
    static frmProgress &instance();

    // Job setters (see batch::ProgressJob); they only store and mark the job pending.
    void ProgressSearch(const QStringList &paths, bool bSubDirs) { Job.ProgressSearch(paths, bSubDirs); }
    void ProgressAdd(const QStringList &paths, qint32 count, const QStringList &folders = {})
    {
        Job.ProgressAdd(paths, count, folders);
    }
    void ProgressLookup(qint32 source, bool bOfficial) { Job.ProgressLookup(source, bOfficial); }
    void ProgressTag(bool bAll) { Job.ProgressTag(bAll); }
    void ProgressLoadInternalDB() { Job.ProgressLoadInternalDB(); }
    void ProgressAutoRetag(qint32 dataSrc) { Job.ProgressAutoRetag(dataSrc); }
    void GetResult(qint32 &count, QStringList &paths) const { Job.GetResult(count, paths); }
    bool JobFinished() const { return Job.JobFinished; }

    // The modal showing.  With no job pending the window waits for the user to close it.
    void Show();
    bool isLoaded() const { return m_loaded; }
    bool isRunning() const { return m_running; }

    void cmdProgressCancel_Click();
    // Every unload passes here: the job's own, the close box and Escape.  False when refused:
    // while Cancel is greyed out, and while a job runs (the user's close then acts as Cancel and
    // the job ends the window itself).
    bool Form_Unload(bool byJob = false);

    // JobHost.
    batch::ProgressJob &job() override { return Job; }
    void unload() override;
    void setFoundVisible(bool visible) override;
    void setMainBarVisible(bool visible) override;
    void setCancelEnabled(bool enabled) override;
    void hideWindow() override;
    void setStatus(const QString &text) override;
    void setBusy(bool busy) override;

    // The hourglass of the main window follows this window's while a job works; the main
    // window installs its own here.
    std::function<void(bool)> mainWindowBusy;

    // The controls, for the jobs' own needs and for tests.  What a job reports reaches them
    // when it pumps or flushes events (core::JobContext); until then the window keeps it.
    QProgressBar *bar(core::ProgressBar which) const;
    QLabel *lblProgress;
    QLabel *lblFound;
    QProgressBar *progBar;
    QFrame *frameAdd;
    std::array<QProgressBar *, 5> addBar;
    std::array<QLabel *, 5> lblX;
    QPushButton *cmdProgressCancel;

    batch::ProgressJob Job;

protected:
    void showProgress(core::ProgressBar bar, int percent, const QString &text) override;
    void showReported() override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void Form_Activate();
    void layoutForMode(int mode);
    void quitLoopIfDone();
    // Every job starts with empty bars and empty status lines.
    void clearProgress();
    // The status line as two lines that fit the label: the count, then the file's path with
    // its middle left out when it is too long.
    QString fittedStatus() const;

    // What the job reported last, by bar (Main, AddBar1..AddBar5), and whether the labels
    // differ from it.
    std::array<int, 6> m_barValues {};
    QString m_found;
    QString m_status;
    bool m_foundChanged = false;
    bool m_statusChanged = false;

    QEventLoop *m_loop = nullptr;
    bool m_loaded = false;
    bool m_running = false;
    bool m_activationQueued = false;
};
