// The text source of a built-in music database (UTF-8), as the builder tool reads it:
//
//   # a comment (only in the first column)
//   header: 20261212                      the release date, YYYYMMDD, once, first
//   artist: Beatles, The | The Beatles    comma name, then the natural name when it differs
//   release: 1969 | album | Abbey Road    year (0 = none) | type | title
//     Come Together                       indented lines: the release's tracks in order
//
// Types: album, single, ep, compilation, live, or a number 0..255.
#pragma once

#include "lookup/dbwriter.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace internaldb {

// The search key the loader files an artist under; two artists of one database must differ.
using ArtistKeyFunction = std::function<QString(const QString &naturalName)>;

// Parses and checks a source.  On failure returns false and sets error to
// "line N: what is wrong"; nothing the file format cannot hold gets through.
bool parseDbSource(const QByteArray &utf8, const ArtistKeyFunction &keyOf, DbContents &out,
                   QString *error);

constexpr int kMinYear = 1800;
constexpr int kMaxYear = 2100;

} // namespace internaldb
