// What a long routine needs of the window that runs it: a way to report progress, to let the
// user interface breathe, and to learn that the user cancelled.  Core code takes a JobContext
// so that it runs and cancels the same way in a test, in fennick-bench and in the progress
// window.
#pragma once

#include <QElapsedTimer>
#include <QString>

#include <functional>

namespace core {

// The program's one cancel flag.  False at the start of every job; set by the progress
// window's Cancel (and by the lookup job when the connection fails); read after every file.
// It keeps its last value after a job so that the caller can tell a cancel from an end.
extern bool AbortFlag;

// The progress bars a job can drive.  NoBar is the "Nothing" of SetProgress: only the text
// changes.  AddBar1..AddBar5 are the five phase bars of the add job.
enum class ProgressBar { NoBar = -1, Main = 0, AddBar1, AddBar2, AddBar3, AddBar4, AddBar5 };

class JobContext
{
public:
    // abortFlag is the flag aborted() reads and abort() sets; the program's AbortFlag unless a
    // caller keeps its own.
    explicit JobContext(bool *abortFlag = &AbortFlag);
    virtual ~JobContext();

    // SetProgress: the bar (unless NoBar) shows percent, capped at 100; the count line
    // (lblFound) shows text, also with NoBar.
    void setProgress(ProgressBar bar, int percent, const QString &text);
    // The job's status line (lblProgress): which file, how far.
    virtual void setStatus(const QString &text);
    // The hourglass while a job works without visible steps.
    virtual void setBusy(bool busy);

    // Lets pending window messages run (Cancel, the window's own paints), at most once every
    // pumpInterval ms; what the job reported since is put on screen at most once every
    // paintInterval ms.  A loop over tens of thousands of entries reports every one of them
    // and spends its time on its work, not on painting values no eye could follow.
    void pumpEvents();
    // Shows what was reported and lets the messages run now (a window's first paint, the end
    // of a phase: the last values of a phase are always seen).
    void flushEvents();

    bool aborted() const { return *m_abort; }
    void abort()
    {
        *m_abort = true;
        if (m_onAbort)
            m_onAbort();
    }
    // Run by every abort() while set: a job that waits on something outside (an online
    // request) ends that wait with it.  An empty function removes it.
    void setAbortHook(std::function<void()> hook) { m_onAbort = std::move(hook); }
    void resetAbort() { *m_abort = false; }

    static constexpr int pumpInterval = 5;
    static constexpr int paintInterval = 40;

protected:
    // What the window shows; the default context shows nothing.  A window keeps the values
    // here and puts them on screen in showReported.
    virtual void showProgress(ProgressBar bar, int percent, const QString &text);
    virtual void showReported();
    virtual void processEvents();

private:
    bool *m_abort;
    std::function<void()> m_onAbort;
    QElapsedTimer m_sincePump;
    QElapsedTimer m_sincePaint;
};

// A job's status line for one file: "text1 i text2 n", then the path on a line of its own
// (after CR LF) where one is given.  Set for every file of a long run, so it is written
// straight into one string of the right size.
QString countLine(const QString &text1, qint64 i, const QString &text2, qint64 n,
                  const QString *path = nullptr);

// Percent done as every job computes it: done / total * 100, halves to the even neighbour;
// 0 when total is 0.
int percentDone(double done, double total);

} // namespace core

using core::AbortFlag;
