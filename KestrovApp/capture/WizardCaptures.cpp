#include "WizardCaptures.h"

#include "CaptureStage.h"
#include "design/surfaces/ODBackground.h"
#include "screens/wizard/ConnectionWizardController.h"
#include "screens/wizard/ODConnectionWizardView.h"
#include "screens/wizard/agent/AgentWizardFigures.h"
#include "screens/wizard/agent/AgentWizardNumberField.h"
#include "screens/wizard/agent/AgentWizardView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace kestrov {

namespace {

// The connection wizard's world for the pictures: the password saves, the reachability check passes, the SSH
// check fails unless `allPass` and every other check passes, each at once; nothing leaves the machine.
ConnectionWizardServices pictureWizardServices(bool allPass)
{
    ConnectionWizardServices services;
    services.savePassword
        = [](const QString&, const ServerConfig&) { return QtFuture::makeReadyFuture(PasswordChange()); };
    services.runCheck = [allPass](WizardCheckID check, const ServerConfig& server) {
        if (allPass && check == WizardCheckID::sshAuth)
            return QtFuture::makeReadyFuture(WizardVerifyRunner::sshAuthStatus(
                server,
                SSHConnectionTestResult{server.name, server.host, QStringLiteral("/usr/bin/nvidia-smi"),
                                        QStringLiteral("SSH works and nvidia-smi is available.")}));
        switch (check) {
        case WizardCheckID::reachable:
            return QtFuture::makeReadyFuture(WizardVerifyRunner::reachabilityStatus(server.host, server.port, true));
        case WizardCheckID::sshAuth:
            return QtFuture::makeReadyFuture(WizardCheckStatus::failed(
                QStringLiteral("SSH authentication failed: SSH exited with code 255: ") + server.destination()
                + QStringLiteral(": Permission denied (publickey,password).")));
        case WizardCheckID::agentHealth:
        case WizardCheckID::agentCapabilities:
            break;
        }
        return QtFuture::makeReadyFuture(WizardCheckStatus::passed(QStringLiteral("ok")));
    };
    services.saveServer = [](const ServerConfig&) { return std::expected<void, QString>(); };
    services.refresh = [] { return QtFuture::makeReadyFuture(); };
    services.warmQueue = [](const ServerConfig&) { return QtFuture::makeReadyFuture(); };
    return services;
}

// The wizard alone on a backdrop of its own, `size` large, after `drive` has walked it to the state pictured.
QWidget* wizardPage(CaptureStage& stage,
                    QSize size,
                    const std::function<void(ConnectionWizardController&)>& drive,
                    bool allPass = false)
{
    static std::unique_ptr<ODBackground> page;
    page = std::make_unique<ODBackground>(stage.preferences());
    page->setClock([] { return CaptureStage::moment(); });
    page->resize(size);
    auto* column = new QVBoxLayout(page.get());
    column->setContentsMargins(0, 0, 0, 0);
    auto* wizard = new ConnectionWizardController(pictureWizardServices(allPass), WizardDefaults::deployment(), {}, {});
    WizardConnectDraft draft = wizard->draft();
    draft.keyPath = QStringLiteral("~/.ssh/id_ed25519");
    wizard->setDraft(draft);
    column->addWidget(new ODConnectionWizardView(wizard, stage.preferences(), ODConnectionWizardView::wholeView));
    drive(*wizard);
    // The checks' answers land through the event loop.
    for (int turn = 0; turn < 100 && wizard->isVerifying(); ++turn)
        QApplication::processEvents();
    return page.get();
}

// The form filled in as a new user would.
// The launch runs on real timers; the picture waits while `running` holds, 5 s at the most.
void runLaunchWhile(const std::function<bool()>& running)
{
    QElapsedTimer clock;
    clock.start();
    while (running() && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void typeConnection(ConnectionWizardController& wizard)
{
    wizard.getStarted();
    WizardConnectDraft draft = wizard.draft();
    draft.username = QStringLiteral("ana.marin");
    draft.password = QStringLiteral("not-a-real-password");
    wizard.setDraft(draft);
}

// Verified: every check passed and the record saved.
void verifyAll(ConnectionWizardController& wizard)
{
    typeConnection(wizard);
    wizard.startVerification();
    for (int turn = 0; turn < 100 && wizard.isVerifying(); ++turn)
        QApplication::processEvents();
}

// The wizard's room in a window filling a screen of `screen`: less a title bar and a desktop panel.
QSize fitPageSize(QSize screen)
{
    return screen - QSize(0, 64);
}

// The form with every field filled but a port out of range.
void typeBadPort(ConnectionWizardController& wizard)
{
    typeConnection(wizard);
    WizardConnectDraft draft = wizard.draft();
    draft.portText = QStringLiteral("0");
    wizard.setDraft(draft);
}

void reachTour(ConnectionWizardController& wizard)
{
    verifyAll(wizard);
    wizard.showThemeStep();
    wizard.startLaunch(true);
    runLaunchWhile([&] { return !wizard.tourStepShown(); });
}

// The agent settings sheet over the main window, opened on `settings`; `act` edits it before the picture.
QWidget* agentSheet(CaptureStage& stage,
                    const AgentWizardSettings& settings,
                    const std::function<void(AgentWizardView&)>& act = {})
{
    static QPointer<AgentWizardView> sheet;
    delete sheet;
    sheet = new AgentWizardView(
        stage.store().activeServer() ? stage.store().activeServer()->name : QString(), settings, [] {},
        [](const AgentWizardSettings&) {}, &stage.window());
    sheet->show();
    if (act)
        act(*sheet);
    QCoreApplication::processEvents();
    return sheet;
}

} // namespace

QList<ScreenCapture> wizardCaptures()
{
    return {
        {QStringLiteral("wizard-welcome"),
         [](CaptureStage& stage) {
             return wizardPage(stage, {1200, 900}, [](ConnectionWizardController&) {});
         }},
        // The form as it opens: no user and no password yet, and a host cleared by hand.
        {QStringLiteral("wizard-connect-errors"),
         [](CaptureStage& stage) {
             return wizardPage(stage, {1200, 1100}, [](ConnectionWizardController& wizard) {
                 wizard.getStarted();
                 WizardConnectDraft draft = wizard.draft();
                 draft.host = QStringLiteral("  ");
                 draft.portText = QStringLiteral("22a");
                 wizard.setDraft(draft);
             });
         }},
        {QStringLiteral("wizard-verify-stopped"),
         [](CaptureStage& stage) {
             return wizardPage(stage, {1200, 900}, [](ConnectionWizardController& wizard) {
                 typeConnection(wizard);
                 wizard.startVerification();
             });
         }},
        {QStringLiteral("wizard-done"),
         [](CaptureStage& stage) {
             return wizardPage(stage, {1200, 900}, verifyAll, true);
         }},
        {QStringLiteral("wizard-theme"),
         [](CaptureStage& stage) {
             return wizardPage(
                 stage, {1200, 1000},
                 [](ConnectionWizardController& wizard) {
                     verifyAll(wizard);
                     wizard.showThemeStep();
                 },
                 true);
         }},
        // The launch as its second stage ends.
        {QStringLiteral("wizard-launch"),
         [](CaptureStage& stage) {
             return wizardPage(
                 stage, {1200, 900},
                 [](ConnectionWizardController& wizard) {
                     verifyAll(wizard);
                     wizard.showThemeStep();
                     wizard.startLaunch(true);
                     runLaunchWhile([&] { return wizard.launchProgress() < 0.55; });
                 },
                 true);
         }},
        {QStringLiteral("wizard-tour"),
         [](CaptureStage& stage) {
             return wizardPage(
                 stage, {1200, 1000},
                 [](ConnectionWizardController& wizard) {
                     verifyAll(wizard);
                     wizard.showThemeStep();
                     wizard.startLaunch(true);
                     runLaunchWhile([&] { return !wizard.tourStepShown(); });
                 },
                 true);
         }},
        // The tallest steps in the window as it opens on common laptop screens: the screen less a title bar and a
        // desktop panel. Everything shows without scrolling.
        {QStringLiteral("wizard-fit-connect-1440x900"),
         [](CaptureStage& stage) {
             return wizardPage(stage, fitPageSize({1440, 900}), typeBadPort);
         }},
        {QStringLiteral("wizard-fit-connect-1280x800"),
         [](CaptureStage& stage) {
             return wizardPage(stage, fitPageSize({1280, 800}), typeBadPort);
         }},
        {QStringLiteral("wizard-fit-tour-1440x900"),
         [](CaptureStage& stage) {
             return wizardPage(stage, fitPageSize({1440, 900}), reachTour, true);
         }},
        {QStringLiteral("wizard-fit-tour-1280x800"),
         [](CaptureStage& stage) {
             return wizardPage(stage, fitPageSize({1280, 800}), reachTour, true);
         }},
        // Below 980 the steps run in a strip above the form.
        {QStringLiteral("wizard-compact"),
         [](CaptureStage& stage) {
             return wizardPage(stage, {720, 1100}, [](ConnectionWizardController& wizard) { typeConnection(wizard); });
         }},
    };
}

QList<ScreenCapture> agentSettingsCaptures()
{
    return {
        {QStringLiteral("sheet-agent-settings"),
         [](CaptureStage& stage) { return agentSheet(stage, AgentWizardFigures::defaults()); }},
        // Nothing chosen and a port out of range: the review's messages and the dimmed summary days.
        {QStringLiteral("sheet-agent-settings-invalid"),
         [](CaptureStage& stage) {
             return agentSheet(stage, {AgentCapability(), 8765, 300, 14}, [](AgentWizardView& sheet) {
                 sheet.portField()->edit()->setText(QStringLiteral("70000"));
                 emit sheet.portField()->edit()->editingFinished();
                 QCoreApplication::processEvents();
                 QScrollBar* scroll = sheet.findChild<QScrollArea*>()->verticalScrollBar();
                 scroll->setValue(scroll->maximum());
             });
         }},
    };
}

} // namespace kestrov
