// fennick-bench runs core routines without a window and times them.  Each source file of
// bench/ adds one subcommand by defining a static BenchCommand.
#pragma once

#include <QStringList>

#include <algorithm>
#include <chrono>

using BenchFunction = int (*)(const QStringList &args);

struct BenchCommand
{
    BenchCommand(const char *name, const char *usage, BenchFunction run);
    const char *name;
    const char *usage;
    BenchFunction run;
};

// Seconds taken by fn, the best of runs tries.
template <typename Fn>
double bestOf(int runs, Fn fn)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (took.count() < best)
            best = took.count();
    }
    return best;
}

// The whole number after the option name in args, at least least; fallback when the option
// is not given.
inline int countOption(const QStringList &args, const QString &name, int fallback, int least)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? std::max(least, args[at + 1].toInt()) : fallback;
}
