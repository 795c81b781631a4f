#pragma once

#include "collector/RemoteTelemetryCollector.h"
#include "concurrent/AnswerOnce.h"
#include "detectors/LabEventDetectors.h"
#include "events/LabDanthEvent.h"
#include "model/AppSnapshot.h"
#include "model/InferenceControlResult.h"
#include "secrets/KeychainPasswordStore.h"
#include "servers/ServerConfig.h"
#include "store/EventBus.h"
#include "store/EventNotifier.h"
#include "store/InferenceInFlight.h"
#include "store/LabDanthNotifier.h"
#include "store/MonotonicClock.h"
#include "store/RunPassportSaver.h"
#include "store/SnapshotCache.h"
#include "store/SnapshotHistory.h"
#include "store/StoreField.h"
#include "store/TelemetryMode.h"
#include "store/UserNotificationRules.h"
#include "store/UserRunNotices.h"
#include "store/UserRunPassportRecord.h"
#include "store/UserView.h"
#include "store/ViewerRole.h"
#include "story/LabStoryStore.h"
#include "time/Clock.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QUuid>

#include <chrono>
#include <expected>
#include <functional>
#include <optional>

namespace kestrov {

class Preferences;

// What the store is built from. Every part has the program's own default; tests replace them.
struct TelemetryStoreParts {
    // One collection pass over the configured servers; its future always finishes with a snapshot.
    // The program's collector over /usr/bin/ssh and the desktop's passwords when absent.
    std::function<QFuture<AppSnapshot>(const QList<ServerConfig>&)> collect;
    // The collector of the process-termination actions, whose runner also carries the inference
    // commands; the program's collector over /usr/bin/ssh when absent (and then also the one that
    // collects, unless `collect` is given). Given without an ingestion hook, it gets the store's.
    std::optional<RemoteTelemetryCollector> collector;
    // How long an inference action that was sent stays in flight at most.
    std::chrono::milliseconds inferenceWatchdog{150000};
    // Tests only: lets a write of the admin role hold, to reach the administrator paths of the actions.
    bool adminRoleHoldsForTests = false;
    // The SSH passwords; the program's one store when absent.
    std::optional<KeychainPasswordStore> passwords;
    QString serversPath; // the server list file; ConfigLoader::defaultURL() when empty
    QString snapshotCachePath; // the snapshot cache; SnapshotDiskStore::defaultURL() when empty
    QString labStoryPath; // the lab story's chapter file; LabStoryStore::defaultFilePath() when empty
    Clock clock = systemClock();
    MonotonicClock monotonic = steadyClock();
    // The login of the account running the program, for servers that name no user.
    QString localUserName;
    // The lab administrator's login on the servers, besides root; none when empty.
    QString administratorLogin;
    // The lab-event bus's second and third subscribers (the mailer with the event's run and server,
    // then the story generator); nothing when absent.
    std::function<void(const LabDanthEvent&, const std::optional<TrainingRun>&, const std::optional<ServerConfig>&)>
        mailer;
    std::function<void(const LabDanthEvent&)> storyGenerator;
};

// The application's one model, on the main thread: the current snapshot and its history, the server
// list, the user's notification rules, mode and role, and the refresh loop that collects from the
// servers. Every published field emits aboutToChange, while the old value is still readable, and
// changed around each write, also of an equal value.
class TelemetryStore : public QObject {
    Q_OBJECT

public:
    // The saved SSH passwords, as the store reads them (the terminal reads its session's password here).
    const KeychainPasswordStore& passwords() const { return m_passwords; }
    static constexpr qsizetype historyLimit = SnapshotHistory::limit;
    static constexpr std::chrono::milliseconds normalPeriod{2000};
    static constexpr std::chrono::milliseconds liveHardwarePeriod{750};
    static constexpr std::chrono::milliseconds serverListReadInterval{2000};

    TelemetryStore(Preferences& preferences,
                   DesktopNotifier& notifier,
                   TelemetryStoreParts parts,
                   QObject* parent = nullptr);

    // Starts the refresh loop once; later calls do nothing.
    void start();

    // One refresh. While a refresh runs, further requests share one follow-up refresh that starts
    // when it ends. The future tells whether this request's collection was published; a result older
    // than one already published is dropped.
    QFuture<bool> refresh(bool showActivity);

