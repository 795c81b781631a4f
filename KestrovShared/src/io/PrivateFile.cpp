#include "io/PrivateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrov::PrivateFile {

namespace {

constexpr QFile::Permissions ownerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;

FileReadError readError(FileReadError::Kind kind, const QString& path, const QString& what)
{
    return {kind, QStringLiteral("%1 %2").arg(path, what)};
}

FileReadError systemReadError(const QString& path, int error)
{
    if (error == ENOENT)
        return readError(FileReadError::Kind::missing, path, QStringLiteral("does not exist"));
    return readError(FileReadError::Kind::unreadable, path,
                     QStringLiteral("could not be read: ") + QString::fromLocal8Bit(std::strerror(error)));
}

FileReadError notRegular(const QString& path)
{
    return readError(FileReadError::Kind::notRegular, path,
                     QStringLiteral("is not a regular file (a folder, pipe, socket or device); it was not read"));
}

FileReadError aLink(const QString& path)
{
    return readError(FileReadError::Kind::link, path, QStringLiteral("is a link; it was not read"));
}

FileReadError tooLarge(const QString& path, qint64 maxBytes)
{
    return readError(FileReadError::Kind::tooLarge, path,
                     QStringLiteral("is larger than %1 bytes; it was not read").arg(maxBytes));
}

// The bytes of an open regular file, one more than `maxBytes` at most, so that a file that grew
// after it was measured is still found too large.
std::expected<QByteArray, FileReadError> readOpenFile(int fd, const QString& path, qint64 maxBytes)
{
    QByteArray bytes;
    char buffer[65536];
    while (bytes.size() <= maxBytes) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::unexpected(systemReadError(path, errno));
        if (got == 0)
            return bytes;
        bytes.append(buffer, got);
    }
    return std::unexpected(tooLarge(path, maxBytes));
}

// Whether something other than a regular file, or a link, stands at `path`; missing is fine.
bool isSpecialOrLink(const QString& path)
{
    struct stat info { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return !S_ISREG(info.st_mode);
}

} // namespace

std::expected<QByteArray, FileReadError> readRegular(const QString& path, qint64 maxBytes, Links links)
{
    const QByteArray name = QFile::encodeName(path);
    const bool follow = links == Links::follow;
    // Looked at before it is opened, since opening a pipe waits for a writer and opening a device
    // may do something; and again once open (non-blocking), for a file swapped in between.
    struct stat info { };
    if ((follow ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0)
        return std::unexpected(systemReadError(path, errno));
    if (S_ISLNK(info.st_mode))
        return std::unexpected(aLink(path));
    if (!S_ISREG(info.st_mode))
        return std::unexpected(notRegular(path));
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return std::unexpected(errno == ELOOP && !follow ? aLink(path) : systemReadError(path, errno));
    std::expected<QByteArray, FileReadError> result;
    if (::fstat(fd, &info) != 0)
        result = std::unexpected(systemReadError(path, errno));
    else if (!S_ISREG(info.st_mode))
        result = std::unexpected(notRegular(path));
    else if (info.st_size > maxBytes)
        result = std::unexpected(tooLarge(path, maxBytes));
    else
        result = readOpenFile(fd, path, maxBytes);
    ::close(fd);
    return result;
}

std::expected<void, QString> openRegularReadWrite(QFile& file, const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0 && errno == ELOOP)
        return std::unexpected(QStringLiteral("%1 is a link; it was left as it is").arg(path));
    if (fd < 0)
        return std::unexpected(
            QStringLiteral("%1 could not be opened: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::unexpected(
            QStringLiteral("%1 is not a regular file (a folder, pipe, socket or device); it was left as it is")
                .arg(path));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::unexpected(QStringLiteral("%1 could not be opened: %2").arg(path, file.errorString()));
    }
    return {};
}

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
    if (isSpecialOrLink(path))
        return std::unexpected(QStringLiteral("Could not write %1: it is a link or not a regular file, and was left "
                                              "as it is")
                                   .arg(path));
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
