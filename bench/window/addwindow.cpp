// fennick-window-bench DIR [--window-only] [--no-preview] [--autosize] [--escape-after MS]
//
// The add of every MP3 file below DIR as a user starts it ("Add folder with subfolders"),
// through the real main window, progress window and structure preview, offscreen unless
// QT_QPA_PLATFORM says otherwise.  Prints
//   - the add job's own time: the same search and add without a window, as
//     `fennick-bench add --time` measures them, run in this process first (--window-only leaves
//     it out, so that /usr/bin/time measures the window alone);
//   - the window's time: from the command to the search's end, to the add job's end, to the
//     preview on screen, and in all (the preview is closed as soon as it shows);
//   - the longest stretch in which the UI thread answered no event: a 2 ms timer records the
//     longest gap between its ticks, with the gaps above 100 ms;
//   - with --escape-after, how long after an Escape pressed MS ms into the add the job has
//     ended and the window gone;
//   - the memory held before the add, with the preview full, a second after it closed
//     (resident set), and the peak.
// Settings are the defaults (no online lookup), in a configuration folder of its own.
#include "bench/benchkit.h"

#include "batch/addjob.h"
#include "batch/programfiles.h"
#include "batch/progressjob.h"
#include "batch/ui/frmpreview.h"
#include "batch/ui/frmprogress.h"
#include "core/files/filelist.h"
#include "core/settings.h"
#include "grid/apilist.h"
#include "lookup/internaldb.h"
#include "platform/dialogs.h"
#include "ui/frmmain.h"
#include "ui/startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <utility>

#include <sys/resource.h>
#include <unistd.h>

namespace {

double ms(qint64 ns) { return double(ns) / 1e6; }

// Resident set in MB (/proc/self/statm counts pages).
double residentMB()
{
    FILE *f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    long size = 0, resident = 0;
    const int got = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return got == 2 ? double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

double peakMB()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// The user: answers the folder chooser with DIR and every question with Yes; tells each box.
class BenchUser : public dialogs::DialogService
{
public:
    explicit BenchUser(QString folder) : m_folder(std::move(folder)) {}
    dialogs::Answer message(const QString &text, dialogs::Icon, dialogs::Buttons buttons,
                            const QString &, QObject *) override
    {
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
        return buttons == dialogs::YesNo || buttons == dialogs::YesNoCancel ? dialogs::Yes
                                                                            : dialogs::Ok;
    }
    QString chooseFolder(const QString &, bool, QObject *, const QString &) override
    {
        return m_folder;
    }

private:
    QString m_folder;
};

// The longest gap between the ticks of a 2 ms timer on the UI thread.  Each tick also closes
// the structure preview once it is on screen, as a user who has seen it would.
class StallWatch : public QObject
{
public:
    QElapsedTimer clock;
    qint64 longest = 0;
    qint64 longestEnd = 0;
    qint64 previewShown = -1;
    double previewMB = 0;
    // (end, length, where it began) of the gaps above 100 ms.
    struct Stall
    {
        qint64 end;
        qint64 length;
        QString where;
    };
    QList<Stall> stalls;
    QString longestWhere;

    void start()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(2);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        clock.start();
        m_last = 0;
        m_timer.start();
    }
    void stop()
    {
        tick();
        m_timer.stop();
    }

private:
    void tick()
    {
        const qint64 now = clock.nsecsElapsed();
        const qint64 gap = now - m_last;
        if (gap > longest) {
            longest = gap;
            longestEnd = now;
            longestWhere = m_where;
        }
        if (gap > 100'000'000)
            stalls.append({now, gap, m_where});
        m_last = now;
        m_where = where();
        // The preview fills its trees while on screen; it is closed once they are full.
        auto *preview = qobject_cast<frmPreview *>(QApplication::activeModalWidget());
        if (preview && !preview->onShown) {
            preview->onShown = [this](frmPreview &shown) {
                previewShown = clock.nsecsElapsed();
                previewMB = residentMB();
                shown.cmdClose_Click();
            };
        }
    }

    // What was on screen at a tick: the progress window's phase, or the preview.
    static QString where()
    {
        const frmProgress &progress = frmProgress::instance();
        if (progress.isVisible()) {
            int phase = 0;
            for (int i = 0; i < 5; ++i) {
                if (progress.addBar[size_t(i)]->value() > 0)
                    phase = i + 1;
            }
            return phase == 0 ? QStringLiteral("search or phase 1")
                               : QStringLiteral("after phase %1 moved").arg(phase);
        }
        if (qobject_cast<frmPreview *>(QApplication::activeModalWidget()))
            return QStringLiteral("preview");
        return QStringLiteral("no window");
    }

    QTimer m_timer;
    qint64 m_last = 0;
    QString m_where;
};

// The add without a window, as fennick-bench add runs it; its time in ns.
qint64 headlessAdd(const QString &dir, qint32 &listed)
{
    AutoOnlineLookup = false;
    PreviewAfterAdd = false;
    benchkit::BenchHost host;
    host.Job.ProgressSearch({dir}, true);
    batch::RunSearchJob(host);
    batch::ProgramFileList files;
    benchkit::BenchGrid grid;
    AbortFlag = false;
    host.Job.ProgressAddFound();
    QElapsedTimer clock;
    clock.start();
    batch::RunAddJob(host, files, batch::programDatabase(), grid);
    const qint64 ns = clock.nsecsElapsed();
    listed = FileCount;
    ResetFileList();
    return ns;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool windowOnly = args.removeAll(QStringLiteral("--window-only")) > 0;
    const bool noPreview = args.removeAll(QStringLiteral("--no-preview")) > 0;
    const bool autoSize = args.removeAll(QStringLiteral("--autosize")) > 0;
    int escapeAfter = -1;
    if (const qsizetype at = args.indexOf(QStringLiteral("--escape-after")); at >= 0 && at + 1 < args.size()) {
        escapeAfter = args[at + 1].toInt();
        args.remove(at, 2);
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: fennick-window-bench DIR [--window-only] [--no-preview] "
                             "[--autosize] [--escape-after MS]\n");
        return 2;
    }
    const QString dir = args.first();

