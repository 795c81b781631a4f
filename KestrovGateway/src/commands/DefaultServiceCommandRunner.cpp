#include "commands/DefaultServiceCommandRunner.h"

#include "commands/InferenceManagerCommand.h"
#include "concurrent/Chain.h"
#include "concurrent/ReadyFuture.h"
#include "platform/LocalServiceManager.h"
#include "remote/RemoteArgumentCheck.h"
#include "text/ShellQuote.h"
#include "text/TextRules.h"

#include <QProcess>

namespace kestrov {

namespace {

using Kind = ServiceCommand::Kind;

constexpr double childTimeout = 8.0;

struct Child {
    QString executable;
    QStringList arguments;
    double timeoutSeconds = childTimeout;
};

// Turns a finished child's result into the command's outcome.
using Judge = std::function<ServiceCommandOutcome(const ProcessLaunchResult&)>;
using ErrorOfStatus = ServiceCommandError (*)(qint32 code, const QString& standardError);

ServiceCommandOutcome failure(const ServiceCommandFailure& error)
{
    return std::unexpected(error);
}

QFuture<ServiceCommandOutcome> refusedNow(const QString& problem)
{
    return readyFuture(failure(ServiceCommandError::refused(problem)));
}

// Status 0 is success with `text`; any other status the error of the child's kind.
Judge succeedsWith(QString text, ErrorOfStatus error)
{
    return [text = std::move(text), error](const ProcessLaunchResult& result) -> ServiceCommandOutcome {
        if (result.exitCode == 0)
            return text;
        return failure(error(result.exitCode, TextRules::trimmed(result.standardError).toString()));
    };
}

void report(const ServiceCommandLog& log, const ProcessLaunchResult& result)
{
    for (const QStringView line : TextRules::lines(result.standardOutput))
        log(line.toString());
    for (const QStringView line : TextRules::lines(result.standardError))
        log(QStringLiteral("stderr: ") + line.toString());
    log(QStringLiteral("exit ") + QString::number(result.exitCode));
}

// The words after `systemctl --user` on the remote side, each as the remote shell must see it.
QStringList remoteSystemctl(const QString& host, const QStringList& arguments)
{
    QStringList out{QStringLiteral("-o"),
                    QStringLiteral("BatchMode=yes"),
                    QStringLiteral("-o"),
                    QStringLiteral("ConnectTimeout=4"),
                    host,
                    QStringLiteral("systemctl"),
                    QStringLiteral("--user")};
    for (const QString& argument : arguments)
        out << ShellQuote::quotedIfNeeded(argument);
    return out;
}

// pkill reads its pattern as an extended regular expression; the name is meant literally.
QString literalPattern(const QString& name)
{
    static const QString special = QStringLiteral("\\.^$|?*+()[]{}");
    QString out;
    for (const QChar c : name) {
        if (special.contains(c))
            out += u'\\';
        out += c;
    }
    return out;
}

QString profileText(std::optional<qint64> profile, const QString& none)
{
    return profile ? QString::number(*profile) : none;
}

// The command as a user reads it in the log: what runs, in the words of its program.
QString displayName(const ServiceCommand& c)
{
    const auto remote = [&](const char* verb) {
        return QStringLiteral("ssh ") + c.host + QStringLiteral(" systemctl --user ") + QLatin1StringView(verb)
            + c.unit;
    };
    switch (c.kind) {
    case Kind::openURL:
        return QStringLiteral("open ") + c.url.toString(QUrl::FullyEncoded);
    case Kind::sshRestartUnit:
        return remote("restart ");
    case Kind::selectModel:
        return QStringLiteral("select model ") + profileText(c.profile, QStringLiteral("auto"));
    case Kind::startLocalAgent:
        return LocalServiceManager::startText(c.label);
    case Kind::stopLocalAgent:
        return LocalServiceManager::stopText(c.label);
    case Kind::restartLocalAgent:
        return LocalServiceManager::restartText(c.label);
    case Kind::sshStartUnit:
        return remote("start ");
    case Kind::sshStopUnit:
        return remote("stop ");
    case Kind::sshKillUnit:
        return remote("kill -s SIGKILL ");
    case Kind::killLocalAgent:
        return LocalServiceManager::killText(c.label);
    case Kind::quitLocalApp:
        return QStringLiteral("pkill -x ") + c.name;
    case Kind::startVLLM:
        return QStringLiteral("start vLLM");
    case Kind::stopVLLM:
        return QStringLiteral("stop vLLM");
    }
    return {};
}

// Why the command must not run, or none.
std::optional<QString> problem(const ServiceCommand& c, const GatewayConfig& config)
{
    switch (c.kind) {
    case Kind::sshRestartUnit:
    case Kind::sshStartUnit:
    case Kind::sshStopUnit:
    case Kind::sshKillUnit:
        if (auto p = RemoteArgumentCheck::destinationProblem(c.host))
            return p;
        return RemoteArgumentCheck::unitNameProblem(c.unit);
    case Kind::startLocalAgent:
    case Kind::stopLocalAgent:
    case Kind::restartLocalAgent:
    case Kind::killLocalAgent:
        return RemoteArgumentCheck::unitNameProblem(c.label);
    case Kind::selectModel:
    case Kind::startVLLM:
    case Kind::stopVLLM:
        return RemoteArgumentCheck::destinationProblem(config.quarnHost);
    case Kind::quitLocalApp:
        if (c.name.startsWith(u'-'))
            return QStringLiteral("Refused the program name \"%1\": it begins with \"-\", which pkill would take "
                                  "for an option.")
                .arg(c.name);
        return std::nullopt;
    case Kind::openURL:
        return std::nullopt;
    }
    return std::nullopt;
}

// One command's run: the children it starts, each reported to the log once it has ended.
struct Run {
    std::shared_ptr<const ProcessLauncher> launcher;
    ServiceCommandLog log;

