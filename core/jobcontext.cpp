#include "core/jobcontext.h"

#include "platform/numeric.h"

#include <QCoreApplication>

namespace core {

bool AbortFlag = false;

JobContext::JobContext(bool *abortFlag)
    : m_abort(abortFlag ? abortFlag : &AbortFlag)
{
}

JobContext::~JobContext() = default;

void JobContext::setProgress(ProgressBar bar, int percent, const QString &text)
{
    // Values above 100 show a full bar; there is no lower bound.
    if (bar != ProgressBar::NoBar && percent > 100)
        percent = 100;
    showProgress(bar, percent, text);
}

void JobContext::setStatus(const QString &) {}

void JobContext::setBusy(bool) {}

void JobContext::showProgress(ProgressBar, int, const QString &) {}

void JobContext::processEvents()
{
    QCoreApplication::processEvents();
}

void JobContext::pumpEvents()
{
    if (m_sincePump.isValid() && m_sincePump.elapsed() < pumpInterval)
        return;
    flushEvents();
}

void JobContext::flushEvents()
{
    processEvents();
    m_sincePump.start();
}

int percentDone(double done, double total)
{
    if (total <= 0)
        return 0;
    const double p = numeric::roundHalfEven(done / total * 100.0);
    if (p > 2147483647.0 || p < -2147483648.0)
        return 0;
    return static_cast<int>(p);
}

} // namespace core
