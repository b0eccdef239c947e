// fennick-bench COMMAND [ARGUMENTS]: runs one timed subcommand; without one, lists them.
#include "bench/benchcommand.h"

#include "platform/pathnames.h"

#include <QCoreApplication>
#include <QList>

#include <cstdio>
#include <cstring>

namespace {

QList<const BenchCommand *> &commands()
{
    static QList<const BenchCommand *> list;
    return list;
}

} // namespace

BenchCommand::BenchCommand(const char *name, const char *usage, BenchFunction run)
    : name(name), usage(usage), run(run)
{
    commands().append(this);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A folder given by a name that is not UTF-8 is named by its bytes: Qt's arguments()
    // would read each such byte as U+FFFD, which names another folder or none.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << pathnames::decodePath(QByteArrayView(argv[i]));
    if (!args.isEmpty()) {
        const QString name = args.takeFirst();
        for (const BenchCommand *c : commands())
            if (name == QLatin1String(c->name))
                return c->run(args);
        std::fprintf(stderr, "fennick-bench: no command %s\n", qPrintable(name));
    }
    std::fprintf(stderr, "usage: fennick-bench COMMAND [ARGUMENTS]\n");
    for (const BenchCommand *c : commands())
        std::fprintf(stderr, "  %s %s\n", c->name, c->usage);
    return 2;
}
