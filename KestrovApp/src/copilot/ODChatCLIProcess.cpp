#include "copilot/ODChatCLIProcess.h"

#include "copilot/ODChatReplyParsing.h"
#include "ssh/PrivateTempFolder.h"
#include "text/CheckedNumber.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QPromise>
#include <QThread>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kestrov::ODChatCLI {

namespace {

QString bufferFailure(const QString& folder)
{
    return u"could not create a temporary buffer in "_s + folder + u" — the disk may be full or TMPDIR unwritable"_s;
}

enum class Wait { ended, expired, overflowed };

// Waits for the child to end, leaving it unreaped so that its number (and its group's) stays its own.
// `overflowed`, when given, is asked between looks and ends the wait when it says so.
Wait waitForEnd(pid_t pid, QDeadlineTimer deadline, const std::function<bool()>& overflowed = {})
{
    int pause = 2;
    for (;;) {
        siginfo_t info{};
        const int rc = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if (rc == 0 && info.si_pid == pid)
            return Wait::ended;
        if (rc != 0 && errno != EINTR)
            return Wait::ended; // nothing left to wait for
        if (overflowed && overflowed())
            return Wait::overflowed;
        if (deadline.hasExpired())
            return Wait::expired;
        QThread::msleep(
            static_cast<unsigned long>(std::min<qint64>(pause, std::max<qint64>(deadline.remainingTime(), 1))));
        pause = std::min(pause * 2, 25);
    }
}

bool endedWithin(pid_t pid, QDeadlineTimer deadline)
{
    return waitForEnd(pid, deadline) == Wait::ended;
}

qint64 sizeOf(int fd)
{
    struct stat status { };
    return ::fstat(fd, &status) == 0 ? qint64(status.st_size) : 0;
}

int reap(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return WTERMSIG(status);
    return -1;
}

// The file's text, or none when it holds more than `limit` bytes.
std::optional<QString> readAtMost(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit)
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

QString overflowFailure(qint64 limit)
{
    return u"the tool printed more than "_s + QString::number(limit) + u" bytes and was stopped"_s;
}

// The call's folder and its two files; everything goes when this does.
class CallFolder {
public:
    ~CallFolder()
    {
        for (int fd : {outFd, errFd}) {
            if (fd >= 0)
                ::close(fd);
        }
        if (!path.isEmpty())
            QDir(path).removeRecursively();
    }

    QString path;
    int outFd = -1;
    int errFd = -1;
};

bool createEmpty(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

int openForWriting(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

QStringList childEnvironment(const QStringList& programEnvironment)
{
    static const QStringList removed{u"ANTHROPIC_API_KEY"_s, u"ANTHROPIC_AUTH_TOKEN"_s, u"ANTHROPIC_BASE_URL"_s};
    static const QString quiet = u"CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC"_s;
    QStringList environment;
    for (const QString& entry : programEnvironment) {
        const QString key = entry.section(u'=', 0, 0);
        if (!removed.contains(key) && key != quiet)
            environment.append(entry);
    }
    environment.append(quiet + u"=1"_s);
    return environment;
}

ODChatOutcome run(const QString& binary, const QStringList& arguments, const RunOptions& options)
{
    QString parent = options.temporaryFolder;
    if (parent.isEmpty()) {
        const auto folder = PrivateTempFolder::path();
        if (!folder)
            return ODChatOutcome::failed(-1, bufferFailure(QDir::tempPath()));
        parent = *folder;
    }

    CallFolder call;
    QByteArray pattern = QFile::encodeName(parent + u"/orivdanth-copilot-XXXXXX"_s);
    if (::mkdtemp(pattern.data()) == nullptr)
        return ODChatOutcome::failed(-1, bufferFailure(parent));
    call.path = QFile::decodeName(pattern);

    const QString unique = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString outPath = call.path + u"/orivdanth-copilot-out-"_s + unique;
    const QString errPath = call.path + u"/orivdanth-copilot-err-"_s + unique;
    if (!createEmpty(outPath) || !createEmpty(errPath))
        return ODChatOutcome::failed(-1, bufferFailure(parent));
    call.outFd = openForWriting(outPath);
    call.errFd = openForWriting(errPath);
    if (call.outFd < 0 || call.errFd < 0)
        return ODChatOutcome::failed(-1, u"could not open the temporary buffer for writing"_s);

    const QByteArray program = QFile::encodeName(binary);
    std::vector<QByteArray> argumentBytes{program};
    for (const QString& argument : arguments)
        argumentBytes.push_back(argument.toUtf8());
    std::vector<QByteArray> environmentBytes;
    for (const QString& entry : childEnvironment(QProcessEnvironment::systemEnvironment().toStringList()))
        environmentBytes.push_back(entry.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& bytes : argumentBytes)
        argv.push_back(bytes.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (QByteArray& bytes : environmentBytes)
        envp.push_back(bytes.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, call.outFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, call.errFd, STDERR_FILENO);
    const QByteArray workingFolder = QFile::encodeName(call.path);
    posix_spawn_file_actions_addchdir_np(&actions, workingFolder.constData());
    // The child starts with no blocked signals and default handling, whatever this thread has.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGCHLD})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // A group of its own, so that what the tool starts can be stopped with it.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.constData(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
        return ODChatOutcome::failed(
            -1, u"could not start "_s + binary + u": "_s + QString::fromLocal8Bit(std::strerror(spawned)));

    if (options.registerChild)
        options.registerChild(pid);

    const qint64 limit = std::max<qint64>(options.outputLimit, 0);
    const auto timeout = std::chrono::milliseconds(checkedInt64(options.timeoutSeconds * 1000, 120000));
    const Wait waited = waitForEnd(pid, QDeadlineTimer(timeout),
                                   [&] { return sizeOf(call.outFd) > limit || sizeOf(call.errFd) > limit; });
    // The group is still there while its leader is unreaped, so these signals reach no stranger.
    if (waited == Wait::overflowed) {
        // Every moment more fills the disk: no grace.
        ::kill(-pid, SIGKILL);
        endedWithin(pid, QDeadlineTimer(1000));
    } else if (waited == Wait::expired) {
        ::kill(-pid, SIGTERM);
        if (!endedWithin(pid, QDeadlineTimer(2000))) {
            ::kill(-pid, SIGKILL);
            endedWithin(pid, QDeadlineTimer(1000));
        }
    }
    // Whatever the tool left running would go on writing into the call's files after they are gone.
    ::kill(-pid, SIGKILL);
    if (options.releaseChild)
        options.releaseChild(pid);
    const int exitCode = reap(pid);
    if (waited == Wait::expired)
        return ODChatOutcome::timedOut(checkedInt64(options.timeoutSeconds, 120));
    if (waited == Wait::overflowed)
        return ODChatOutcome::failed(-1, overflowFailure(limit));

    const std::optional<QString> out = readAtMost(outPath, limit);
    const std::optional<QString> err = readAtMost(errPath, limit);
    if (!out || !err)
        return ODChatOutcome::failed(-1, overflowFailure(limit));
    return parse(*out, *err, exitCode);
}

QFuture<ODChatOutcome> runAsync(const QString& binary, const QStringList& arguments, const RunOptions& options)
{
    auto promise = std::make_shared<QPromise<ODChatOutcome>>();
    QFuture<ODChatOutcome> future = promise->future();
    promise->start();
    std::thread([promise, binary, arguments, options] {
        promise->addResult(run(binary, arguments, options));
        promise->finish();
    }).detach();
    return future;
}

} // namespace kestrov::ODChatCLI
