// A temporary folder for one test, removed afterwards; paths end with '/'.
#pragma once

#include <QString>
#include <QDir>
#include <QTemporaryDir>

namespace testsupport {

class TempDir
{
public:
    TempDir() : m_dir(QDir::tempPath() + QStringLiteral("/verbeno-test-XXXXXX")) {}
    // Removes by the names' bytes: a name that is not valid UTF-8 cannot be named by its text,
    // and QTemporaryDir would leave it behind.
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    bool isValid() const { return m_dir.isValid(); }
    // The folder, ending in '/'.
    QString path() const { return m_dir.path() + u'/'; }
    QString file(const QString &name) const { return path() + name; }

private:
    QTemporaryDir m_dir;
};

// Writes bytes to a file, creating missing folders; false on failure.
bool writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

// Creates an empty file or a folder under the raw bytes of its name (folder given as text);
// false on failure.
bool makeRawFile(const QString &folder, const QByteArray &name);
bool makeRawFolder(const QString &folder, const QByteArray &name);

} // namespace testsupport
