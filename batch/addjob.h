// The add job (mode 1 of the progress window): MP3 paths become file objects of FileList and
// rows of the main window's grid, in five phases with a bar each.
#pragma once

#include "batch/jobseams.h"
#include "batch/progressjob.h"

#include <array>

namespace batch {

// The most live files the list may hold; the grid has room for as many rows.
constexpr qint32 MaxFileCount = 50000;

// Wall time of each phase in nanoseconds: the five phases, then the closing (fennick-bench).
using AddPhaseTimes = std::array<qint64, 6>;

void RunAddJob(JobHost &host, JobFileList &files, JobDatabase &db, JobMainWindow &window,
               AddPhaseTimes *times = nullptr);

// Gives every entry of the list the artist form its namesakes use (the file objects' result
// tags), NameFormat.ArtistStyle deciding where the article goes.
void UnifyArtistArticles(JobFileList &files);

} // namespace batch
