#include "store/TelemetryStore.h"

#include "collector/RemoteTelemetryCollector.h"
#include "concurrent/Chain.h"
#include "concurrent/ReadyFuture.h"
#include "design/settings/Preferences.h"
#include "log/Log.h"
#include "servers/AccountName.h"
#include "servers/ConfigLoader.h"
#include "snapshot/SnapshotDiskStore.h"
#include "ssh/SSHCommandRunner.h"
#include "store/AlertAges.h"
#include "store/LossCurves.h"
#include "store/RunPassportSettings.h"
#include "store/RunPassports.h"
#include "store/SnapshotTrimming.h"
#include "text/TextRules.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace kestrov {

namespace {

const LogComponent log(logStore, "TelemetryStore");

// What the history records of a snapshot: in the user's role, whose view shows only the monitored user's
// sign-ins and usage rows, the snapshot with only theirs.
AppSnapshot historySource(const TelemetryStore& store, const AppSnapshot& snapshot)
{
    return store.viewerRole() == ViewerRole::user ? SnapshotTrimming::ofPerson(snapshot, store.monitorUsername())
                                                  : snapshot;
}

TelemetryStoreParts withDefaults(TelemetryStoreParts parts, IngestionHook onIngestionBytes)
{
    if (!parts.collector)
        parts.collector = RemoteTelemetryCollector(std::make_shared<SSHCommandRunner>());
    if (!parts.collector->context().onIngestionBytes) {
        CollectionContext context = parts.collector->context();
        context.onIngestionBytes = std::move(onIngestionBytes);
        parts.collector = RemoteTelemetryCollector(std::move(context));
    }
    if (!parts.collect) {
        parts.collect
            = [collector = *parts.collector](const QList<ServerConfig>& servers) { return collector.collect(servers); };
    }
    if (parts.serversPath.isEmpty())
        parts.serversPath = ConfigLoader::defaultURL();
    if (parts.snapshotCachePath.isEmpty())
        parts.snapshotCachePath = SnapshotDiskStore::defaultURL();
    if (parts.labStoryPath.isEmpty())
        parts.labStoryPath = LabStoryStore::defaultFilePath();
    if (parts.localUserName.isEmpty())
        parts.localUserName = AccountName::current();
    return parts;
}

std::optional<QUuid> firstRunID(const AppSnapshot& snapshot)
{
    return snapshot.runs.isEmpty() ? std::nullopt : std::optional(snapshot.runs.first().id);
}

} // namespace

