// A built-in database compiled from a text source into a temporary folder, with settings that
// leave names as they are, so that tests read the stored spellings.
#pragma once

#include "core/jobcontext.h"
#include "lookup/internaldb.h"
#include "tests/support/tempdir.h"

#include <QByteArray>
#include <QStringList>

namespace dbtest {

QByteArray fixtureSource();
// Defaults, with the case rule "unchanged" and the database switched on.
void plainSettings();

// Compiles source (or the shared fixture) into dir; fails the test on a source error.
void writeDatabase(const testsupport::TempDir &dir, const QByteArray &source);

struct LoadedDB
{
    explicit LoadedDB(const QByteArray &source = fixtureSource());
    testsupport::TempDir dir;
    InternalDB db;
    bool abort = false;
};

// A file of the automatic lookup: what it voted with and what it was given.
struct FakeFile : DBLookupFile
{
    int32_t id = 0;
    QString folder, artist, album, title, track;
    bool flagged = false;
    bool given = false;
    QStringList gotValues; // artist, album, title, track, year
    bool careAboutVA = false;

    int32_t ID() const override { return id; }
    bool bGotFlagged() const override { return flagged; }
    void setGotFlagged(bool f) override { flagged = f; }
    QStringList firstQuestStrings(bool care) override
    {
        careAboutVA = care;
        return {artist, album, title, track};
    }
    void SetAutoIntDBLookup(const QString &a, const QString &b, const QString &c,
                            const QString &d, const QString &e) override
    {
        given = true;
        gotValues = {a, b, c, d, e};
    }
};

} // namespace dbtest
