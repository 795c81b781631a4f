#include "ScreenCaptures.h"

#include "AdminCaptures.h"
#include "AlertCaptures.h"
#include "CapturePages.h"
#include "CaptureStage.h"
#include "CopilotCaptures.h"
#include "InferenceCaptures.h"
#include "JobCaptures.h"
#include "LabCopilotCaptures.h"
#include "LabStoryCaptures.h"
#include "NetworkCaptures.h"
#include "OlderViewCaptures.h"
#include "PeopleCaptures.h"
#include "ProcessCaptures.h"
#include "RunCaptures.h"
#include "TerminalScreenCaptures.h"
#include "TerminalViewCaptures.h"
#include "WizardCaptures.h"
#include "design/surfaces/ODBackground.h"
#include "sample/SampleData.h"
#include "screens/admin/ODSettingsModule.h"
#include "screens/dashboard/ODDashboardScreen.h"
#include "screens/hardware/ODGPUDetailSheet.h"
#include "screens/hardware/ODHardwareScreen.h"
#include "screens/processes/ODProcessDetailSheet.h"
#include "screens/processes/ODProcessesScreen.h"
#include "secrets/InMemorySecretStore.h"
#include "shell/ODContentSwitch.h"
#include "shell/ODShellView.h"
#include "shell/popover/MenuBarStatusView.h"
#include "shell/popover/MenuLivePlotPanel.h"
#include "shell/popover/MenuPopoverViews.h"
#include "stage/RedesignSections.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace kestrov {

