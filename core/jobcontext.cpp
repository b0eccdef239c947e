/*
 * Base progress context for long jobs. setProgress caps the percent and hands it to showProgress,
 * and pumpEvents throttles both painting and event processing, so a loop may call it after every
 * entry. The default context shows nothing and only runs the Qt event loop; windows override the
 * protected hooks.
 */
#include "core/jobcontext.h"

#include "platform/numeric.h"

#include <QCoreApplication>

#include <algorithm>
#include <charconv>

namespace core {

bool AbortFlag = false;

// A null flag falls back to the program's AbortFlag, so aborted() always has a flag to read.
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

void JobContext::showReported() {}

void JobContext::processEvents()
{
    QCoreApplication::processEvents();
}

void JobContext::pumpEvents()
{
    // Returns within 5 ms of the last pump; timers not yet started count as due, so the first call
    // always runs.
    if (m_sincePump.isValid() && m_sincePump.elapsed() < pumpInterval)
        return;
    if (!m_sincePaint.isValid() || m_sincePaint.elapsed() >= paintInterval) {
        showReported();
        m_sincePaint.start();
    }
    processEvents();
    m_sincePump.start();
}

void JobContext::flushEvents()
{
    showReported();
    m_sincePaint.start();
    processEvents();
    m_sincePump.start();
}

QString countLine(const QString &text1, qint64 i, const QString &text2, qint64 n,
                  const QString *path)
{
    char digits[2][24];
    const char *const ei = std::to_chars(digits[0], digits[0] + 24, i).ptr;
    const char *const en = std::to_chars(digits[1], digits[1] + 24, n).ptr;
    // Three blanks, the digits of both numbers and, with a path, CR LF. For "File", 3, "of", 12
    // that is 4+1+1+1+2+1+2 = 12 characters: "File 3 of 12". Each 24-character buffer holds any
    // qint64.
    const qsizetype size = text1.size() + text2.size() + 3 + (ei - digits[0]) + (en - digits[1])
        + (path ? 2 + path->size() : 0);
    QString line(size, Qt::Uninitialized);
    QChar *out = line.data();
    const auto text = [&out](const QString &s) { out = std::copy(s.cbegin(), s.cend(), out); };
    const auto number = [&out](const char *from, const char *to) {
        while (from != to)
            *out++ = QLatin1Char(*from++);
    };
    text(text1);
    *out++ = u' ';
    number(digits[0], ei);
    *out++ = u' ';
    text(text2);
    *out++ = u' ';
    number(digits[1], en);
    if (path) {
        *out++ = u'\r';
        *out++ = u'\n';
        text(*path);
    }
    return line;
}

int percentDone(double done, double total)
{
    // A total of 0 or less gives 0. Halves go to the even neighbour, so 1 of 8 gives 12 and 3 of 8
    // gives 38; a result outside int gives 0.
    if (total <= 0)
        return 0;
    const double p = numeric::roundHalfEven(done / total * 100.0);
    if (p > 2147483647.0 || p < -2147483648.0)
        return 0;
    return static_cast<int>(p);
}

} // namespace core