    // Settings of a new user who has been through the first start, kept apart from the real ones.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    SetDefaultOptions();
    FirstStart = false;
    AutoOnlineLookup = false;
    PreviewAfterAdd = !noPreview;
    AutoSizeColumns = autoSize;
    if (!SaveOptions()) {
        std::fprintf(stderr, "fennick-window-bench: cannot save the settings\n");
        return 1;
    }
    BenchUser user(dir);
    dialogs::ScopedDialogs scope(user);

    // The database is loaded once, for both runs, without a window.
    benchkit::BenchHost loader;
    if (!LoadInternalDB(loader))
        std::fprintf(stderr, "fennick-window-bench: the built-in database is not loaded\n");

    qint32 headlessFiles = 0;
    const qint64 jobNs = windowOnly ? -1 : headlessAdd(dir, headlessFiles);

    StartupHooks hooks;
    hooks.loadInternalDatabase = [] {};
    frmMain *window = nullptr;
    if (Main(window, hooks) != 0 || !window) {
        std::fprintf(stderr, "fennick-window-bench: the main window did not start\n");
        return 1;
    }
    std::unique_ptr<frmMain> owner(window);
    QCoreApplication::processEvents();
    const double before = residentMB();

    // The times at which the add job starts and ends, around the program's own add job.
    StallWatch watch;
    qint64 addStart = -1;
    qint64 addEnd = -1;
    qint64 escaped = -1;
    const batch::JobFunction add = batch::jobFunction(batch::ModeAdd);
    batch::registerJob(batch::ModeAdd, [&](batch::JobHost &host) {
        addStart = watch.clock.nsecsElapsed();
        if (escapeAfter >= 0) {
            QTimer::singleShot(escapeAfter, &frmProgress::instance(), [&] {
                escaped = watch.clock.nsecsElapsed();
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&frmProgress::instance(), &escape);
            });
        }
        add(host);
        addEnd = watch.clock.nsecsElapsed();
    });

    watch.start();
    window->mnuAddSubDir_Click();
    const qint64 totalNs = watch.clock.nsecsElapsed();
    watch.stop();
    batch::registerJob(batch::ModeAdd, add);
    // What the preview held goes after it, a slice at a time: a second later it is back.
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
    const double after = residentMB();

    std::printf("# files: %d listed, %d rows\n", FileCount, window->mp3List()->RowCount());
    if (jobNs >= 0)
        std::printf("# add job without a window: %.1f ms (%d files)\n", ms(jobNs), headlessFiles);
    std::printf("# window: search %.1f ms, add %.1f ms", ms(addStart), ms(addEnd - addStart));
    if (watch.previewShown >= 0)
        std::printf(" (preview full on screen %.1f ms after the add started)",
                    ms(watch.previewShown - addStart));
    std::printf(", command in all %.1f ms\n", ms(totalNs));
    if (jobNs > 0)
        std::printf("# window add / job: %.2f\n", double(addEnd - addStart) / double(jobNs));
    if (escaped >= 0)
        std::printf("# Escape %.1f ms into the add: the job ended %.1f ms later, the window was gone "
                    "after %.1f ms\n",
                    ms(escaped - addStart), ms(addEnd - escaped), ms(totalNs - escaped));
    std::printf("# longest UI stall %.1f ms, ending %.1f ms after the add started (%s)\n",
                ms(watch.longest), ms(watch.longestEnd - addStart), qPrintable(watch.longestWhere));
    for (const StallWatch::Stall &stall : std::as_const(watch.stalls))
        std::printf("#   stall %.1f ms ending at %.1f ms (%s)\n", ms(stall.length),
                    ms(stall.end - addStart), qPrintable(stall.where));
    std::printf("# memory: %.0f MB before the add, %.0f MB with the preview full, %.0f MB a second "
                "after it closed, peak %.0f MB\n",
                before, watch.previewMB, after, peakMB());
    return 0;
}
