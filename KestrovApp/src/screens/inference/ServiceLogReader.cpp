#include "screens/inference/ServiceLogReader.h"

#include "concurrent/AnswerOnce.h"
#include "concurrent/Chain.h"
#include "concurrent/ReadyFuture.h"
#include "remote/RemoteArgumentCheck.h"

#include <QFile>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrov {

namespace {

const QString fileDomain = QStringLiteral("File");
const QString launcherDomain = QStringLiteral("ProcessLauncher");
const QString refusalDomain = QStringLiteral("RemoteArgumentCheck");

ServiceLogError systemError(const QString& path, const char* what, int number)
{
    return {fileDomain, number,
            QStringLiteral("%1 could not be %2: %3")
                .arg(path, QLatin1String(what), QString::fromLocal8Bit(std::strerror(number)))};
}

ServiceLogError notRegular(const QString& path)
{
    return {fileDomain, 0, QStringLiteral("%1 is not a regular file.").arg(path)};
}

// Closes the descriptor on every way out of the read; a failure to close changes nothing read.
class OpenFile {
public:
    explicit OpenFile(int fd)
        : m_fd(fd)
    {
    }
    ~OpenFile() { ::close(m_fd); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Up to `length` bytes from `offset`; fewer only where the file ends first.
std::expected<QByteArray, int> readAt(int fd, qint64 offset, qint64 length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    qint64 done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd, bytes.data() + done, static_cast<size_t>(length - done), offset + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::unexpected(errno);
        if (got == 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    return bytes;
}

ServiceLogText commandAnswer(const ProcessLaunchOutcome& outcome)
{
    if (!outcome)
        return std::unexpected(
            ServiceLogError{launcherDomain, static_cast<qint64>(outcome.error().kind), description(outcome.error())});
    if (outcome->exitCode == 0)
        return outcome->standardOutput;
    // Standard error made only of white space is still ssh's (or the command's) own word.
    const QString message
        = outcome->standardError.isEmpty() ? QStringLiteral("ssh command failed") : outcome->standardError;
    return std::unexpected(ServiceLogError{ServiceLogError::commandDomain(), outcome->exitCode, message});
}

} // namespace

ServiceLogReader::ServiceLogReader(std::shared_ptr<const ProcessLauncher> launcher,
                                   QString sshProgram,
                                   QThreadPool* pool)
    : m_launcher(std::move(launcher))
    , m_sshProgram(std::move(sshProgram))
    , m_pool(pool ? pool : QThreadPool::globalInstance())
{
}

QFuture<ServiceLogText> ServiceLogReader::readText(const Service::LogFile& file) const
{
    if (file.location.which == Service::LogFile::Location::Case::remote)
        return readRemote(file.location.host, file.location.path);
    const AnswerOnce<ServiceLogText> answer;
    m_pool->start([answer, path = file.location.path] { answer.answer(readLocalTail(path)); });
    return answer.future();
}

ServiceLogText ServiceLogReader::readLocalTail(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened, since opening a device may do something; and again once open
    // (without blocking: a pipe would wait for a writer for ever), for a file swapped in between.
    struct stat info { };
    if (::stat(name.constData(), &info) != 0)
        return std::unexpected(systemError(path, "opened", errno));
    if (!S_ISREG(info.st_mode))
        return std::unexpected(notRegular(path));
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(systemError(path, "opened", errno));
    const OpenFile file(fd);
    if (::fstat(fd, &info) != 0)
        return std::unexpected(systemError(path, "read", errno));
    if (!S_ISREG(info.st_mode))
        return std::unexpected(notRegular(path));

    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size < 0)
        return std::unexpected(systemError(path, "read", errno));
    if (size == 0)
        return QString();
    const qint64 length = std::min<qint64>(size, tailBytes);
    const std::expected<QByteArray, int> bytes = readAt(fd, size - length, length);
    if (!bytes)
        return std::unexpected(systemError(path, "read", bytes.error()));
    QString text = QString::fromUtf8(*bytes);
    // The read began inside the file: its first line is only the end of one.
    if (size > tailBytes) {
        if (const qsizetype lineFeed = text.indexOf(u'\n'); lineFeed >= 0)
            text.remove(0, lineFeed + 1);
    }
    return text;
}

QFuture<ServiceLogText> ServiceLogReader::readRemote(const QString& host, const QString& commandLine) const
{
    // ssh would take such a destination for an option ("-oProxyCommand=..." runs a local command).
    if (const std::optional<QString> problem = RemoteArgumentCheck::destinationProblem(host))
        return readyFuture(ServiceLogText(std::unexpected(ServiceLogError{refusalDomain, 0, *problem})));
    return chain(m_launcher->runAsync(m_sshProgram, {host, commandLine}, remoteTimeoutSeconds)).then(commandAnswer);
}

} // namespace kestrov
