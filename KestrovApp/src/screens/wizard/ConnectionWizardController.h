#pragma once

#include "screens/wizard/ConnectionWizardServices.h"
#include "screens/wizard/WizardDefaults.h"
#include "screens/wizard/WizardPane.h"
#include "wizard/WizardCheck.h"
#include "wizard/WizardConnectDraft.h"
#include "wizard/WizardStateMachine.h"

#include <QList>
#include <QObject>

#include <array>
#include <chrono>
#include <functional>
#include <optional>

namespace kestrov {

// The first-run wizard's whole state and every move between its steps, on the main thread, for views that only
// bind to it: the connection form, the verification run (password saved, four ordered checks, record saved), the
// theme pick and tour flags and the staged launch. Every change emits changed().
//
// Results of the world come back through its services and land here with .then(this, ...): a result of an
// earlier run than the current one is dropped, and nothing lands once the controller is gone.
class ConnectionWizardController : public QObject {
    Q_OBJECT

public:
    struct LaunchStage {
        QString line;
        double progress;
        std::chrono::milliseconds dwell;
    };
    static const std::array<LaunchStage, 4>& launchStages();

    ConnectionWizardController(ConnectionWizardServices services,
                               WizardDefaults defaults,
                               std::function<void()> onReachedDone,
                               std::function<void()> onFinished,
                               QObject* parent = nullptr);
    // A run still under way ends without a record.
    ~ConnectionWizardController() override;

    // The form a new wizard starts with; the key is the first of ~/.ssh/id_rsa and ~/.ssh/id_ed25519 that exists
    // under `home`, written with its "~".
    static WizardConnectDraft defaultDraft(const WizardDefaults& defaults, const QString& home);
    static QString defaultKeyPath(const QString& home);
    static QString stoppedEarlyNote(WizardCheckID check);

    const WizardStateMachine& machine() const { return m_machine; }
    const WizardConnectDraft& draft() const { return m_draft; }
    const QList<WizardCheck>& checks() const { return m_checks; }
    WizardCheckStatus status(WizardCheckID check) const;
    bool isVerifying() const { return m_isVerifying; }
    const std::optional<QString>& verifyStoppedEarlyNote() const { return m_stoppedEarlyNote; }
    // The store's line when the verified record could not be written into the server list.
    const std::optional<QString>& saveError() const { return m_saveError; }
    const std::optional<ServerConfig>& savedServer() const { return m_savedServer; }
    bool studentThemeStepShown() const { return m_themeStepShown; }
    bool isLaunching() const { return m_isLaunching; }
    double launchProgress() const { return m_launchProgress; }
    const QString& launchStage() const { return m_launchStage; }
    // The "reduceMotion" preference as it was when the launch started; its animations follow this copy.
    bool launchReduceMotion() const { return m_launchReduceMotion; }
    bool tourStepShown() const { return m_tourStepShown; }

    // The step view to show: the launch first, whatever the step; after done the tour before the theme pick.
    WizardPane shownStep() const;
    WizardRailState railState(WizardStep step) const;
    // Retry is offered after a failed run, on the verify step.
    bool canRetry() const;

    // Replaces the form; the machine's form flag follows it.
    void setDraft(const WizardConnectDraft& draft);
    // Welcome's "Get Started".
    void getStarted();
    // The form's "Back".
    void goBack();
    // The form's "Continue" (moves on only with a valid form) and verify's "Retry": a whole new run with a record
    // of a new id. Nothing starts while a run is under way.
    void startVerification();
    // Back to the form with every check pending; not while a run is under way.
    void editConnection();
    // The done step's "Continue".
    void showThemeStep();
    // The theme step's "Launch OrivDanth": the staged launch, once per wizard.
    void startLaunch(bool reduceMotion);
    // The tour's "Open dashboard".
    void finish();

    // The record the form describes, with a new id.
    ServerConfig buildServerConfig() const;
    // The server being set up, as texts name it: the saved record's name, else the one the form describes.
    QString serverName() const;
    // How many GPUs that server reported so far; none before its first report.
    std::optional<qint64> reportedGPUs() const;

signals:
    void changed();

private:
    void resetChecks();
    void setStatus(WizardCheckID check, const WizardCheckStatus& status);
    void runCheck(quint64 run, int index, const ServerConfig& server);
    void forgetRunPassword(const ServerConfig& server);
    void stopEarly(WizardCheckID check, const ServerConfig& server);
    void finishRun(const ServerConfig& server, bool lastPassed);
    void runLaunchStage(int index, const std::optional<ServerConfig>& server);

    ConnectionWizardServices m_services;
    WizardDefaults m_defaults;
    std::function<void()> m_onReachedDone;
    std::function<void()> m_onFinished;

    WizardStateMachine m_machine;
    WizardConnectDraft m_draft;
    QList<WizardCheck> m_checks;
    bool m_isVerifying = false;
    quint64 m_run = 0;
    std::optional<ServerConfig> m_runServer; // the record of the latest run
    std::optional<QString> m_stoppedEarlyNote;
    std::optional<QString> m_saveError;
    std::optional<ServerConfig> m_savedServer;
    bool m_themeStepShown = false;
    bool m_launchStarted = false;
    bool m_isLaunching = false;
    bool m_launchReduceMotion = false;
    double m_launchProgress = 0;
    QString m_launchStage;
    bool m_tourStepShown = false;
};

} // namespace kestrov
