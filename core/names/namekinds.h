// Whether a name says "various artists" or names a compilation ("Best of", "Vol. 2"), read
// on its simplified form, in whatever piece of a path or tag it stands.
#pragma once

#include <QString>

// What IsVariousArtists and IsCompilationName say of a text.
struct NameKinds
{
    bool VariousArtists = false;
    bool Compilation = false;
};

NameKinds nameKindsOf(const QString &text);

bool IsVariousArtists(const QString &text);
bool IsCompilationName(const QString &text);
