// Whether newly added files belong to a various-artists album or a compilation, decided per
// folder by counting files, albums and artists.
#pragma once

#include "core/jobcontext.h"

#include <QtGlobal>

// Confirms, clears or sets bVA_Album and bCompilation of FileList entries first..last
// (inclusive).  Progress on the add job's third bar; a cancel during the counting changes no
// flag.
void DetectCompilations(qint32 first, qint32 last, core::JobContext &job);