TelemetryStore::TelemetryStore(Preferences& preferences,
                               DesktopNotifier& notifier,
                               TelemetryStoreParts parts,
                               QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_parts(withDefaults(std::move(parts), ingestionHook()))
    , m_passwords(m_parts.passwords.value_or(KeychainPasswordStore::system()))
    , m_runPassportRecords(RunPassportSettings::load(preferences))
    , m_runPassportSaver(preferences)
    , m_snapshotCache(m_parts.snapshotCachePath, m_parts.monotonic, m_parts.clock)
    , m_userNotificationRules(NotificationRulesSettings::load(preferences))
    , m_labDanthNotifier(notifier, m_parts.clock)
    , m_eventNotifier(notifier)
    , m_labStoryStore(m_parts.labStoryPath)
    , m_detectors([this](const LabDanthEvent& event) { m_eventBus.publish(event); }, preferences, m_parts.clock)
{
    m_loopTimer.setSingleShot(true);
    connect(&m_loopTimer, &QTimer::timeout, this, &TelemetryStore::runLoopTurn);
    // Every launch runs in SSH mode; the stored mode is never read back.
    m_preferences.setValue(QLatin1StringView(PreferenceKey::telemetryMode), rawValue(TelemetryMode::ssh));
    m_snapshot = m_snapshotCache.load().value_or(AppSnapshot::empty(m_parts.clock));
    connect(this, &TelemetryStore::changed, this, [this](StoreField field) {
        if (field == StoreField::snapshot)
            m_userView.snapshotChanged();
    });
    m_selectedRunID = firstRunID(m_snapshot);
    m_configuredServers = ConfigLoader::load(m_parts.serversPath).value_or(QList<ServerConfig>{});
    m_snapshotHistory.record(historySource(*this, m_snapshot));
    wireEventBus();
}

// Each handler is skipped once the store is gone; the bus runs them in this order for every event.
void TelemetryStore::wireEventBus()
{
    // A student hears of the runs their own view shows; the mailer and the story follow every run.
    m_eventBus.subscribe(this, [this](const LabDanthEvent& event) {
        if (m_viewerRole == ViewerRole::admin || m_userRunNotices.concerns(event))
            m_eventNotifier.handle(event);
    });
    m_eventBus.subscribe(this, [this](const LabDanthEvent& event) {
        if (!m_parts.mailer)
            return;
        std::optional<TrainingRun> run;
        if (event.runID) {
            const auto it = std::ranges::find(m_snapshot.runs, *event.runID, &TrainingRun::id);
            if (it != m_snapshot.runs.end())
                run = *it;
        }
        std::optional<ServerConfig> server;
        const auto match = std::ranges::find(m_configuredServers, event.serverName, &ServerConfig::name);
        if (match != m_configuredServers.end())
            server = *match;
        m_parts.mailer(event, run, server);
    });
    m_eventBus.subscribe(this, [this](const LabDanthEvent& event) {
        if (m_parts.storyGenerator)
            m_parts.storyGenerator(event);
    });
}

// Each call becomes one queued call on the main thread, which finds the store only while it exists. The
// collector reports a body before its pass finishes, and the queued call comes before the pass's own, so the
// body waits for the pass's snapshot; one that comes with no pass running is counted at once.
IngestionHook TelemetryStore::ingestionHook()
{
    return [store = QPointer<TelemetryStore>(this)](const QString& server, qint64 bytes) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [store, server, bytes] {
                if (!store)
                    return;
                if (store->m_passRunning)
                    store->m_passIngestion.append({server, bytes});
                else
                    store->m_detectors.recordIngestion(server, bytes);
            },
            Qt::QueuedConnection);
    };
}

void TelemetryStore::recordPassIngestion()
{
    for (const auto& [server, bytes] : std::exchange(m_passIngestion, {}))
        m_detectors.recordIngestion(server, bytes);
}

void TelemetryStore::start()
{
    if (m_loopStarted)
        return;
    m_loopStarted = true;
    runLoopTurn();
}

std::chrono::milliseconds TelemetryStore::loopWait(std::chrono::milliseconds elapsed, int liveHardwareViewers)
{
    const std::chrono::milliseconds period = liveHardwareViewers > 0 ? liveHardwarePeriod : normalPeriod;
    return std::max(period - elapsed, std::chrono::milliseconds(0));
}

// The period runs from the start of one refresh to the start of the next; a refresh that took longer
// is followed by the next one as soon as the event loop comes round.
void TelemetryStore::runLoopTurn()
{
    const std::chrono::milliseconds started = m_parts.monotonic();
    chain(refresh(false)).then(this, [this, started](bool) {
        m_scheduledLoopWait = loopWait(m_parts.monotonic() - started, m_liveHardwareViewers);
        m_loopTimer.start(*m_scheduledLoopWait);
    });
}

QFuture<bool> TelemetryStore::refresh(bool showActivity)
{
    AnswerOnce<bool> answer;
    if (showActivity) {
        ++m_activityRequests;
        write(StoreField::isRefreshing, m_isRefreshing, true);
    }
    Requests requests{{answer}, showActivity ? 1 : 0};
    if (m_passRunning) {
        if (!m_followUp)
            m_followUp = Requests{};
        m_followUp->answers.append(answer);
        m_followUp->withActivity += requests.withActivity;
    } else {
        startPass(std::move(requests));
    }
    return answer.future();
}

