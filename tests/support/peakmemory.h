// The peak memory of the test process over a stretch of work, from /proc/self.
#pragma once

#include <QtGlobal>

namespace testsupport {

class PeakMemory
{
public:
    // Resets the peak (writing 5 to clear_refs) and notes the memory in use now.
    PeakMemory();
    // How far the peak rose above the start, in KiB; -1 when it cannot be measured here (no
    // /proc, or AddressSanitizer keeping freed blocks).
    qint64 growthKiB() const;

private:
    bool m_measured = false;
    qint64 m_before = -1;
};

} // namespace testsupport