namespace {

QList<ScreenCapture> sections()
{
    QList<ScreenCapture> captures;
    for (const AppSection section : RedesignSections::visible()) {
        captures.append({QStringLiteral("section-") + AppSections::key(section), [section](CaptureStage& stage) {
                             stage.window().shell()->navigate(section);
                             return &stage.window();
                         }});
    }
    return captures;
}

// The hardware screen over the whole demo lab as collected, with a third server that reports no GPU.
QWidget* hardwareWithSensors(CaptureStage& stage)
{
    auto* screen = new ODHardwareScreen({stage.store(), stage.preferences(), [](AppSection) {}});
    screen->setClock([] { return CaptureStage::moment(); });
    ODStageContext lab{stage.store().snapshot(), {}};
    ServerSummary idle = lab.snapshot.servers.value(0);
    idle.id = QUuid::createUuidV5(idle.id, QStringLiteral("cpu-only"));
    idle.name = QStringLiteral("cpu-lab-c");
    idle.gpus.clear();
    lab.snapshot.servers.append(idle);
    return onOwnBackdrop(stage, screen, lab);
}

// The whole settings screen with the keyring refusing every call (its line in red under the key field) and the
// `claude` tool found down a path longer than its row, which keeps the path's end.
QWidget* settingsKeyringRefused(CaptureStage& stage)
{
    static QTemporaryDir tools;
    const QString claude = tools.filePath(
        QStringLiteral("home/maximiliana.vandenberghe-oyelaran/.local/share/claude-code/versions/1.0.62/bin/claude"));
    QDir().mkpath(QFileInfo(claude).path());
    QFile file(claude);
    if (file.open(QIODevice::WriteOnly))
        file.close();
    file.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    auto refusing = std::make_shared<InMemorySecretStore>();
    refusing->setFailure(SecretStoreError::accessDenied);
    auto* screen = new ODSettingsModule(
        {stage.store(), stage.preferences(), [](AppSection) {}, {}, {nullptr, std::move(refusing)}});
    screen->setClaudeCandidates([claude] { return QStringList{claude}; });
    return onOwnBackdrop(stage, screen, {stage.store().visibleSnapshot(), {}});
}

QList<ScreenCapture> windowStates()
{
    return {
        {QStringLiteral("window-first-run"), [](CaptureStage& stage) { return &stage.windowWithoutServers(); }},
        // Servers configured, none has reported yet: the dashboard's empty state.
        {QStringLiteral("window-dashboard-no-summaries"),
         [](CaptureStage& stage) {
             auto* screen = new ODDashboardScreen({stage.store(), stage.preferences(), [](AppSection) {}});
             ODStageContext waiting;
             waiting.snapshot.timestamp = CaptureStage::moment();
             return onOwnBackdrop(stage, screen, waiting);
         }},
        // A server that refuses every pass, beside two that answer and alone: the dashboard's heading and the
        // sidebar's card name it offline, and with nothing read no tile gives a server figure.
        {QStringLiteral("window-dashboard-server-offline"),
         [](CaptureStage& stage) { return &stage.windowWithDeadServer(false); }},
        {QStringLiteral("window-dashboard-nothing-read"),
         [](CaptureStage& stage) { return &stage.windowWithDeadServer(true); }},
        {QStringLiteral("window-hardware-with-sensors"), hardwareWithSensors},
        {QStringLiteral("window-hardware-no-summaries"),
         [](CaptureStage& stage) {
             auto* screen = new ODHardwareScreen({stage.store(), stage.preferences(), [](AppSection) {}});
             return onOwnBackdrop(stage, screen, {});
         }},
        // The whole dashboard, both rows of cards included, in a window tall enough to hold it.
        {QStringLiteral("window-dashboard-full"),
         [](CaptureStage& stage) {
             stage.window().resize(stage.window().width(), 1240);
             return &stage.window();
         }},
        // A lab whose servers report no GPU, no run, no event and no network data: every card's empty state.
        {QStringLiteral("window-dashboard-quiet-lab"),
         [](CaptureStage& stage) {
             static std::unique_ptr<ODBackground> page;
             page = std::make_unique<ODBackground>(stage.preferences());
             page->setClock([] { return CaptureStage::moment(); });
             page->resize(stage.window().width(), 1000);
             auto* column = new QVBoxLayout(page.get());
             column->setContentsMargins(24, 24, 24, 24);
             auto* screen = new ODDashboardScreen({stage.store(), stage.preferences(), [](AppSection) {}});
             ODStageContext quiet;
             quiet.snapshot.timestamp = CaptureStage::moment();
             ServerSummary server;
             server.id = QUuid::createUuidV5(QUuid(), QStringLiteral("gpu-lab-c"));
             server.name = QStringLiteral("gpu-lab-c");
             server.state = ServerConnectionState::degraded;
             quiet.snapshot.servers = {server};
             screen->setStageContext(quiet);
             column->addWidget(screen);
             column->addStretch(1);
             return static_cast<QWidget*>(page.get());
         }},
        // The whole demo lab as an administrator sees it: every run, event and socket, the throughput charted.
        {QStringLiteral("window-dashboard-whole-lab"),
         [](CaptureStage& stage) {
             static std::unique_ptr<ODBackground> page;
             page = std::make_unique<ODBackground>(stage.preferences());
             page->setClock([] { return CaptureStage::moment(); });
             page->resize(stage.window().width(), 800);
             auto* column = new QVBoxLayout(page.get());
             column->setContentsMargins(24, 24, 24, 24);
             auto* screen = new ODDashboardScreen({stage.store(), stage.preferences(), [](AppSection) {}});
             ODStageContext lab;
             for (qint64 tick = 0; tick < 40; ++tick)
                 lab.history.append(SampleData::snapshot(tick, [] { return CaptureStage::moment(); }));
             lab.snapshot = lab.history.last();
             screen->setStageContext(lab);
             column->addWidget(screen);
             column->addStretch(1);
             return static_cast<QWidget*>(page.get());
         }},
        {QStringLiteral("window-settings-keyring-refused"), settingsKeyringRefused},
        {QStringLiteral("window-copilot-open"),
         [](CaptureStage& stage) {
             stage.window().shell()->setCopilotOpen(true);
             return &stage.window();
         }},
    };
}

// A desktop whose own colours are light or dark: the interface keeps its own either way.
QPalette desktopPalette(bool dark)
{
    QPalette palette(dark ? QColor(45, 45, 45) : QColor(240, 240, 240), dark ? QColor(20, 20, 20) : Qt::white);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, dark ? Qt::white : Qt::black);
    return palette;
}

// The sidebar with its counts and the chosen row, on both kinds of desktop, and with long names.
QList<ScreenCapture> sidebar()
{
    QList<ScreenCapture> captures;
    for (const bool dark : {false, true}) {
        const QString name
            = dark ? QStringLiteral("sidebar-badges-dark-desktop") : QStringLiteral("sidebar-badges-light-desktop");
        captures.append({name, [dark](CaptureStage& stage) {
                             QApplication::setPalette(desktopPalette(dark));
                             stage.window().shell()->navigate(AppSection::connectionMap);
                             return &stage.window();
                         }});
    }
    captures.append({QStringLiteral("sidebar-long-names"), [](CaptureStage& stage) {
                         MainWindow& window = stage.windowWithLongNames();
                         window.shell()->navigate(AppSection::alerts);
                         return &window;
                     }});
    return captures;
}