    // How long the loop waits after a refresh that took `elapsed`: the period less the time taken.
    static std::chrono::milliseconds loopWait(std::chrono::milliseconds elapsed, int liveHardwareViewers);
    // The wait the loop chose after its latest refresh; none before the first.
    std::optional<std::chrono::milliseconds> scheduledLoopWait() const { return m_scheduledLoopWait; }

    const AppSnapshot& snapshot() const { return m_snapshot; }
    // One light sample per published snapshot, oldest first, at most historyLimit.
    const QList<AppSnapshot>& snapshotHistory() const { return m_snapshotHistory.samples(); }
    const QList<ServerConfig>& configuredServers() const { return m_configuredServers; }
    const std::optional<QUuid>& selectedRunID() const { return m_selectedRunID; }
    bool isRefreshing() const { return m_isRefreshing; }
    const std::optional<QString>& lastError() const { return m_lastError; }
    const UserNotificationRules& userNotificationRules() const { return m_userNotificationRules; }
    TelemetryMode mode() const { return m_mode; }
    ViewerRole viewerRole() const { return m_viewerRole; }
    int liveHardwareViewers() const { return m_liveHardwareViewers; }
    qint64 tick() const { return m_tick; }
    // The monitored user's run passports, newest first.
    const QList<UserRunPassportRecord>& runPassportRecords() const { return m_runPassportRecords; }
    EventBus& eventBus() { return m_eventBus; }
    // The story generator's chapters; loading starts with the store.
    LabStoryStore& labStoryStore() { return m_labStoryStore; }
    // The hook the store's collector tells the size of each decoded agent export through. Callable
    // from any thread: each call reaches the ingestion tracker later on the main thread, and nothing
    // once the store is gone.
    IngestionHook ingestionHook();

    void setSelectedRunID(const std::optional<QUuid>& id);
    // Saved to the preferences at once.
    void setUserNotificationRules(const UserNotificationRules& rules);
    // Saved to the preferences, then a refresh with activity shown.
    void setMode(TelemetryMode mode);
    // The role stays user whatever is written: the app always works for the monitored user.
    void setViewerRole(ViewerRole role);
    // A hardware screen became visible or hidden; while one is, the loop refreshes faster.
    void hardwareViewerShown();
    void hardwareViewerHidden();

    // Writes the server into the list file (replacing the entry with its id, else appended).
    std::expected<void, QString> saveServer(const ServerConfig& server);
    // Removes the entry from the list file; its SSH and sudo passwords go only once the file no longer
    // holds the entry and no other entry shares the passwords' account.
    std::expected<void, QString> deleteServer(const QUuid& id);
    QFuture<PasswordChange> savePassword(const QString& password, const ServerConfig& server);
    QFuture<PasswordChange> deletePassword(const ServerConfig& server);
    // The SSH password saved for the server's account, none when there is none.
    QFuture<PasswordRead> savedPassword(const ServerConfig& server) const;
    // Saves the record without a password in the clear: a non-empty SSH or sudo password of the record goes to
    // the secret store under the record's account first, and the record is written without it. When the secret
    // store refuses, nothing is written. Answers with the record as written, or with the line lastError shows.
    QFuture<std::expected<ServerConfig, QString>> saveServerKeepingPasswords(const ServerConfig& server);

    // The first enabled server, else the first one, else none.
    std::optional<ServerConfig> activeServer() const;
    // The active server's user, else the local account's login.
    QString monitorUsername() const;
    bool isAdminUsername(const QString& name) const;
    // Never true while the role is pinned to user.
    bool isSuperuser() const;

    // Process termination for the processes screen. The requester's rights come from the store's own
    // state on every call, never from the caller: a superuser's request, else one for the monitored
    // user's own processes. An eligibility is absent when no configured server has the row's name.
    std::optional<RemoteProcessTerminationEligibility> processTerminationEligibility(const ProcessStat& process) const;
    std::optional<RemoteProcessTerminationEligibility>
    ownProcessTerminationEligibility(const ProcessStat& process) const;
    // The result always arrives; a refusal or failure also becomes lastError, a sent signal clears it
    // and is followed by one refresh, which has ended when the result arrives.
    QFuture<RemoteProcessTerminationResult> terminateProcess(const ProcessStat& process, RemoteProcessSignal signal);
    QFuture<RemoteProcessTerminationResult> terminateOwnProcess(const ProcessStat& process, RemoteProcessSignal signal);

