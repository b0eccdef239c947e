// The progress window's jobs registered for the program: the add, lookup, database and re-tag
// jobs over the program's file list, and the tag-and-rename job with the main grid, the
// failed-files window and the closing message.
#pragma once

#include <memory>

class frmMain;

class ProgramJobs
{
public:
    // The jobs reach window's grid; they are unregistered again when this goes.  The window
    // is handed the lookup job's proposals for its preview.
    explicit ProgramJobs(frmMain &window);
    ~ProgramJobs();
    ProgramJobs(const ProgramJobs &) = delete;
    ProgramJobs &operator=(const ProgramJobs &) = delete;

private:
    struct Parts;
    std::unique_ptr<Parts> m;
};
