// Another run aiming at the same target comes in at one chosen point of ours: before or after
// each open, flush, close, replacing rename and removal of the FileOps it is built on.  There
// it makes its own temporary for target (removing a stale one first, as it would) and writes
// its bytes into it; it then holds it, for the test to name or drop.
#pragma once

#include "platform/fileops.h"

#include <QByteArray>
#include <QString>

namespace testsupport {

template <class Base>
struct OtherRunAt : Base
{
    using Base::Base;

    QString target;
    QByteArray theirs = "THEIRS";
    int at = 0;    // the point (1-based) the other run comes in at
    int calls = 0; // the points passed so far
    int held = -1; // the other run's temporary, once made
    QString heldName;
    fileops::FileOps other;

    void point()
    {
        if (++calls != at)
            return;
        held = other.createTemporary(target, heldName, 0644);
        if (held >= 0)
            other.writeFully(held, theirs.constData(), theirs.size());
    }

    bool fsync(int fd) override
    {
        point();
        const bool ok = Base::fsync(fd);
        point();
        return ok;
    }
    bool close(int fd) override
    {
        point();
        const bool ok = Base::close(fd);
        point();
        return ok;
    }
    bool unlink(const QString &p) override
    {
        point();
        const bool ok = Base::unlink(p);
        point();
        return ok;
    }
    bool renameReplace(const QString &a, const QString &b) override
    {
        point();
        const bool ok = Base::renameReplace(a, b);
        point();
        return ok;
    }
    int open(const QString &p, int flags, mode_t mode) override
    {
        point();
        const int fd = Base::open(p, flags, mode);
        point();
        return fd;
    }
};

} // namespace testsupport
