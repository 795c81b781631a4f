#include "ssh/PrivateTempFolder.h"

#include "io/PrivateFile.h"
#include "json/UUIDText.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

#include <unistd.h>

namespace kestrov::PrivateTempFolder {

namespace {

// The folder is usable when it is a real folder (not a link) of this user; its mode is then made
// 0700 whatever it was.
std::expected<QString, QString> checkedFolder(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir())
        return std::unexpected(QStringLiteral("%1 is not a folder").arg(path));
    if (info.ownerId() != ::geteuid())
        return std::unexpected(QStringLiteral("%1 belongs to another user").arg(path));
    if (auto restricted = PrivateFile::restrictToOwner(path); !restricted)
        return std::unexpected(restricted.error());
    return path;
}

std::expected<QString, QString> runtimeFolder(const QString& runtimeDir)
{
    const QString path = QDir::cleanPath(runtimeDir + QStringLiteral("/kestrov"));
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink() && !QDir().mkdir(path, PrivateFile::ownerOnlyFolder)
        && !QFileInfo(path).isDir())
        return std::unexpected(QStringLiteral("Could not create the folder %1").arg(path));
    return checkedFolder(path);
}

// One folder per process below the system's temporary folder, made on first use (QTemporaryDir makes
// it 0700 under a name no one can guess) and removed when the process ends.
std::expected<QString, QString> processFolder()
{
    static QMutex mutex;
    static std::unique_ptr<QTemporaryDir> folder;
    QMutexLocker lock(&mutex);
    if (!folder || !QFileInfo(folder->path()).isDir()) {
        folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kestrov-XXXXXX"));
        if (!folder->isValid())
            return std::unexpected(
                QStringLiteral("Could not create a private temporary folder: %1").arg(folder->errorString()));
    }
    return checkedFolder(folder->path());
}

} // namespace

std::expected<QString, QString> path()
{
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty() && QDir::isAbsolutePath(runtimeDir) && QFileInfo(runtimeDir).isDir())
        return runtimeFolder(runtimeDir);
    return processFolder();
}

std::expected<QString, QString> createFile(const QString& name, QFile::Permissions permissions)
{
    return writeFile(name, {}, permissions);
}

std::expected<QString, QString>
writeFile(const QString& name, const QByteArray& contents, QFile::Permissions permissions)
{
    const auto folder = path();
    if (!folder)
        return folder;
    const QString filePath = *folder + u'/' + name;
    QFile file(filePath);
    // NewOnly is O_CREAT | O_EXCL: an existing file or link of that name fails the call.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions))
        return std::unexpected(QStringLiteral("Could not create %1: %2").arg(filePath, file.errorString()));
    // The mode again, explicitly: creation applies the umask.
    if (!file.setPermissions(permissions) || file.write(contents) != contents.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.remove();
        return std::unexpected(QStringLiteral("Could not write %1: %2").arg(filePath, reason));
    }
    file.close();
    return filePath;
}

QString uniqueName(const QString& prefix, const QString& suffix)
{
    return prefix + uuidText(QUuid::createUuid()) + suffix;
}

QString readText(const QString& path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(maxBytes));
}

} // namespace kestrov::PrivateTempFolder