void TelemetryStore::startPass(Requests requests)
{
    m_passRunning = true;
    ++m_tick;
    reloadServersIfNeeded();
    const quint64 pass = ++m_passesStarted;
    if (m_configuredServers.isEmpty()) {
        const QString message = QStringLiteral("No SSH servers configured at %1. Add a server entry to see live "
                                               "telemetry.")
                                    .arg(m_parts.serversPath);
        write(StoreField::snapshot, m_snapshot, AppSnapshot::empty(m_parts.clock));
        if (m_lastError != message)
            write(StoreField::lastError, m_lastError, std::optional(message));
        m_publishedPass = pass;
        publishCollected(m_snapshot);
        finishPass(requests, true);
        return;
    }
    chain(m_parts.collect(m_configuredServers))
        .then(this,
              [this, pass, requests](const AppSnapshot& collected) {
                  const bool fresh = pass > m_publishedPass;
                  if (fresh) {
                      m_publishedPass = pass;
                      write(StoreField::snapshot, m_snapshot,
                            AlertAges::carried(m_snapshot, LossCurves::carried(m_snapshot, collected)));
                      if (m_lastError)
                          write(StoreField::lastError, m_lastError, std::optional<QString>());
                      publishCollected(m_snapshot);
                  }
                  recordPassIngestion();
                  finishPass(requests, fresh);
              })
        .onCanceled(this, [this, requests] {
            recordPassIngestion();
            finishPass(requests, false);
        });
}

// The steps that follow every stored snapshot, in one piece of main-thread work.
void TelemetryStore::publishCollected(const AppSnapshot& snapshot)
{
    const bool selectionHolds = m_selectedRunID
        && std::ranges::find(snapshot.runs, *m_selectedRunID, &TrainingRun::id) != snapshot.runs.end();
    if (!selectionHolds)
        write(StoreField::selectedRunID, m_selectedRunID, firstRunID(snapshot));
    recordUserRunPassports(snapshot);
    settleInferenceControlInFlight();
    // A user's notifications and the copy kept on disk hold what the user's view holds, never another account.
    const AppSnapshot seen
        = m_viewerRole == ViewerRole::admin ? snapshot : m_userView.snapshot(snapshot, monitorUsername());
    if (m_mode == TelemetryMode::ssh) {
        m_labDanthNotifier.publish(seen.labEvents, m_viewerRole, monitorUsername(), m_userNotificationRules);
        m_userRunNotices.observe(monitorUsername(), m_userView.snapshot(snapshot, monitorUsername()),
                                 m_detectors.watchedRuns());
        m_detectors.observe(snapshot, m_configuredServers);
    }
    m_snapshotHistory.record(historySource(*this, snapshot));
    m_snapshotCache.writeIfDue(seen);
}

// Merged with the whole snapshot, not the user's view; saved in the background after every merge.
void TelemetryStore::recordUserRunPassports(const AppSnapshot& snapshot)
{
    auto merged = RunPassports::merge(m_runPassportRecords, snapshot, monitorUsername(), m_configuredServers);
    if (!merged)
        return;
    write(StoreField::runPassportRecords, m_runPassportRecords, std::move(*merged));
    m_runPassportSaver.save(m_runPassportRecords);
}

void TelemetryStore::finishPass(const Requests& requests, bool published)
{
    m_passRunning = false;
    for (const AnswerOnce<bool>& answer : requests.answers)
        answer.answer(published);
    if (requests.withActivity > 0) {
        m_activityRequests -= requests.withActivity;
        if (m_activityRequests == 0)
            write(StoreField::isRefreshing, m_isRefreshing, false);
    }
    if (m_followUp)
        startPass(*std::exchange(m_followUp, std::nullopt));
}

