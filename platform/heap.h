// The process's heap and the system.
#pragma once

namespace heap {

// Hands the heap's free pages back to the system.  After a job over tens of thousands of
// files most of what it built is free again, but scattered between what stays, where the
// allocator would keep it for good.  Does nothing where the C library has no such call.
void releaseFreeMemory();

} // namespace heap
