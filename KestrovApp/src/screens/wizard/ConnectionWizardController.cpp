#include "screens/wizard/ConnectionWizardController.h"

#include "concurrent/Chain.h"
#include "wire/WireEnum.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUuid>

namespace kestrov {

namespace {

const QList<WizardCheckID> checkOrder{WizardCheckID::reachable, WizardCheckID::sshAuth, WizardCheckID::agentHealth,
                                      WizardCheckID::agentCapabilities};

QList<WizardCheck> pendingChecks()
{
    QList<WizardCheck> checks;
    for (WizardCheckID id : checkOrder)
        checks.append({id, WizardCheckStatus::pending()});
    return checks;
}

// Runs `next` on the context's thread once the future has finished, also when it was cancelled: the wizard goes
// on whatever became of the work it waited for. Nothing runs once the context is gone.
template <typename T, typename F>
void whenSettled(QFuture<T> future, QObject* context, F next)
{
    chain(future).then(context, [next](QFuture<T> done) { next(done); }).onCanceled(context, [next, future] {
        next(future);
    });
}

} // namespace

const std::array<ConnectionWizardController::LaunchStage, 4>& ConnectionWizardController::launchStages()
{
    using namespace std::chrono_literals;
    static const std::array<LaunchStage, 4> stages{{
        {QStringLiteral("Saving your connection\u2026"), 0.2, 450ms},
        {QStringLiteral("Streaming first telemetry\u2026"), 0.55, 300ms},
        {QStringLiteral("Warming the job queue\u2026"), 0.8, 300ms},
        {QStringLiteral("Seeding charts\u2026"), 1.0, 550ms},
    }};
    return stages;
}

ConnectionWizardController::ConnectionWizardController(ConnectionWizardServices services,
                                                       WizardDefaults defaults,
                                                       std::function<void()> onReachedDone,
                                                       std::function<void()> onFinished,
                                                       QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_defaults(std::move(defaults))
    , m_onReachedDone(std::move(onReachedDone))
    , m_onFinished(std::move(onFinished))
    , m_draft(defaultDraft(m_defaults, QDir::homePath()))
    , m_checks(pendingChecks())
{
    m_machine.isFormValid = m_draft.isValid();
}

QString ConnectionWizardController::defaultKeyPath(const QString& home)
{
    for (const QString& key : {QStringLiteral("id_rsa"), QStringLiteral("id_ed25519")}) {
        if (QFileInfo::exists(home + QStringLiteral("/.ssh/") + key))
            return QStringLiteral("~/.ssh/") + key;
    }
    return QStringLiteral("~/.ssh/id_rsa");
}

WizardConnectDraft ConnectionWizardController::defaultDraft(const WizardDefaults& defaults, const QString& home)
{
    return {QStringLiteral("quarn"),  defaults.host,        QString(), defaults.portText,
            WizardAuthMethod::sshKey, defaultKeyPath(home), QString()};
}

QString ConnectionWizardController::stoppedEarlyNote(WizardCheckID check)
{
    return QStringLiteral("Stopped after \u201c") + title(check)
        + QStringLiteral("\u201d failed \u2014 later checks depend on it succeeding first.");
}

WizardCheckStatus ConnectionWizardController::status(WizardCheckID check) const
{
    const auto found = std::ranges::find(m_checks, check, &WizardCheck::id);
    return found == m_checks.end() ? WizardCheckStatus::pending() : found->status;
}

WizardPane ConnectionWizardController::shownStep() const
{
    if (m_isLaunching)
        return WizardPane::launch;
    switch (m_machine.step) {
    case WizardStep::welcome:
        return WizardPane::welcome;
    case WizardStep::connect:
        return WizardPane::connect;
    case WizardStep::verify:
        return WizardPane::verify;
    case WizardStep::done:
        break;
    }
    if (m_tourStepShown)
        return WizardPane::tour;
    return m_themeStepShown ? WizardPane::theme : WizardPane::done;
}

WizardRailState ConnectionWizardController::railState(WizardStep step) const
{
    if (step < m_machine.step)
        return WizardRailState::done;
    return step == m_machine.step ? WizardRailState::current : WizardRailState::upcoming;
}

bool ConnectionWizardController::canRetry() const
{
    return !m_isVerifying && !m_machine.verifySucceeded && m_machine.step == WizardStep::verify;
}

void ConnectionWizardController::setDraft(const WizardConnectDraft& draft)
{
    m_draft = draft;
    m_machine.isFormValid = m_draft.isValid();
    emit changed();
}

void ConnectionWizardController::getStarted()
{
    if (m_machine.step == WizardStep::welcome && m_machine.advance())
        emit changed();
}

void ConnectionWizardController::goBack()
{
    if (m_machine.step == WizardStep::connect && m_machine.goBack())
        emit changed();
}

void ConnectionWizardController::startVerification()
{
    if (m_isVerifying)
        return;
    if (m_machine.step == WizardStep::connect) {
        if (!m_machine.advance())
            return;
    } else if (!canRetry()) {
        return;
    }
    resetChecks();
    m_saveError.reset();
    m_isVerifying = true;
    const quint64 run = ++m_run;
    const ServerConfig server = buildServerConfig();
    m_runServer = server;
    emit changed();
    // The SSH check reads the password, so it waits for the save; a refused save leaves what the store held.
    whenSettled(m_services.savePassword(m_draft.password, server), this,
                [this, run, server](const QFuture<PasswordChange>&) { runCheck(run, 0, server); });
}

void ConnectionWizardController::runCheck(quint64 run, int index, const ServerConfig& server)
{
    if (run != m_run)
        return;
    const WizardCheckID check = checkOrder.at(index);
    setStatus(check, WizardCheckStatus::running());
    emit changed();
    whenSettled(m_services.runCheck(check, server), this,
                [this, run, index, check, server](const QFuture<WizardCheckStatus>& done) {
                    if (run != m_run)
                        return;
                    const WizardCheckStatus result = done.resultCount() > 0
                        ? done.result()
                        : WizardCheckStatus::failed(QStringLiteral("The check did not finish."));
                    setStatus(check, result);
                    const bool last = index + 1 == checkOrder.size();
                    if (last) {
                        finishRun(server, result.isPassed());
                    } else if (!result.isPassed()) {
                        stopEarly(check, server);
                    } else {
                        runCheck(run, index + 1, server);
                        return;
                    }
                    emit changed();
                });
}

ConnectionWizardController::~ConnectionWizardController()
{
    if (m_isVerifying && m_runServer)
        forgetRunPassword(*m_runServer);
}

// The run saved the typed password before its checks; a run that made no record leaves none of it behind, unless a
// record signs in with the same account.
void ConnectionWizardController::forgetRunPassword(const ServerConfig& server)
{
    if (m_services.forgetPassword && !(m_services.accountInUse && m_services.accountInUse(server)))
        m_services.forgetPassword(server);
}

void ConnectionWizardController::stopEarly(WizardCheckID check, const ServerConfig& server)
{
    forgetRunPassword(server);
    m_isVerifying = false;
    m_machine.verifySucceeded = false;
    m_stoppedEarlyNote = stoppedEarlyNote(check);
}

void ConnectionWizardController::finishRun(const ServerConfig& server, bool lastPassed)
{
    m_isVerifying = false;
    m_machine.verifySucceeded = lastPassed;
    if (!lastPassed) {
        forgetRunPassword(server);
        return;
    }
    // The shell drops the wizard as soon as the server list is no longer empty, unless it holds it first.
    if (m_onReachedDone)
        m_onReachedDone();
    const auto saved = m_services.saveServer(server);
    if (!saved) {
        // Nothing was saved, so the wizard does not go on as if it had been: the user may retry or edit.
        m_machine.verifySucceeded = false;
        m_saveError = saved.error();
        forgetRunPassword(server);
        return;
    }
    m_savedServer = server;
    m_machine.advance();
}

void ConnectionWizardController::editConnection()
{
    if (m_isVerifying)
        return;
    m_machine.returnToEditingAfterVerifyFailure();
    resetChecks();
    m_saveError.reset();
    emit changed();
}

void ConnectionWizardController::showThemeStep()
{
    if (m_machine.step != WizardStep::done || m_themeStepShown)
        return;
    m_themeStepShown = true;
    emit changed();
}

void ConnectionWizardController::startLaunch(bool reduceMotion)
{
    if (m_launchStarted)
        return;
    m_launchStarted = true;
    m_isLaunching = true;
    m_launchReduceMotion = reduceMotion;
    emit changed();
    runLaunchStage(0, m_savedServer);
}

// Each stage shows its line, waits for its work, moves the bar and then dwells, so that even instant work can be
// read. The work's outcome does not matter: the launch only warms the store and the server's queue.
void ConnectionWizardController::runLaunchStage(int index, const std::optional<ServerConfig>& server)
{
    if (index == static_cast<int>(launchStages().size())) {
        m_isLaunching = false;
        m_tourStepShown = true;
        emit changed();
        return;
    }
    const LaunchStage& stage = launchStages().at(index);
    m_launchStage = stage.line;
    emit changed();
    QFuture<void> work = QtFuture::makeReadyFuture();
    if (index == 1 || index == 3)
        work = m_services.refresh();
    else if (index == 2 && server)
        work = m_services.warmQueue(*server);
    whenSettled(work, this, [this, index, server, stage](const QFuture<void>&) {
        m_launchStage = stage.line;
        m_launchProgress = stage.progress;
        emit changed();
        QTimer::singleShot(stage.dwell, this, [this, index, server] { runLaunchStage(index + 1, server); });
    });
}

void ConnectionWizardController::finish()
{
    if (m_onFinished)
        m_onFinished();
}

QString ConnectionWizardController::serverName() const
{
    return m_savedServer ? m_savedServer->name : buildServerConfig().name;
}

std::optional<qint64> ConnectionWizardController::reportedGPUs() const
{
    return m_services.reportedGPUs ? m_services.reportedGPUs(serverName()) : std::nullopt;
}

ServerConfig ConnectionWizardController::buildServerConfig() const
{
    ServerConfig server;
    server.id = QUuid::createUuid();
    server.host = m_draft.host.trimmed();
    const QString name = m_draft.name.trimmed();
    server.name = name.isEmpty() ? server.host : name;
    server.user = m_draft.username.trimmed();
    server.port = m_draft.port().value_or(ServerConfig::defaultPort);
    if (m_draft.authMethod == WizardAuthMethod::sshKey)
        server.identityFile = m_draft.keyPath.trimmed();
    server.agentEnabled = true;
    server.agentPort = m_defaults.agentPort;
    server.agentUnixSocket = m_defaults.agentUnixSocket;
    server.agentEventDBRoot = m_defaults.agentEventDBRoot;
    server.agentEventDBAlertEmail = m_defaults.agentEventDBAlertEmail;
    return server;
}

void ConnectionWizardController::resetChecks()
{
    m_checks = pendingChecks();
    m_stoppedEarlyNote.reset();
}

void ConnectionWizardController::setStatus(WizardCheckID check, const WizardCheckStatus& status)
{
    const auto found = std::ranges::find(m_checks, check, &WizardCheck::id);
    if (found != m_checks.end())
        found->status = status;
}

} // namespace kestrov