    // A launcher error passes through unreported.
    QFuture<ProcessLaunchOutcome> child(const Child& child) const
    {
        return chain(launcher->runAsync(child.executable, child.arguments, child.timeoutSeconds))
            .then(QtFuture::Launch::Sync, [log = log](ProcessLaunchOutcome outcome) {
                if (outcome && log)
                    report(log, *outcome);
                return outcome;
            });
    }

    QFuture<ServiceCommandOutcome> judged(const Child& c, Judge judge) const
    {
        return chain(child(c)).then(
            QtFuture::Launch::Sync,
            [judge = std::move(judge)](const ProcessLaunchOutcome& outcome) -> ServiceCommandOutcome {
                if (!outcome)
                    return failure(outcome.error());
                return judge(*outcome);
            });
    }

    // The first child whatever it answers, then the second, whose outcome is the command's.
    QFuture<ServiceCommandOutcome> after(const Child& first, const Child& second, Judge judge) const
    {
        return chain(child(first))
            .then(QtFuture::Launch::Sync,
                  [run = *this, second, judge = std::move(judge)](const ProcessLaunchOutcome&) {
                      return run.judged(second, judge);
                  })
            .unwrap();
    }
};

} // namespace

DefaultServiceCommandRunner::DefaultServiceCommandRunner(std::shared_ptr<const ProcessLauncher> sshLauncher,
                                                         GatewayConfig config,
                                                         double inferenceTimeout,
                                                         URLOpener urlOpener,
                                                         ServicePrograms programs)
    : m_launcher(std::move(sshLauncher))
    , m_config(std::move(config))
    , m_inferenceTimeout(inferenceTimeout)
    , m_urlOpener(std::move(urlOpener))
    , m_programs(std::move(programs))
{
    if (m_programs.serviceManager.isEmpty())
        m_programs.serviceManager = LocalServiceManager::defaultExecutable();
}

bool DefaultServiceCommandRunner::defaultURLOpener(const QUrl& url)
{
    // A URL with a scheme never begins with "-", so xdg-open cannot take it for an option.
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

QFuture<ServiceCommandOutcome> DefaultServiceCommandRunner::perform(const ServiceCommand& c,
                                                                    ServiceCommandLog log) const
{
    if (const auto refusal = problem(c, m_config))
        return refusedNow(*refusal);
    if (log)
        log(QStringLiteral("$ ") + displayName(c));

    const Run run{m_launcher, log};
    const auto manager = [&](const QStringList& arguments) { return Child{m_programs.serviceManager, arguments}; };
    const auto unit = [&](const QStringList& arguments) {
        return Child{m_programs.ssh, remoteSystemctl(c.host, arguments)};
    };
    const auto inference = [&](const QString& commandLine) {
        return Child{m_programs.ssh, {m_config.quarnHost, commandLine}, m_inferenceTimeout};
    };
    const QString onHost = QStringLiteral(" on ") + c.host;

    switch (c.kind) {
    case Kind::openURL: {
        const QString url = c.url.toString(QUrl::FullyEncoded);
        if (!m_urlOpener(c.url))
            return readyFuture(failure(ServiceCommandError::urlOpenFailed(c.url)));
        if (log)
            log(QStringLiteral("opened ") + url);
        return readyFuture(ServiceCommandOutcome(QStringLiteral("Opened ") + url));
    }
    case Kind::sshRestartUnit:
        return run.judged(unit({QStringLiteral("restart"), c.unit}),
                          succeedsWith(c.unit + QStringLiteral(" restarted") + onHost, ServiceCommandError::sshFailed));
    case Kind::selectModel: {
        const QString choice
            = c.profile ? QStringLiteral("profile ") + QString::number(*c.profile) : QStringLiteral("Auto");
        return run.judged(inference(InferenceManagerCommand::select(c.profile, m_config)),
                          succeedsWith(QStringLiteral("Model: ") + choice + QStringLiteral(" — restarting vLLM"),
                                       ServiceCommandError::sshFailed));
    }
    case Kind::startLocalAgent:
        return run.judged(manager(LocalServiceManager::startArguments(c.label)),
                          succeedsWith(c.label + QStringLiteral(" started"), ServiceCommandError::launchctlFailed));
    case Kind::stopLocalAgent:
        return run.judged(manager(LocalServiceManager::stopArguments(c.label)),
                          succeedsWith(c.label + QStringLiteral(" stopped"), ServiceCommandError::launchctlFailed));
    case Kind::restartLocalAgent:
        return run.after(manager(LocalServiceManager::stopArguments(c.label)),
                         manager(LocalServiceManager::startArguments(c.label)),
                         succeedsWith(c.label + QStringLiteral(" restarted"), ServiceCommandError::launchctlFailed));
    case Kind::sshStartUnit:
        return run.judged(unit({QStringLiteral("start"), c.unit}),
                          succeedsWith(c.unit + QStringLiteral(" started") + onHost, ServiceCommandError::sshFailed));
    case Kind::sshStopUnit:
        return run.judged(unit({QStringLiteral("stop"), c.unit}),
                          succeedsWith(c.unit + QStringLiteral(" stopped") + onHost, ServiceCommandError::sshFailed));
    case Kind::sshKillUnit:
        return run.judged(unit({QStringLiteral("kill"), QStringLiteral("-s"), QStringLiteral("SIGKILL"), c.unit}),
                          succeedsWith(c.unit + QStringLiteral(" killed") + onHost, ServiceCommandError::sshFailed));
    case Kind::killLocalAgent:
        return run.judged(manager(LocalServiceManager::killArguments(c.label)),
                          succeedsWith(c.label + QStringLiteral(" killed"), ServiceCommandError::launchctlFailed));
    case Kind::quitLocalApp:
        return run.judged(Child{m_programs.pkill, {QStringLiteral("-x"), literalPattern(c.name)}},
                          [name = c.name](const ProcessLaunchResult& result) -> ServiceCommandOutcome {
                              if (result.exitCode == 0)
                                  return name + QStringLiteral(" stopped");
                              if (result.exitCode == 1)
                                  return name + QStringLiteral(" was not running");
                              return failure(ServiceCommandError::processKillFailed(
                                  result.exitCode, TextRules::trimmed(result.standardError).toString()));
                          });
    case Kind::startVLLM:
        return run.judged(inference(InferenceManagerCommand::start(m_config)),
                          succeedsWith(QStringLiteral("vLLM start requested"), ServiceCommandError::sshFailed));
    case Kind::stopVLLM:
        return run.judged(inference(InferenceManagerCommand::stop(m_config)),
                          succeedsWith(QStringLiteral("vLLM stop requested"), ServiceCommandError::sshFailed));
    }
    return refusedNow(QStringLiteral("Unknown service command."));
}

} // namespace kestrov