// The tray's popover over the demo lab, a busy lab (a triage banner, long names) and a lab without servers, on
// each of its live panel's tabs.
QList<ScreenCapture> popover()
{
    using Lab = CaptureStage::PopoverLab;
    const std::pair<QString, Lab> labs[] = {{QStringLiteral("demo"), Lab::demo},
                                            {QStringLiteral("busy"), Lab::busy},
                                            {QStringLiteral("empty"), Lab::empty}};
    QList<ScreenCapture> captures;
    for (const auto& [labName, lab] : labs) {
        for (const MenuLivePanelMode mode : MenuLivePanelModes::all()) {
            const QString name = QStringLiteral("popover-") + labName + u'-' + MenuLivePanelModes::rawValue(mode);
            captures.append({name, [lab, mode](CaptureStage& stage) {
                                 PopoverWindow& window = stage.popover(lab);
                                 window.popUp();
                                 auto* status = qobject_cast<MenuBarStatusView*>(window.content());
                                 qobject_cast<MenuPopoverViews*>(status->content())->livePanel()->setSelectedMode(mode);
                                 return static_cast<QWidget*>(&window);
                             }});
        }
    }
    return captures;
}

// Sheets: one entry each, built over the stage's store and window, as the sheets are added.
QList<ScreenCapture> sheets()
{
    QList<ScreenCapture> captures;
    for (const ODDashKPIKind kind : ODDashKPIKinds::all) {
        captures.append({QStringLiteral("sheet-kpi-") + ODDashKPIKinds::key(kind), [kind](CaptureStage& stage) {
                             stage.window().show();
                             auto* dashboard
                                 = qobject_cast<ODDashboardScreen*>(stage.window().shell()->contentSwitch()->screen());
                             dashboard->setClock([] { return CaptureStage::moment(); });
                             dashboard->openKPI(kind);
                             dashboard->sheet()->backdrop()->setClock([] { return CaptureStage::moment(); });
                             return static_cast<QWidget*>(dashboard->sheet());
                         }});
    }
    // The first GPU of the demo lab's first server, over the window's history.
    captures.append({QStringLiteral("sheet-gpu"), [](CaptureStage& stage) {
                         stage.window().show();
                         stage.window().shell()->navigate(AppSection::hardware);
                         auto* hardware
                             = qobject_cast<ODHardwareScreen*>(stage.window().shell()->contentSwitch()->screen());
                         const ServerSummary server = stage.store().snapshot().servers.value(0);
                         hardware->openGPU(server.id, server.gpus.value(0).index);
                         return unrolled(hardware->gpuSheet());
                     }});
    // The process of the viewer's table holding the most GPU memory, or its first.
    captures.append({QStringLiteral("sheet-process"), [](CaptureStage& stage) {
                         stage.window().show();
                         stage.window().shell()->navigate(AppSection::processes);
                         auto* processes
                             = qobject_cast<ODProcessesScreen*>(stage.window().shell()->contentSwitch()->screen());
                         processes->setClock([] { return CaptureStage::moment(); });
                         const QList<ProcessStat> shown = processes->shownPage().rows;
                         const auto most = std::ranges::max_element(
                             shown, {}, [](const ProcessStat& p) { return p.gpuMemoryMB.value_or(-1); });
                         processes->openDetail(most == shown.end() ? QString() : most->id());
                         if (!processes->detailSheet())
                             return static_cast<QWidget*>(&stage.window());
                         return unrolled(processes->detailSheet());
                     }});
    return captures;
}

} // namespace

QList<ScreenCapture> screenCaptures()
{
    return sections() + windowStates() + sidebar() + popover() + sheets() + olderViewCaptures() + processCaptures()
        + sheetStateCaptures() + jobCaptures() + runCaptures() + networkCaptures() + wizardCaptures()
        + agentSettingsCaptures() + forecastCaptures() + chartImageCaptures() + terminalViewCaptures() + usageCaptures()
        + copilotCaptures() + inferenceCaptures() + serverAdminCaptures() + sessionCaptures() + studentCaptures()
        + servicesPanelCaptures() + serviceSheetCaptures() + controlCaptures() + labStoryCaptures() + alertCaptures()
        + terminalScreenCaptures() + labCopilotCaptures();
}

} // namespace kestrov