    // Inference control of a server's model manager, for administrators only. A sent command marks the
    // server in flight until a snapshot shows the manager in the expected state, the command fails or
    // the watchdog ends the wait; a sent command's result arrives after the refresh that follows it.
    QFuture<InferenceControlResult> startVLLM(const ServerConfig& server);
    QFuture<InferenceControlResult> stopVLLM(const ServerConfig& server);
    // Without a profile the manager chooses ("auto").
    QFuture<InferenceControlResult> selectModel(std::optional<qint64> profile, const ServerConfig& server);
    const QSet<QString>& inferenceControlInFlight() const { return m_inference.names(); }

    // The snapshot and the history as the monitored user may see them (as they are for an admin). They
    // are scoped once per new snapshot, sample or user, so a screen may read them on every pass.
    AppSnapshot visibleSnapshot() const;
    QList<AppSnapshot> visibleSnapshotHistory() const;
    // How many snapshots and samples the user's view has scoped so far.
    quint64 userViewScopings() const { return m_userView.scopings(); }

signals:
    void aboutToChange(kestrov::StoreField field);
    void changed(kestrov::StoreField field);

private:
    struct Requests {
        QList<AnswerOnce<bool>> answers;
        int withActivity = 0;
    };

    template <typename T>
    void write(StoreField field, T& slot, T value)
    {
        emit aboutToChange(field);
        slot = std::move(value);
        emit changed(field);
    }

    void wireEventBus();
    void runLoopTurn();
    void startPass(Requests requests);
    void finishPass(const Requests& requests, bool published);
    void publishCollected(const AppSnapshot& snapshot);
    void recordPassIngestion();
    void reloadServersIfNeeded();
    void recordUserRunPassports(const AppSnapshot& snapshot);
    void setError(const QString& text);
    // The actions' way to report: the line is written only when it differs from the one shown.
    void setActionError(const std::optional<QString>& text);
    QFuture<RemoteProcessTerminationResult> requestTermination(const ProcessStat& process,
                                                               RemoteProcessSignal signal,
                                                               bool requesterIsAdmin,
                                                               const std::optional<QString>& requesterUsername);
    QFuture<InferenceControlResult>
    runInferenceControl(const ServerConfig& server,
                        bool expectRunning,
                        const std::function<QString(const QString& path, const QString& python)>& build);
    void scheduleInferenceWatchdog(const QString& name, quint64 token);
    void clearInferenceControl(const QString& name, quint64 token);
    void settleInferenceControlInFlight();

    Preferences& m_preferences;
    TelemetryStoreParts m_parts;
    KeychainPasswordStore m_passwords;

    QList<UserRunPassportRecord> m_runPassportRecords;
    RunPassportSaver m_runPassportSaver;
    SnapshotCache m_snapshotCache;
    AppSnapshot m_snapshot;
    SnapshotHistory m_snapshotHistory;
    mutable UserView m_userView;
    UserRunNotices m_userRunNotices;
    QList<ServerConfig> m_configuredServers;
    std::optional<QUuid> m_selectedRunID;
    bool m_isRefreshing = false;
    std::optional<QString> m_lastError;
    UserNotificationRules m_userNotificationRules;
    TelemetryMode m_mode = TelemetryMode::ssh;
    ViewerRole m_viewerRole = ViewerRole::user;
    int m_liveHardwareViewers = 0;
    InferenceInFlight m_inference;

    LabDanthNotifier m_labDanthNotifier;
    EventBus m_eventBus;
    EventNotifier m_eventNotifier;
    LabStoryStore m_labStoryStore;
    LabEventDetectors m_detectors;

    bool m_loopStarted = false;
    QTimer m_loopTimer;
    std::optional<std::chrono::milliseconds> m_scheduledLoopWait;
    std::optional<std::chrono::milliseconds> m_lastConfigReload;
    qint64 m_tick = 0;
    // Refreshes never overlap: one pass at a time, the requests made meanwhile wait as one follow-up.
    bool m_passRunning = false;
    std::optional<Requests> m_followUp;
    int m_activityRequests = 0;
    quint64 m_passesStarted = 0;
    quint64 m_publishedPass = 0;
    // The export bodies a running pass read, by server: counted once the pass's snapshot is published, so that
    // a milestone they reach is told with the state they brought.
    QList<std::pair<QString, qint64>> m_passIngestion;
};

} // namespace kestrov
