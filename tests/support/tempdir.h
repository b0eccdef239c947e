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

} // namespace testsupport
