// Running the outside tools that judge our tag and MPEG code (lame, sox, ffprobe, ffmpeg,
// mutagen, eyeD3, id3v2).  A test that needs a missing tool skips with a message.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tagtools {

struct ToolResult
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool ok() const { return exitCode == 0; }
};

bool haveTool(const QString &program);
ToolResult run(const QString &program, const QStringList &args, const QByteArray &input = {});

// A short tone as a WAV file (sox); empty on failure.
QString makeWav(const QString &dir, const QString &name, int channels, int rate, double seconds);
// Encodes with lame and the given options; empty on failure.
QString lameEncode(const QString &wav, const QString &mp3, const QStringList &options);

// The MD5 of the audio stream alone, as ffmpeg copies it; empty on failure.
QByteArray audioDigest(const QString &path);

// Runs a Python snippet with the system interpreter (mutagen lives there); argv[1..] = args.
ToolResult python(const QString &code, const QStringList &args);

} // namespace tagtools

// Skips the current test when a tool is missing.
#define REQUIRE_TOOL(name)                                                                 \
    do {                                                                                   \
        if (!tagtools::haveTool(QStringLiteral(name)))                                     \
            GTEST_SKIP() << "needs " name " (installed by ./test)";                       \
    } while (0)

#include <ostream>
// Readable QString values in test failures.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
