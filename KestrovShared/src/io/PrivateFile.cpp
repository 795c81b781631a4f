#include "io/PrivateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace kestrov::PrivateFile {

namespace {

constexpr QFile::Permissions ownerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

std::expected<void, QString> makePrivateFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    QFileInfo info(clean);
    if (info.isDir())
        return {};
    if (info.exists())
        return std::unexpected(QStringLiteral("%1 exists and is not a folder").arg(clean));

    if (auto parent = makePrivateFolder(info.path()); !parent && info.path() != clean)
        return parent;
    if (!QDir().mkdir(clean, ownerOnlyFolder) && !QFileInfo(clean).isDir())
        return std::unexpected(QStringLiteral("Could not create the folder %1").arg(clean));
    return {};
}

std::expected<void, QString> restrictToOwner(const QString& folder)
{
    if (!QFile::setPermissions(folder, ownerOnlyFolder))
        return std::unexpected(QStringLiteral("Could not restrict the permissions of %1").arg(folder));
    return {};
}

std::expected<void, QString> writeAtomically(const QString& path, const QByteArray& data)
{
    const QFileInfo target(path);
    if (auto folder = makePrivateFolder(target.absolutePath()); !folder)
        return folder;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return std::unexpected(QStringLiteral("Could not write %1: %2").arg(path, file.errorString()));
    file.setPermissions(ownerOnlyFile);
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return std::unexpected(QStringLiteral("Could not write %1: %2").arg(path, reason));
    }
    if (!file.commit())
        return std::unexpected(QStringLiteral("Could not write %1: %2").arg(path, file.errorString()));
    return {};
}

} // namespace kestrov::PrivateFile