// Reads the server list file at most once per interval; an unreadable file keeps the list.
void TelemetryStore::reloadServersIfNeeded()
{
    const std::chrono::milliseconds now = m_parts.monotonic();
    if (m_lastConfigReload && now - *m_lastConfigReload < serverListReadInterval)
        return;
    m_lastConfigReload = now;
    const auto loaded = ConfigLoader::load(m_parts.serversPath);
    if (loaded && *loaded != m_configuredServers)
        write(StoreField::configuredServers, m_configuredServers, *loaded);
}

void TelemetryStore::setSelectedRunID(const std::optional<QUuid>& id)
{
    write(StoreField::selectedRunID, m_selectedRunID, id);
}

void TelemetryStore::setUserNotificationRules(const UserNotificationRules& rules)
{
    write(StoreField::userNotificationRules, m_userNotificationRules, rules);
    if (!NotificationRulesSettings::save(m_preferences, rules))
        log.warning() << "notification rules are kept for this session only: the preferences file is not writable";
}

void TelemetryStore::setMode(TelemetryMode mode)
{
    write(StoreField::mode, m_mode, mode);
    m_preferences.setValue(QLatin1StringView(PreferenceKey::telemetryMode), rawValue(mode));
    refresh(true);
}

void TelemetryStore::setViewerRole(ViewerRole role)
{
    write(StoreField::viewerRole, m_viewerRole, role);
    if (role != ViewerRole::user && !m_parts.adminRoleHoldsForTests)
        setViewerRole(ViewerRole::user);
}

void TelemetryStore::hardwareViewerShown()
{
    ++m_liveHardwareViewers;
}

void TelemetryStore::hardwareViewerHidden()
{
    m_liveHardwareViewers = std::max(m_liveHardwareViewers - 1, 0);
}

void TelemetryStore::setError(const QString& text)
{
    write(StoreField::lastError, m_lastError, std::optional(text));
}

void TelemetryStore::setActionError(const std::optional<QString>& text)
{
    if (m_lastError != text)
        write(StoreField::lastError, m_lastError, text);
}

std::expected<void, QString> TelemetryStore::saveServer(const ServerConfig& server)
{
    auto saved = ConfigLoader::upsert(server, m_parts.serversPath);
    if (!saved) {
        setError(QStringLiteral("Could not save SSH server: ") + saved.error());
        return std::unexpected(saved.error());
    }
    write(StoreField::configuredServers, m_configuredServers, std::move(*saved));
    write(StoreField::lastError, m_lastError, std::optional<QString>());
    return {};
}

// The password belongs to the account (user, host and port), which other entries may share; it goes
// only after the file has dropped the entry, so a failed write leaves the entry able to log in.
std::expected<void, QString> TelemetryStore::deleteServer(const QUuid& id)
{
    const auto entry = std::ranges::find(m_configuredServers, id, &ServerConfig::id);
    const std::optional<ServerConfig> removed
        = entry == m_configuredServers.end() ? std::nullopt : std::optional(*entry);
    auto saved = ConfigLoader::remove(id, m_parts.serversPath);
    if (!saved) {
        setError(QStringLiteral("Could not delete SSH server: ") + saved.error());
        return std::unexpected(saved.error());
    }
    write(StoreField::configuredServers, m_configuredServers, std::move(*saved));
    write(StoreField::lastError, m_lastError, std::optional<QString>());
    if (removed) {
        const QString account = KeychainPasswordStore::account(*removed);
        const bool shared = std::ranges::any_of(m_configuredServers, [&](const ServerConfig& other) {
            return KeychainPasswordStore::account(other) == account;
        });
        if (!shared) {
            for (const auto item : {KeychainPasswordStore::Item::ssh, KeychainPasswordStore::Item::sudo}) {
                chain(m_passwords.deletePasswordAsync(*removed, item)).then(this, [](const PasswordChange& change) {
                    if (!change)
                        log.warning() << "the deleted server's password stays:" << description(change.error());
                });
            }
        }
    }
    return {};
}

