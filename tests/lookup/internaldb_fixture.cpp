/*
 * Builds a ready built-in database for tests. plainSettings resets the global options.
 * writeDatabase parses a text source and writes the compiled index and data files into a temporary
 * folder. LoadedDB runs both in that order, points its InternalDB at the folder and loads the
 * index, so the tables and settings match what the source stored.
 */
#include "tests/lookup/internaldb_fixture.h"

#include "core/settings.h"
#include "lookup/dbsource.h"
#include "lookup/dbwriter.h"

#include <gtest/gtest.h>

namespace dbtest {

// Reads the shared text source from the source tree; VERBENO_SOURCE_DIR must be defined by the
// build for this path to resolve.
QByteArray fixtureSource()
{
    return testsupport::readFile(QStringLiteral(VERBENO_SOURCE_DIR)
                                 + QStringLiteral("/tests/lookup/fixtures/internaldb_fixture.txt"));
}

void plainSettings()
{
    SetDefaultOptions();
    CaseRule = {2, 2, false};
    NameFormat.ArtistStyle = 0;
    UseInternalDB = true;
    MarkSingles = false;
}

void writeDatabase(const testsupport::TempDir &dir, const QByteArray &source)
{
    internaldb::DbContents contents;
    QString error;
    // ASSERT_* in a void helper only returns from this helper, so the caller keeps running after a
    // parse or write failure; the test is still marked failed.
    ASSERT_TRUE(internaldb::parseDbSource(source, ArtistKey, contents, &error)) << qPrintable(error);
    const internaldb::DbFiles files = internaldb::writeDatabase(contents);
    ASSERT_TRUE(testsupport::writeFile(dir.file(QStringLiteral("metaindex.dat")), files.index));
    ASSERT_TRUE(testsupport::writeFile(dir.file(QStringLiteral("metadata.dat")), files.data));
}

LoadedDB::LoadedDB(const QByteArray &source)
{
    plainSettings();
    writeDatabase(dir, source);
    db.setFolder(dir.path());
    core::JobContext job(&abort);
    EXPECT_TRUE(db.LoadInternalDB(job));
}

} // namespace dbtest
