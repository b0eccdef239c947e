// fennick-bench add DIR [--time] [--no-db] [--settings FILE] [--host HOST:PORT]: the search
// job and the add job over DIR (taken from the current folder when relative) as the program
// runs them, with a grid kept in memory.  Prints
// the columns of `propose` for every listed file in list order, then the time of each phase;
// --time prints only the times, --no-db leaves the built-in database out.
// By default the settings are the defaults with the online lookup off.  --settings reads an
// options.dat from FILE instead (the online phase then runs as the file says); --host points
// every online host (CDDB server, MusicBrainz, our own pages) at HOST:PORT over plain HTTP, so
// the online phase can be run against a local server.  Questions are answered Yes; the text
// of every message box goes to stderr.
#include "bench/benchcommand.h"
#include "bench/benchkit.h"

#include "batch/addjob.h"
#include "batch/programfiles.h"
#include "batch/progressjob.h"
#include "core/files/filelist.h"
#include "core/files/mp3file.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "lookup/clsinternet.h"
#include "lookup/internaldb.h"
#include "lookup/onlinehosts.h"
#include "lookup/onlinelookup.h"
#include "platform/dialogs.h"
#include "platform/pathnames.h"

#include <QElapsedTimer>
#include <QFile>
#include <QUrl>

#include <cstdio>

#include <sys/stat.h>

namespace {

// Answers as a user who wants the job done: Yes to every question, OK to every notice.
class BenchDialogs : public dialogs::DialogService
{
public:
    dialogs::Answer message(const QString &text, dialogs::Icon, dialogs::Buttons buttons,
                            const QString &, QObject *) override
    {
        std::fprintf(stderr, "add: message: %s\n", benchkit::field(text).constData());
        switch (buttons) {
        case dialogs::YesNo:
        case dialogs::YesNoCancel:
            return dialogs::Yes;
        case dialogs::RetryCancel:
            return dialogs::Cancel;
        default:
            return dialogs::Ok;
        }
    }
};

// Takes "--name VALUE" out of args; false when the name is there without a value.
bool takeOption(QStringList &args, const QString &name, QString &value)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return true;
    if (at + 1 >= args.size())
        return false;
    value = args.at(at + 1);
    args.remove(at, 2);
    return true;
}

// "host:port" with a port of 1..65535 and nothing else (no scheme, user, path or query).
bool isHostPort(const QString &text)
{
    const QUrl url(QStringLiteral("http://") + text, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && url.port() > 0 && url.userInfo().isEmpty()
           && url.path().isEmpty() && !url.hasQuery() && !url.hasFragment()
           && text.endsWith(u':' + QString::number(url.port()));
}

// Every server the online clients may reach, at hostPort over plain HTTP.
void pointOnlineHostsAt(const QString &hostPort)
{
    OnlineHosts &hosts = onlineHosts();
    hosts.cddbServer = hostPort;
    hosts.musicBrainz = hostPort;
    hosts.musicBrainzScheme = QStringLiteral("http");
    hosts.contribution = hostPort;
    hosts.connectionTest = hostPort;
    hosts.freedbWeb = hostPort;
    Freedb2Server = hostPort;
}

int run(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const bool timeOnly = args.removeAll(QStringLiteral("--time")) > 0;
    const bool noDatabase = args.removeAll(QStringLiteral("--no-db")) > 0;
    QString settingsFile, hostPort;
    const bool optionsRead = takeOption(args, QStringLiteral("--settings"), settingsFile)
                             && takeOption(args, QStringLiteral("--host"), hostPort);
    if (!optionsRead || args.size() != 1) {
        std::fprintf(stderr, "usage: fennick-bench add DIR [--time] [--no-db] [--settings FILE] "
                             "[--host HOST:PORT]\n");
        return 2;
    }
    if (!hostPort.isEmpty() && !isHostPort(hostPort)) {
        std::fprintf(stderr, "add: --host wants HOST:PORT, not %s\n", qPrintable(hostPort));
        return 2;
    }
    if (!settingsFile.isEmpty()) {
        // A settings file that cannot be read would silently mean the defaults.
        if (!QFile(settingsFile).open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "add: cannot read %s\n", qPrintable(settingsFile));
            return 2;
        }
        LoadOptionsFrom(settingsFile);
    } else {
        SetDefaultOptions();
        AutoOnlineLookup = false;
    }
    if (noDatabase)
        UseInternalDB = false;
    PreviewAfterAdd = false;
    if (!hostPort.isEmpty())
        pointOnlineHostsAt(hostPort);
    ResetFileList();

    // The texts of the boxes shown (the program folder's table; "" where it is missing).
    LoadLanguageFile();
    BenchDialogs answers;
    dialogs::ScopedDialogs scopedAnswers(answers);
    clsInternet internet;
    internet.Initialize(ConnectionMode, ProxyServer, ProxyPort, ProxyUser, ProxyPassword);
    InternetClient = &internet;
    LookupConnFailed = false;

    QElapsedTimer clock;
    clock.start();
    benchkit::BenchHost loader;
    const bool loaded = noDatabase || LoadInternalDB(loader);
    const qint64 loadNs = clock.nsecsElapsed();
    if (!loaded)
        std::fprintf(stderr, "add: the built-in database is not loaded\n");

    // A folder that cannot be read would list no file without a word.
    struct stat st;
    if (::stat(pathnames::encodePath(args.first()).constData(), &st) != 0) {
        std::fprintf(stderr, "add: cannot read %s\n", qPrintable(pathnames::shownPath(args.first())));
        return 2;
    }

    benchkit::BenchHost host;
    clock.restart();
    host.Job.ProgressSearch({benchkit::absoluteArgument(args.first())}, true);
    batch::RunSearchJob(host);
    const qint64 searchNs = clock.nsecsElapsed();

    batch::ProgramFileList files;
    benchkit::BenchGrid grid;
    batch::AddPhaseTimes phases{};
    AbortFlag = false;
    host.Job.ProgressAddFound();
    clock.restart();
    batch::RunAddJob(host, files, batch::programDatabase(), grid, &phases);
    const qint64 addNs = clock.nsecsElapsed();

    if (!timeOnly) {
        benchkit::printProposalHeader();
        for (qint32 i = 0; i < FileCount; ++i)
            benchkit::printProposal(*FileList[size_t(i)]);
    }
    const auto ms = [](qint64 ns) { return double(ns) / 1e6; };
    qint32 settled = 0;
    for (qint32 i = 0; i < FileCount; ++i)
        settled += FileList[size_t(i)]->bIntDBFound;
    InternetClient = nullptr;
    std::printf("# add: %d files listed, %d settled by the built-in database\n", FileCount, settled);
    if (LookupConnFailed)
        std::printf("# online lookup: no connection\n");
    std::printf("# database load %.1f ms\n# search %.1f ms\n", ms(loadNs), ms(searchNs));
    const char *names[] = {"folder statistics", "file objects", "compilations",
                           "built-in database", "online lookup", "closing"};
    for (size_t p = 0; p < phases.size(); ++p)
        std::printf("# %s %.1f ms\n", names[p], ms(phases[p]));
    std::printf("# add job %.1f ms (%.1f us/file)\n", ms(addNs),
                FileCount ? ms(addNs) * 1000.0 / FileCount : 0.0);
    return 0;
}

const BenchCommand command("add", "DIR [--time] [--no-db] [--settings FILE] [--host HOST:PORT]", run);

} // namespace
