/*
 * Runs outside programs synchronously through QProcess, with run() as the one path the other
 * helpers take. Its ToolResult keeps exitCode at -1 when the program does not start, does not
 * finish in time or crashes, so ok() is false in each of those cases. makeWav, lameEncode and
 * audioDigest turn a failed run into an empty result.
 */
#include "tagtools.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace tagtools {

bool haveTool(const QString &program)
{
    // An absolute path is checked as it stands; any other name is looked up on PATH.
    if (program.startsWith(u'/'))
        return QFileInfo(program).isExecutable();
    return !QStandardPaths::findExecutable(program).isEmpty();
}

ToolResult run(const QString &program, const QStringList &args, const QByteArray &input)
{
    ToolResult r;
    QProcess p;
    p.start(program, args);
    // Returned untouched, exitCode stays -1.
    if (!p.waitForStarted(10000))
        return r;
    if (!input.isEmpty())
        p.write(input);
    // Without end of input, a tool that reads stdin would wait until the timeout.
    p.closeWriteChannel();
    // After two minutes the process is killed and reaped, and its output is discarded.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    // A crash counts as -1 even though exitCode() may hold some number.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

QString makeWav(const QString &dir, const QString &name, int channels, int rate, double seconds)
{
    const QString path = QDir(dir).filePath(name);
    // "-n" gives sox no input file; it synthesises two sines, at 440 and 660 Hz, as 16-bit
    // samples.
    const ToolResult r = run(QStringLiteral("sox"),
                             {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate),
                              QStringLiteral("-c"), QString::number(channels), QStringLiteral("-b"),
                              QStringLiteral("16"), path, QStringLiteral("synth"),
                              QString::number(seconds), QStringLiteral("sine"),
                              QStringLiteral("440"), QStringLiteral("sine"), QStringLiteral("660")});
    return r.ok() ? path : QString();
}

QString lameEncode(const QString &wav, const QString &mp3, const QStringList &options)
{
    QStringList args{QStringLiteral("--quiet")};
    args << options << wav << mp3;
    return run(QStringLiteral("lame"), args).ok() ? mp3 : QString();
}

QByteArray audioDigest(const QString &path)
{
    // The audio stream is copied without decoding into ffmpeg's md5 muxer, which prints its digest
    // line on stdout.
    const ToolResult r = run(QStringLiteral("ffmpeg"),
                             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                              path, QStringLiteral("-map"), QStringLiteral("0:a"),
                              QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-f"),
                              QStringLiteral("md5"), QStringLiteral("-")});
    return r.ok() ? r.out.trimmed() : QByteArray();
}

ToolResult python(const QString &code, const QStringList &args)
{
    QStringList all{QStringLiteral("-c"), code};
    all << args;
    // The interpreter path is fixed and is not looked up on PATH.
    return run(QStringLiteral("/usr/bin/python3"), all);
}

} // namespace tagtools