QFuture<PasswordChange> TelemetryStore::savePassword(const QString& password, const ServerConfig& server)
{
    return chain(m_passwords.savePasswordAsync(password, server)).then(this, [this](const PasswordChange& change) {
        if (!change)
            setError(QStringLiteral("Could not save SSH password: ") + description(change.error()));
        return change;
    });
}

QFuture<PasswordChange> TelemetryStore::deletePassword(const ServerConfig& server)
{
    return chain(m_passwords.deletePasswordAsync(server)).then(this, [this](const PasswordChange& change) {
        if (!change)
            setError(QStringLiteral("Could not delete SSH password: ") + description(change.error()));
        return change;
    });
}

QFuture<PasswordRead> TelemetryStore::savedPassword(const ServerConfig& server) const
{
    return m_passwords.passwordAsync(server);
}

QFuture<std::expected<ServerConfig, QString>> TelemetryStore::saveServerKeepingPasswords(const ServerConfig& server)
{
    using Saved = std::expected<ServerConfig, QString>;
    const auto moveSecret = [this](const std::optional<QString>& secret, const ServerConfig& record,
                                   KeychainPasswordStore::Item item) -> QFuture<PasswordChange> {
        if (!secret || secret->isEmpty())
            return readyFuture(PasswordChange());
        return m_passwords.savePasswordAsync(*secret, record, item);
    };
    const auto refused = [this](const PasswordChange& change) {
        const QString line = QStringLiteral("Could not save SSH password: ") + description(change.error());
        setError(line);
        return Saved(std::unexpected(line));
    };
    return chain(moveSecret(server.password, server, KeychainPasswordStore::Item::ssh))
        .then(this,
              [=, this](const PasswordChange& ssh) -> QFuture<Saved> {
                  if (!ssh)
                      return readyFuture(refused(ssh));
                  return chain(moveSecret(server.sudoPassword, server, KeychainPasswordStore::Item::sudo))
                      .then(this, [=, this](const PasswordChange& sudo) -> Saved {
                          if (!sudo)
                              return refused(sudo);
                          ServerConfig record = server;
                          record.password.reset();
                          record.sudoPassword.reset();
                          const auto written = saveServer(record);
                          if (!written)
                              return std::unexpected(*m_lastError);
                          return record;
                      });
              })
        .unwrap();
}

std::optional<ServerConfig> TelemetryStore::activeServer() const
{
    const auto enabled = std::ranges::find(m_configuredServers, true, &ServerConfig::isEnabled);
    if (enabled != m_configuredServers.end())
        return *enabled;
    return m_configuredServers.isEmpty() ? std::nullopt : std::optional(m_configuredServers.first());
}

QString TelemetryStore::monitorUsername() const
{
    const std::optional<ServerConfig> server = activeServer();
    const QString user = server ? TextRules::trimmed(server->user).toString() : QString();
    return user.isEmpty() ? m_parts.localUserName : user;
}

bool TelemetryStore::isAdminUsername(const QString& name) const
{
    const QString normalized = TextRules::trimmed(name).toString().toLower();
    if (normalized == u"root")
        return true;
    const QString administrator = TextRules::trimmed(m_parts.administratorLogin).toString().toLower();
    return !administrator.isEmpty() && normalized == administrator;
}

bool TelemetryStore::isSuperuser() const
{
    return m_viewerRole == ViewerRole::admin && isAdminUsername(monitorUsername());
}

AppSnapshot TelemetryStore::visibleSnapshot() const
{
    if (m_viewerRole == ViewerRole::admin)
        return m_snapshot;
    return m_userView.snapshot(m_snapshot, monitorUsername());
}

QList<AppSnapshot> TelemetryStore::visibleSnapshotHistory() const
{
    if (m_viewerRole == ViewerRole::admin)
        return m_snapshotHistory.samples();
    return m_userView.history(m_snapshotHistory, m_snapshot, monitorUsername());
}

} // namespace kestrov
