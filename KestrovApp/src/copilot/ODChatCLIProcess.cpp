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
#include <memory>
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

// Whether the child has ended within `deadline`, leaving it unreaped so that its number stays its own.
bool waitForEnd(pid_t pid, QDeadlineTimer deadline)
{
    int pause = 2;
    for (;;) {
        siginfo_t info{};
        const int rc = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if (rc == 0 && info.si_pid == pid)
            return true;
        if (rc != 0 && errno != EINTR)
            return true; // nothing left to wait for
        if (deadline.hasExpired())
            return false;
        QThread::msleep(
            static_cast<unsigned long>(std::min<qint64>(pause, std::max<qint64>(deadline.remainingTime(), 1))));
        pause = std::min(pause * 2, 25);
    }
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

QString readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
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
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.constData(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
        return ODChatOutcome::failed(
            -1, u"could not start "_s + binary + u": "_s + QString::fromLocal8Bit(std::strerror(spawned)));

    if (options.registerChild)
        options.registerChild(pid);

    const auto timeout = std::chrono::milliseconds(checkedInt64(options.timeoutSeconds * 1000, 120000));
    bool ended = waitForEnd(pid, QDeadlineTimer(timeout));
    if (!ended) {
        ::kill(pid, SIGTERM);
        if (!waitForEnd(pid, QDeadlineTimer(2000))) {
            ::kill(pid, SIGKILL);
            waitForEnd(pid, QDeadlineTimer(1000));
        }
    }
    if (options.releaseChild)
        options.releaseChild(pid);
    const int exitCode = reap(pid);
    if (!ended)
        return ODChatOutcome::timedOut(checkedInt64(options.timeoutSeconds, 120));

    return parse(readWhole(outPath), readWhole(errPath), exitCode);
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
