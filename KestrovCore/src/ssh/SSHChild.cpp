#include "ssh/SSHChild.h"

#include "ssh/AskpassScript.h"
#include "ssh/ControlFolder.h"
#include "ssh/PrivateTempFolder.h"
#include "ssh/SSHArgumentCheck.h"
#include "text/TextRules.h"

#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <signal.h>
#include <sys/resource.h>

namespace kestrov {

namespace {

// How long a child killed while the program goes down is waited for.
constexpr int reapMilliseconds = 5000;

SSHChildSetupError platform(const QString& message)
{
    return {SSHChildSetupError::Kind::platform, message};
}

std::expected<QString, QString> makeLogFile(const QString& prefix)
{
    return PrivateTempFolder::createFile(PrivateTempFolder::uniqueName(prefix, QStringLiteral(".log")),
                                         QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

void SSHChildFiles::remove() const
{
    for (const QString& path : {output, errors, askpass}) {
        if (!path.isEmpty())
            QFile::remove(path);
    }
}

SSHChild::SSHChild(QString executable, QString filePrefix)
    : m_executable(std::move(executable))
    , m_filePrefix(std::move(filePrefix))
{
}

SSHChild::~SSHChild()
{
    removeFiles();
}

std::optional<SSHChildSetupError> SSHChild::check(const ServerConfig& server) const
{
    if (!QFileInfo::exists(m_executable))
        return SSHChildSetupError{SSHChildSetupError::Kind::missingSSH, {}};
    if (const auto problem = SSHArgumentCheck::serverProblem(server))
        return SSHChildSetupError{SSHChildSetupError::Kind::unusableServer, *problem};
    return std::nullopt;
}

std::optional<SSHChildSetupError> SSHChild::prepareControlFolder(const QString& folder)
{
    if (const auto problem = SSHArgumentCheck::controlPathProblem(folder))
        return SSHChildSetupError{SSHChildSetupError::Kind::controlPathTooLong, *problem};
    if (const auto prepared = ControlFolder::prepare(folder); !prepared)
        return platform(prepared.error());
    return std::nullopt;
}

std::optional<QString> SSHChild::choosePassword(const std::optional<QString>& override,
                                                const std::optional<QString>& saved,
                                                const ServerConfig& server)
{
    if (override)
        return override;
    if (saved)
        return saved;
    return TextRules::trimmedOrAbsent(server.password);
}

std::optional<SSHChildSetupError> SSHChild::makeFiles(Output output, bool withPassword)
{
    m_output = output;
    if (output == Output::file) {
        const auto made = makeLogFile(m_filePrefix + QStringLiteral("stdout-"));
        if (!made)
            return platform(made.error());
        m_files->output = *made;
    }
    const auto errors = makeLogFile(m_filePrefix + QStringLiteral("stderr-"));
    if (!errors)
        return platform(errors.error());
    m_files->errors = *errors;
    return withPassword ? makeAskpass() : std::nullopt;
}

std::optional<SSHChildSetupError> SSHChild::makeAskpass()
{
    const auto script = AskpassScript::make(m_filePrefix + QStringLiteral("askpass-"));
    if (!script)
        return platform(script.error());
    m_files->askpass = *script;
    return std::nullopt;
}

QProcess* SSHChild::makeProcess(QObject* owner, const QStringList& arguments, const std::optional<QString>& password)
{
    m_process = new QProcess(owner);
    m_process->setProgram(m_executable);
    m_process->setArguments(arguments);
    if (m_output != Output::pipe)
        m_process->setStandardOutputFile(m_files->output.isEmpty() ? QProcess::nullDevice() : m_files->output);
    m_process->setStandardErrorFile(m_files->errors);
    // In the child, before ssh runs: async-signal-safe calls only. One byte over the limit is
    // allowed, so that a full file tells "too large" apart from "exactly the limit".
    m_process->setChildProcessModifier([] {
        const rlimit limit{rlim_t(outputLimitBytes + 1), rlim_t(outputLimitBytes + 1)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
    });
    if (password)
        m_process->setProcessEnvironment(
            AskpassScript::childEnvironment(QProcessEnvironment::systemEnvironment(), m_files->askpass, *password));
    return m_process;
}

void SSHChild::removeAskpass()
{
    if (!m_files->askpass.isEmpty())
        QFile::remove(m_files->askpass);
}

QString SSHChild::outputText() const
{
    return PrivateTempFolder::readText(m_files->output, outputLimitBytes);
}

QString SSHChild::errorText() const
{
    return PrivateTempFolder::readText(m_files->errors, outputLimitBytes);
}

std::unique_ptr<QFile> SSHChild::takeErrorFile()
{
    auto file = std::make_unique<QFile>(m_files->errors);
    if (m_files->errors.isEmpty() || !file->open(QIODevice::ReadOnly))
        return nullptr;
    QFile::remove(m_files->errors);
    m_files->errors.clear();
    return file;
}

bool SSHChild::isOverOutputLimit() const
{
    for (const QString& path : {m_files->output, m_files->errors}) {
        if (!path.isEmpty() && QFileInfo(path).size() > outputLimitBytes)
            return true;
    }
    return false;
}

void SSHChild::interruptAndKill()
{
    if (!isRunning())
        return;
    if (const qint64 pid = m_process->processId(); pid > 0)
        ::kill(static_cast<pid_t>(pid), SIGINT);
    m_process->kill();
}

void SSHChild::killAndReap(QObject* receiver)
{
    if (!isRunning())
        return;
    m_process->disconnect(receiver);
    m_process->kill();
    m_process->waitForFinished(reapMilliseconds);
}

} // namespace kestrov
