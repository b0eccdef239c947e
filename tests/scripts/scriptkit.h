// What the programs behind the screenshot scripts share: a checked step that is printed and
// counted, and an MP3 file written with an ID3v1 tag.
#pragma once

#include "support/id3fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace scriptkit {

// The steps that failed so far.
inline int &failures()
{
    static int count = 0;
    return count;
}

inline void check(bool ok, const char *what)
{
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what);
    if (!ok)
        ++failures();
}

inline void writeMp3(const QString &path, const char *artist, const char *title, int track)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(id3fixtures::fakeAudio(4000) + id3fixtures::id3v1(title, artist, track));
}

} // namespace scriptkit
