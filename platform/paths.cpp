#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace paths {

namespace {

const QString kAppName = QStringLiteral("verbeno");

QString withSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace

void setApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setOrganizationDomain(QString());
    QCoreApplication::setApplicationName(kAppName);
}

QString programFolder()
{
    return withSlash(QCoreApplication::applicationDirPath());
}

QString programFile(const QString &name)
{
    const QString beside = programFolder() + name;
    if (QFileInfo::exists(beside))
        return beside;
    const QString shared = QDir::cleanPath(programFolder() + QStringLiteral("../share/verbeno/") + name);
    if (QFileInfo::exists(shared))
        return shared;
    return beside;
}

QString configFolder()
{
    // The same folder as AppConfigLocation once setApplicationIdentity() ran; built from the
    // generic location so that a test executable (whose own name differs) finds it too.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // A relative XDG_CONFIG_HOME (which Qt hands back as it stands) would put the settings
    // under whatever folder the program was started from; such a value is not to be used.
    if (QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return withSlash(QDir::cleanPath(base)) + kAppName + u'/';
}

QString configFile(const QString &name)
{
    return configFolder() + name;
}

bool ensureConfigFolder()
{
    const QString folder = configFolder();
    if (QFileInfo(folder).isDir())
        return true;
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

} // namespace paths
