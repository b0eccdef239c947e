// Where the program's files live.  Every folder returned here ends with '/'.
#pragma once

#include <QString>

namespace paths {

// Sets the application and organisation names so that the configuration folder is
// $XDG_CONFIG_HOME/verbeno/ (not .../verbeno/verbeno/).  Called once by the program.
void setApplicationIdentity();

// The folder of the executable: read-only data lies here (speech.dat, the database files).
QString programFolder();

// A read-only data file: beside the executable when it is there, else in
// ../share/verbeno/ beside it (an installed program), else the path beside the executable.
QString programFile(const QString &name);

// The user's writable configuration folder ($XDG_CONFIG_HOME/verbeno/); it may not exist yet.
QString configFolder();
QString configFile(const QString &name);

// Creates the configuration folder (owner-only access) when it is missing; false on failure.
bool ensureConfigFolder();

} // namespace paths
