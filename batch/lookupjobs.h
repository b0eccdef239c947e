// The lookup job (mode 2), the database load job (mode 4) and the re-tag job (mode 5) of the
// progress window.
#pragma once

#include "batch/jobseams.h"
#include "batch/progressjob.h"

namespace batch {

// Fills results (AutoLookupResults) with one proposal per selected row, in grid order, each
// Comment holding the file's number; resultCount gets the number of selected rows.  Changes
// no file.
void RunLookupJob(JobHost &host, JobFileList &files, JobDatabase &db, const JobMainWindow &window,
                  QVector<TagRecord> &results, qint32 &resultCount);

// Loads the built-in database's index behind the window.
void RunLoadInternalDBJob(JobHost &host, JobDatabase &db);

// Derives the selected files' result tags again, lets the built-in database vote on them by
// folder, and refills their rows.  It cannot be cancelled.
void RunAutoRetagJob(JobHost &host, JobFileList &files, JobDatabase &db, JobMainWindow &window);

} // namespace batch

namespace batch {

// Registers the add, lookup, load and re-tag jobs with the progress window; the lookup job
// writes into results and resultCount (AutoLookupResults and its count).  The objects must
// live as long as the window may run a job.
void installListJobs(JobFileList &files, JobDatabase &db, JobMainWindow &window,
                     QVector<TagRecord> &results, qint32 &resultCount);

} // namespace batch
