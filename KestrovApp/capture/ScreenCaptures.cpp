#include "ScreenCaptures.h"

#include "CaptureServices.h"
#include "CaptureStage.h"
#include "CopilotCaptures.h"
#include "LabCopilotCaptures.h"
#include "TerminalScreenCaptures.h"
#include "concurrent/ReadyFuture.h"
#include "config/GatewayConfig.h"
#include "design/controls/ODField.h"
#include "design/controls/ODSegments.h"
#include "design/controls/ODStepper.h"
#include "design/surfaces/ODBackground.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "design/tokens/SystemPalette.h"
#include "fairshare/FairShareLedger.h"
#include "fairshare/LedgerFile.h"
#include "insight/FSInsightModel.h"
#include "mail/EmailRenderer.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "registry/ServiceRegistry.h"
#include "sample/SampleData.h"
#include "screens/admin/ODServerDetailSheet.h"
#include "screens/admin/ODServerEditSheet.h"
#include "screens/admin/ODServersModule.h"
#include "screens/admin/ODSettingsModule.h"
#include "screens/alerts/ODAlertDetailSheet.h"
#include "screens/alerts/ODAlertsScreen.h"
#include "screens/dashboard/ODDashKPIDetailSheet.h"
#include "screens/dashboard/ODDashboardScreen.h"
#include "screens/forecast/ForecastView.h"
#include "screens/hardware/ODGPUDetailSheet.h"
#include "screens/hardware/ODHardwareScreen.h"
#include "screens/inference/ODAIDanthModule.h"
#include "screens/inference/ODServiceDetailSheet.h"
#include "screens/inference/ServiceProbePasses.h"
#include "screens/inference/controls/ODControlButton.h"
#include "screens/inference/controls/ODControlsModule.h"
#include "screens/inference/controls/ODVLLMCard.h"
#include "screens/jobs/ODJobLogSheet.h"
#include "screens/jobs/ODJobSubmitWizard.h"
#include "screens/jobs/ODJobsScreen.h"
#include "screens/legacy/UnknownPortsDisclosure.h"
#include "screens/legacy/logreader/LogReaderWindow.h"
#include "screens/legacy/logreader/SeverityBar.h"
#include "screens/legacy/services/ServiceRowView.h"
#include "screens/legacy/services/ServiceToastView.h"
#include "screens/network/ODNMInterfacesCard.h"
#include "screens/network/ODNMLiveWireCard.h"
#include "screens/network/ODNMMapCanvas.h"
#include "screens/network/ODNMSSHHistogramCard.h"
#include "screens/network/ODNetworkScreen.h"
#include "screens/processes/ODProcessDetailSheet.h"
#include "screens/processes/ODProcessesScreen.h"
#include "screens/runs/ODRunDetailSheet.h"
#include "screens/runs/ODRunsScreen.h"
#include "screens/sessions/ODSessionsScreen.h"
#include "screens/sessions/figures/SessionsFigures.h"
#include "screens/sessions/sheet/ODSourceDetailSheet.h"
#include "screens/story/ODLabStoryScreen.h"
#include "screens/students/StudentsOverviewScreen.h"
#include "screens/students/cards/AutoNudgeCard.h"
#include "screens/students/cards/FairShareLeaderboard.h"
#include "screens/students/cards/OrivStyledButton.h"
#include "screens/students/cards/StudentRosterCard.h"
#include "screens/usage/ODPhotoCache.h"
#include "screens/usage/ODStudentDirectory.h"
#include "screens/usage/ODUsageScreen.h"
#include "screens/usage/ODUsageStudentDetailSheet.h"
#include "screens/wizard/ConnectionWizardController.h"
#include "screens/wizard/ODConnectionWizardView.h"
#include "screens/wizard/agent/AgentWizardFigures.h"
#include "screens/wizard/agent/AgentWizardNumberField.h"
#include "screens/wizard/agent/AgentWizardView.h"
#include "secrets/InMemorySecretStore.h"
#include "servers/ConfigLoader.h"
#include "shell/ODContentSwitch.h"
#include "shell/ODShellView.h"
#include "shell/popover/MenuBarStatusView.h"
#include "shell/popover/MenuLivePlotPanel.h"
#include "shell/popover/MenuPopoverViews.h"
#include "stage/RedesignSections.h"
#include "store/SnapshotTrimming.h"
#include "story/LabStoryChapter.h"
#include "story/LabStoryStore.h"
#include "terminal/TerminalFindBar.h"
#include "terminal/TerminalView.h"
#include "views/SectionPanel.h"
#include "views/WebPagePreview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QPromise>
#include <QScrollArea>
#include <QScrollBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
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

// A screen alone on a backdrop of its own, handed `context`: the stage's store keeps handing the window its demo
// snapshot, so states the demo lab never shows are photographed this way. The page is as wide as the window and
// grows taller where the screen needs it, as the stage would let it scroll.
QWidget* onOwnBackdrop(CaptureStage& stage, ODScreen* screen, const ODStageContext& context)
{
    static std::unique_ptr<ODBackground> page;
    page = std::make_unique<ODBackground>(stage.preferences());
    page->setClock([] { return CaptureStage::moment(); });
    page->resize(stage.window().size());
    auto* column = new QVBoxLayout(page.get());
    column->setContentsMargins(24, 24, 24, 24);
    screen->setStageContext(context);
    column->addWidget(screen);
    const int width = page->width();
    const int needed = column->hasHeightForWidth() ? column->totalHeightForWidth(width) : 0;
    page->resize(width, std::max(page->height(), needed));
    return page.get();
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

// A detail sheet as tall as its content, so the picture shows the cards below the fold too.
QWidget* unrolled(ODDetailSheet* sheet)
{
    sheet->backdrop()->setClock([] { return CaptureStage::moment(); });
    QWidget* content = sheet->scrollArea()->widget();
    const int width = sheet->scrollArea()->viewport()->width();
    const int wanted = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    const int hidden = wanted - sheet->scrollArea()->viewport()->height();
    if (hidden > 0)
        sheet->resize(sheet->width(), sheet->height() + hidden);
    return sheet;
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

// A window of its own on the canvas colour for the older shared views, which no screen shows yet; the main window
// owns it.
QWidget& viewsWindow(CaptureStage& stage, QSize size)
{
    auto* window = new QWidget(&stage.window(), Qt::Window);
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, ODColor::canvas);
    window->setPalette(palette);
    window->resize(size);
    return *window;
}

QWidget* listBlock(const QStringList& rows)
{
    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const QString& row : rows) {
        auto* label = new QLabel(row);
        label->setTextFormat(Qt::PlainText);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ODColor::textSecondary);
        label->setPalette(palette);
        layout->addWidget(label);
    }
    return block;
}

// Two cards side by side that line up, a card as tall as its content, and long titles.
QWidget* showSectionPanels(CaptureStage& stage)
{
    QWidget& window = viewsWindow(stage, {960, 520});
    auto* grid = new QGridLayout(&window);
    grid->setContentsMargins(40, 30, 40, 40);
    grid->setSpacing(28);
    grid->addWidget(
        new SectionPanel(QStringLiteral("Students"), QStringLiteral("Who used the lab this week"), true,
                         listBlock({QStringLiteral("alice  ·  3 jobs  ·  41 GB"),
                                    QStringLiteral("bob  ·  1 job  ·  12 GB"), QStringLiteral("carol  ·  idle")})),
        0, 0);
    grid->addWidget(new SectionPanel(QStringLiteral("GPU availability forecast"),
                                     QStringLiteral("Free GPUs over the next hours"), true,
                                     listBlock({QStringLiteral("Now: 5 of 16 free")})),
                    0, 1);
    grid->addWidget(
        new SectionPanel(QStringLiteral("a very long section title that cannot fit on one line of this card"),
                         QStringLiteral("A subtitle that runs over more than two lines is cut after the "
                                        "second one, with an ellipsis at its end, so that the header keeps "
                                        "its height whatever the text says about the section below it"),
                         false, listBlock({QStringLiteral("Content as tall as it needs")})),
        1, 0, Qt::AlignTop);
    grid->addWidget(new SectionPanel(QStringLiteral("Queue"), QStringLiteral("Pending jobs"), false,
                                     listBlock({QStringLiteral("none")})),
                    1, 1, Qt::AlignTop);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return &window;
}

// The students overview's cards: a roster card per user of the demo lab (and a user with every figure and a long
// last login), a leaderboard over a ledger with two uneven users, and the nudge card before and after "Confirm".
QWidget* showStudentCards(CaptureStage& stage)
{
    static QTemporaryDir folder;
    static std::unique_ptr<FairShareLedger> ledger;
    const auto users = [](const QList<std::pair<QString, double>>& holders) {
        AppSnapshot snapshot;
        ServerSummary server;
        server.name = QStringLiteral("gpu-lab-a");
        GPUStat gpu;
        gpu.powerDrawW = 1200;
        server.gpus = {gpu};
        snapshot.servers = {server};
        UsageSummary summary;
        for (const auto& [name, gigabytes] : holders) {
            StudentUsage row;
            row.username = name;
            row.gpuMemoryGB = gigabytes;
            summary.students.append(row);
        }
        snapshot.usageSummaries = {summary};
        return snapshot;
    };
    ledger = std::make_unique<FairShareLedger>(folder.filePath(QStringLiteral("fairshare-ledger.json")),
                                               [] { return CaptureStage::moment(); });
    ledger->resetLedger();
    ledger->ingest(users({{QStringLiteral("nerith"), 48},
                          {QStringLiteral("kolbe"), 12},
                          {QStringLiteral("maximiliana.vandenberghe-oyelaran"), 2}}));

    QWidget& window = viewsWindow(stage, {1080, 860});
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(32, 28, 32, 28);
    column->setSpacing(10);
    QList<FSUserAggregate> roster = FSInsightModel(stage.store().snapshot()).users;
    FSUserAggregate busy;
    busy.username = QStringLiteral("maximiliana.vandenberghe-oyelaran");
    busy.processCount = 3;
    busy.trainingProcessCount = 2;
    busy.cpuPercent = 412.5;
    busy.memoryGB = 48.25;
    busy.gpuMemoryGB = 71.5;
    busy.lastLogin = QStringLiteral("maximiliana pts/3 10.0.0.5 Sun Mar  1 09:12 - still logged in");
    roster.append(busy);
    for (const FSUserAggregate& user : roster)
        column->addWidget(new StudentRosterCard(StudentCardFigures::roster(user)));
    column->addSpacing(14);
    column->addWidget(new FairShareLeaderboard(ledger.get(), [] { return CaptureStage::moment().addSecs(7200); }));
    column->addSpacing(14);
    auto* nudges = new QHBoxLayout;
    nudges->setSpacing(16);
    auto* proposing = new AutoNudgeCard(ledger.get(), *ledger->pendingNudge());
    auto* noted = new AutoNudgeCard(ledger.get(), *ledger->pendingNudge());
    noted->confirmButton()->click();
    nudges->addWidget(proposing, 1, Qt::AlignTop);
    nudges->addWidget(noted, 1, Qt::AlignTop);
    column->addLayout(nudges);
    column->addStretch(1);
    // The noted card is taller than the proposing one; the window takes what the column needs at its width.
    window.resize(window.width(), std::max(window.height(), column->totalHeightForWidth(window.width())));
    return &window;
}

// The students overview over a store, its ledger in a folder of its own: `credits` snapshots of three users of
// uneven GPU memory are credited first (a nudge follows); `loading` holds the ledger's read back for a while.
QWidget* studentsOverview(TelemetryStore& store, int credits, bool loading = false)
{
    static std::unique_ptr<QTemporaryDir> folder;
    static std::unique_ptr<StudentsOverviewView> view;
    view.reset();
    folder = std::make_unique<QTemporaryDir>();
    const QString path = folder->filePath(QStringLiteral("fairshare-ledger.json"));
    if (credits > 0) {
        FairShareLedger ledger(path, [] { return CaptureStage::moment().addSecs(-5400); });
        AppSnapshot snapshot;
        ServerSummary server;
        server.name = QStringLiteral("gpu-lab-a");
        GPUStat gpu;
        gpu.powerDrawW = 2400;
        server.gpus = {gpu};
        snapshot.servers = {server};
        UsageSummary summary;
        for (const auto& [name, gigabytes] :
             {std::pair{QStringLiteral("nerith"), 60.0}, std::pair{QStringLiteral("kolbe"), 14.0},
              std::pair{QStringLiteral("maximiliana.vandenberghe-oyelaran"), 3.0}}) {
            StudentUsage row;
            row.username = name;
            row.gpuMemoryGB = gigabytes;
            summary.students.append(row);
        }
        snapshot.usageSummaries = {summary};
        for (int i = 0; i < credits; ++i)
            ledger.ingest(snapshot);
        ledger.lastSave().waitForFinished();
    }
    StudentsOverviewServices services;
    services.ledgerPath = path;
    services.clock = [] { return CaptureStage::moment(); };
    if (loading) {
        services.read = [](const QString& file) {
            QThread::sleep(3);
            return LedgerFile::read(file);
        };
    }
    view = std::make_unique<StudentsOverviewView>(store, services);
    view->resize(1080, 1200);
    view->show();
    QElapsedTimer waited;
    waited.start();
    while (!loading && !view->ledger() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    return view.get();
}

// Answers every request of a preview with `result`, or never when there is none.
WebPageWebView::Fetch fixedFetch(std::optional<HttpResult> result)
{
    auto pending = std::make_shared<QPromise<HttpResult>>();
    return [result, pending](const HttpRequest&) {
        if (!result) {
            pending->start();
            return pending->future();
        }
        QPromise<HttpResult> promise;
        promise.start();
        promise.addResult(*result);
        promise.finish();
        return promise.future();
    };
}

HttpResult pageAnswer(const QByteArray& body)
{
    return HttpResponse{.status = 200, .headers = {{"Content-Type", "text/html"}}, .body = body};
}

// The preview in each of its states, side by side.
QWidget* showWebPagePreviews(CaptureStage& stage)
{
    QWidget& window = viewsWindow(stage, {1140, 620});
    auto* grid = new QGridLayout(&window);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setSpacing(20);
    const QByteArray page = "<h1>JupyterHub</h1><p>Sign in with your lab account to reach your notebooks.</p>"
                            "<ul><li>Lab servers: gpu1, gpu2</li><li>Help: lab-admins</li></ul>";
    const std::pair<QString, std::optional<HttpResult>> previews[] = {
        {QStringLiteral("203.0.113.9"), std::nullopt},
        {QStringLiteral("203.0.113.10:8000"), pageAnswer(page)},
        {QStringLiteral("[2001:db8::7]"), pageAnswer({})},
        {QStringLiteral("198.51.100.23"),
         std::unexpected(HttpTransportError::network(QStringLiteral("Connection refused")))},
        {QStringLiteral("gpu-node.lab.example"), std::nullopt},
        {QStringLiteral("192.0.2.44"), std::unexpected(HttpTransportError::timedOut())},
    };
    int index = 0;
    for (const auto& [ip, answer] : previews) {
        // The fetch is scripted and sends nothing, so the documentation addresses may pass.
        auto* preview = new WebPagePreview(ip, false, fixedFetch(answer), [](QStringView) { return true; });
        preview->setMinimumSize(340, 260);
        grid->addWidget(preview, index / 3, index % 3);
        ++index;
    }
    return &window;
}

// Listening ports of a busy lab server: long commands, a multi-line probe, a user "0" and a bare port.
QList<DiscoveredService> unknownPorts()
{
    const auto port = [](qint64 number, const QString& proc, std::optional<QString> command,
                         std::optional<QString> user, std::optional<QString> probe) {
        return DiscoveredService{number, proc, number * 3, std::nullopt, command, user, probe};
    };
    return {
        port(8000, QStringLiteral("python3"),
             QStringLiteral("python3 -m vllm.entrypoints.openai.api_server --model /scratch/models/"
                            "Qwen2.5-72B-Instruct-AWQ --tensor-parallel-size 4 --port 8000"),
             QStringLiteral("nerith"), QStringLiteral("HTTP 200")),
        port(6006, QStringLiteral("tensorboard"), std::nullopt, QStringLiteral("0"),
             QStringLiteral("HTTP/1.1 200 OK\nServer: TensorBoard/2.16\nContent-Type: text/html")),
        port(8888, QStringLiteral("jupyter-lab"), QStringLiteral("jupyter-lab --no-browser --port 8888"),
             QStringLiteral("kolbe"), std::nullopt),
        port(41234, {}, std::nullopt, std::nullopt, std::nullopt),
        port(11434, QStringLiteral("ollama"), QStringLiteral("ollama serve"), QStringLiteral("ollama"), std::nullopt),
    };
}

// The unknown-ports list before a run, during one, with labels of every confidence, and after a failed run that
// kept the earlier labels. Its classifier is scripted; nothing is sent.
QWidget* showUnknownPorts(CaptureStage& stage)
{
    QWidget& window = viewsWindow(stage, {1040, 560});
    auto* grid = new QGridLayout(&window);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(32);
    grid->setVerticalSpacing(24);
    using Outcome = PortClassifierClient::Outcome;
    using Classification = PortClassifierClient::Classification;
    const auto answering = [](Outcome outcome) -> UnknownPortsDisclosure::Classify {
        return [outcome](const QList<DiscoveredService>&) {
            QPromise<Outcome> promise;
            promise.start();
            promise.addResult(outcome);
            promise.finish();
            return promise.future();
        };
    };
    const PortClassifierClient::Classifications labels{
        {8000,
         Classification{8000, "inference", "vLLM OpenAI-compatible server for Qwen2.5-72B-Instruct-AWQ", "HIGH",
                        "vllm.entrypoints.openai.api_server in the command line"}},
        {6006, Classification{6006, "dashboard", "TensorBoard", "Medium", "Server header names TensorBoard"}},
        {8888, Classification{8888, "notebook", "JupyterLab", "low", "jupyter-lab with --no-browser"}},
        {41234, Classification{41234, "unknown", "Unidentified listener", "maybe", "no process, no banner"}},
    };
    auto* fresh = new UnknownPortsDisclosure(unknownPorts(), answering(Outcome(labels)));
    auto pending = std::make_shared<QPromise<Outcome>>();
    auto* running = new UnknownPortsDisclosure(unknownPorts(), [pending](const QList<DiscoveredService>&) {
        pending->start();
        return pending->future();
    });
    running->runClassification();
    auto* labelled = new UnknownPortsDisclosure(unknownPorts(), answering(Outcome(labels)), true, labels);
    const PortClassifierClient::ClassifyError failure{PortClassifierClient::ClassifyError::Kind::aiOutputUnparseable,
                                                      {},
                                                      0,
                                                      {},
                                                      {},
                                                      QStringLiteral("the model answered in prose instead of JSON, "
                                                                     "twice, and the preview was cut"),
                                                      QStringLiteral("Sure! Port 8000 looks like")};
    auto* failed = new UnknownPortsDisclosure(unknownPorts(), answering(std::unexpected(failure)), true, labels);
    failed->runClassification();
    grid->addWidget(fresh, 0, 0, Qt::AlignTop);
    grid->addWidget(running, 0, 1, Qt::AlignTop);
    grid->addWidget(labelled, 1, 0, Qt::AlignTop);
    grid->addWidget(failed, 1, 1, Qt::AlignTop);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    return &window;
}

// The older shared views, which no screen shows yet.
QList<ScreenCapture> olderViews()
{
    return {
        {QStringLiteral("views-section-panels"), showSectionPanels},
        {QStringLiteral("views-web-page-preview-states"), showWebPagePreviews},
        {QStringLiteral("legacy-unknown-ports"), showUnknownPorts},
    };
}

// The processes table with more rows than a page, owners and names of every length, and each state of the kill
// column: in flight, sent, rejected, refused with its reason, and no configured server. Requests are answered here,
// never sent to the demo lab.
ODStageContext busyProcessTable()
{
    const QStringList owners{QStringLiteral("nerith"), QStringLiteral("kolbe"), QStringLiteral("root"),
                             QStringLiteral("maximiliana.vandenberghe-oyelaran")};
    const QList<ProcessKind> kinds = allCases<ProcessKind>();
    ODStageContext context;
    context.snapshot.timestamp = CaptureStage::moment();
    for (int i = 0; i < 27; ++i) {
        ProcessStat p;
        p.serverName = i == 6 ? QStringLiteral("gpu-lab-retired") : QStringLiteral("gpu-lab-a");
        p.pid = 41000 + i * 37;
        p.parentPID = 1;
        p.owner = owners[i % owners.size()];
        p.state = QStringLiteral("R");
        p.kind = kinds[i % kinds.size()];
        p.cpuPercent = i == 0 ? 1250 : 97.0 - i * 3.6;
        p.memoryPercent = i * 1.7;
        p.residentMemoryKB = 1048576 + i * 4096;
        if (i % 3 == 0)
            p.gpuMemoryMB = 2048.0 * (i + 1);
        p.elapsed = i % 2 == 0 ? QStringLiteral("3-04:12:09") : QStringLiteral("12:09");
        p.executable = i == 3 ? QStringLiteral("torch-distributed-elastic-agent-launcher") : QStringLiteral("python3");
        p.command = i == 3
            ? QStringLiteral("   /opt/conda/envs/llm/bin/python -m torch.distributed.run --nproc_per_node 8 "
                             "train.py --config configs/llama-70b-long-context.yaml --resume")
            : QStringLiteral("python3 train.py --epochs 40 --lr 3e-4");
        p.capturedAt = CaptureStage::moment();
        context.snapshot.processes.append(p);
    }
    return context;
}

// The sheets' sparse and long states: a GPU with a long model name, none of the optional readings, one sample of
// history and no process holding GPU memory; a process with a long command whose request is in flight, and one
// whose request was refused.
QList<ScreenCapture> sheetStates()
{
    QList<ScreenCapture> captures;
    captures.append({QStringLiteral("sheet-gpu-sparse"), [](CaptureStage& stage) {
                         ServerSummary server;
                         server.name = QStringLiteral("gpu-lab-with-a-rather-long-host-name.cs.example.edu");
                         GPUStat gpu;
                         gpu.index = 7;
                         gpu.name = QStringLiteral(
                             "NVIDIA H100 80GB HBM3 Engineering Sample Rev B, PCIe, passive cooling, firmware "
                             "96.00.5E.00.01, lab asset KST-0042-EXPERIMENTAL");
                         gpu.utilizationPercent = 3;
                         gpu.memoryTotalMB = 81559;
                         gpu.temperatureC = 34;
                         gpu.powerDrawW = 61;
                         server.gpus = {gpu};
                         AppSnapshot only;
                         only.servers = {server};
                         auto* sheet = new ODGPUDetailSheet(stage.preferences(), &stage.window());
                         sheet->setInput({server, gpu, busyProcessTable().snapshot.processes, {only}, {server}});
                         sheet->show();
                         return unrolled(sheet);
                     }});
    // A steady GPU: utilisation between 40 and 45 keeps to the middle of its fixed scale, while temperature between
    // 60 and 62 fills its chart; below, every holder of GPU memory on the server, largest first.
    captures.append({QStringLiteral("sheet-gpu-holders"), [](CaptureStage& stage) {
                         ServerSummary server;
                         server.name = QStringLiteral("gpu-lab-a");
                         GPUStat gpu;
                         gpu.name = QStringLiteral("NVIDIA A100-SXM4-80GB");
                         gpu.memoryTotalMB = 81559;
                         gpu.powerLimitW = 700;
                         QList<AppSnapshot> history;
                         for (int i = 0; i < 24; ++i) {
                             gpu.utilizationPercent = 40 + i % 6;
                             gpu.temperatureC = 60 + i % 3;
                             gpu.powerDrawW = 300 + 10 * (i % 5);
                             gpu.memoryUsedMB = 61000;
                             server.gpus = {gpu};
                             history.append(AppSnapshot{});
                             history.last().servers = {server};
                         }
                         auto* sheet = new ODGPUDetailSheet(stage.preferences(), &stage.window());
                         sheet->setInput({server, gpu, busyProcessTable().snapshot.processes, history, {server}});
                         sheet->show();
                         return unrolled(sheet);
                     }});
    const ProcessStat longest = busyProcessTable().snapshot.processes[3];
    captures.append({QStringLiteral("sheet-process-in-flight"), [longest](CaptureStage& stage) {
                         auto* sheet = new ODProcessDetailSheet(stage.preferences(), &stage.window());
                         RemoteProcessTerminationEligibility eligible;
                         eligible.isEligible = true;
                         eligible.message = QStringLiteral("You own this process.");
                         sheet->setInput({longest, eligible, true, std::nullopt, CaptureStage::moment()});
                         sheet->show();
                         return unrolled(sheet);
                     }});
    captures.append({QStringLiteral("sheet-process-refused"), [longest](CaptureStage& stage) {
                         auto* sheet = new ODProcessDetailSheet(stage.preferences(), &stage.window());
                         RemoteProcessTerminationEligibility refused;
                         refused.rejectionReason = RemoteProcessTerminationFailureReason::notProcessOwner;
                         refused.message = QStringLiteral("Only the owner of this process or an administrator may "
                                                          "signal it.");
                         RemoteProcessTerminationResult result;
                         result.failureReason = RemoteProcessTerminationFailureReason::notProcessOwner;
                         result.serverName = longest.serverName;
                         result.pid = longest.pid;
                         result.message = refused.message;
                         ProcessStat process = longest;
                         process.gpuMemoryMB.reset();
                         sheet->setInput({process, refused, false, result, CaptureStage::moment()});
                         sheet->show();
                         return unrolled(sheet);
                     }});
    return captures;
}

QList<ScreenCapture> processes()
{
    const auto page = [](CaptureStage& stage, const ODStageContext& context, bool withRequests) {
        static std::unique_ptr<ODBackground> backdrop;
        static QList<std::shared_ptr<QPromise<RemoteProcessTerminationResult>>> running;
        running.clear();
        // As wide as the main window's stage, as tall as the table.
        stage.window().shell()->navigate(AppSection::processes);
        const int width = stage.window().shell()->contentSwitch()->width();
        backdrop = std::make_unique<ODBackground>(stage.preferences());
        backdrop->setClock([] { return CaptureStage::moment(); });
        auto* column = new QVBoxLayout(backdrop.get());
        column->setContentsMargins(24, 24, 24, 24);
        const auto send = [](const ProcessStat& process, ODTerminationPath) {
            RemoteProcessTerminationResult result;
            result.status = process.pid % 2 == 0 ? RemoteProcessTerminationStatus::sent
                                                 : RemoteProcessTerminationStatus::rejected;
            running.append(std::make_shared<QPromise<RemoteProcessTerminationResult>>());
            running.last()->start();
            if (process.owner != u"kolbe") {
                running.last()->addResult(result);
                running.last()->finish();
            }
            return running.last()->future();
        };
        auto* screen = new ODProcessesScreen({stage.store(), stage.preferences(), [](AppSection) {}}, send);
        screen->setStageContext(context);
        if (withRequests) {
            for (const int row : {1, 3, 4})
                screen->performKill(context.snapshot.processes[row]);
        }
        column->addWidget(screen);
        backdrop->resize(width, std::max(stage.window().height(), column->totalHeightForWidth(width)));
        return static_cast<QWidget*>(backdrop.get());
    };
    return {
        {QStringLiteral("screen-processes-busy"),
         [page](CaptureStage& stage) { return page(stage, busyProcessTable(), true); }},
        {QStringLiteral("screen-processes-no-match"),
         [page](CaptureStage& stage) {
             QWidget* window = page(stage, busyProcessTable(), false);
             auto* shown = window->findChild<ODProcessesScreen*>();
             shown->setFilter(ProcessKind::notebook);
             ODStageContext withoutNotebooks = busyProcessTable();
             withoutNotebooks.snapshot.processes.removeIf(
                 [](const ProcessStat& p) { return p.kind == ProcessKind::notebook; });
             shown->setStageContext(withoutNotebooks);
             return window;
         }},
        {QStringLiteral("screen-processes-none"),
         [page](CaptureStage& stage) {
             ODStageContext empty;
             empty.snapshot.timestamp = CaptureStage::moment();
             return page(stage, empty, false);
         }},
    };
}

// The jobs screen alone on a backdrop as wide as the main window's stage, over the stage's store (the active server
// is gpu-lab-a of nerith) and a runner whose answers `answer` gives; `act` runs once the first fetch has landed.
QWidget* jobsPage(CaptureStage& stage, CaptureRunner::Answer answer, const std::function<void(ODJobsScreen&)>& act = {})
{
    static std::unique_ptr<ODBackground> backdrop;
    static std::shared_ptr<CaptureRunner> runner;
    backdrop.reset();
    runner = std::make_shared<CaptureRunner>(std::move(answer));
    stage.window().shell()->navigate(AppSection::jobs);
    const int width = stage.window().shell()->contentSwitch()->width();
    backdrop = std::make_unique<ODBackground>(stage.preferences());
    backdrop->setClock([] { return CaptureStage::moment(); });
    auto* column = new QVBoxLayout(backdrop.get());
    column->setContentsMargins(24, 24, 24, 24);
    auto* screen = new ODJobsScreen({stage.store(), stage.preferences(), [](AppSection) {}, runner});
    column->addWidget(screen);
    backdrop->resize(width, stage.window().height());
    screen->refresh();
    QCoreApplication::processEvents();
    if (act) {
        act(*screen);
        QCoreApplication::processEvents();
    }
    backdrop->resize(width, std::max(stage.window().height(), column->totalHeightForWidth(width)));
    return backdrop.get();
}

// Every state a row can show: the four job states, GPU counts from none to many, names and users longer than their
// columns, a job id of an array task, markup in a name, own rows with their buttons and one with its cancel under
// way, and the red line of a fetch that failed after the rows came.
QList<SlurmJob> busyQueue()
{
    QList<SlurmJob> jobs = CaptureRunner::demoQueue();
    const auto add = [&jobs](const char* id, const char* user, SlurmJobState state, qint64 gpus, const char* name,
                             const char* elapsed, const char* left) {
        jobs.append({QString::fromLatin1(id), QString::fromLatin1(user), QString::fromUtf8(name), state, gpus,
                     QStringLiteral("kestrov-node"), QString::fromLatin1(elapsed), QString::fromLatin1(left),
                     QStringLiteral("gpu")});
    };
    add("4822", "nerith", SlurmJobState::completing, 1, "checkpoint-convert", "12:01", "0:00");
    add("4823", "maximiliana.vandenberghe-oyelaran", SlurmJobState::running, 1,
        "ablation-study-of-rotary-position-embeddings-with-very-long-context-windows-and-many-seeds", "1-02:03:04",
        "5-21:56:56");
    add("4824_17", "root", SlurmJobState::other, 0, "node-health-check", "0:03", "UNLIMITED");
    add("4825", "nerith", SlurmJobState::pending, 2, "<b>bold</b> & <i>tagged</i> name", "0:00", "10:00:00");
    add("4826", "Nerith", SlurmJobState::pending, 1, "someone-elses-job-with-a-similar-user", "0:00", "1:00:00");
    return jobs;
}

// The log sheet of one of the pictures' own jobs over the main window, its commands answered by `answer`.
QWidget* logSheet(CaptureStage& stage, CaptureRunner::Answer answer)
{
    static QPointer<ODJobLogSheet> sheet;
    static std::shared_ptr<CaptureRunner> runner;
    delete sheet;
    runner = std::make_shared<CaptureRunner>(std::move(answer));
    const SlurmJob job = CaptureRunner::demoQueue().first();
    sheet = new ODJobLogSheet(stage.preferences(), SlurmClient(runner), job,
                              stage.store().activeServer().value_or(ServerConfig{}), &stage.window());
    sheet->show();
    // The pictures' main window is drawn without being shown; the sheet over it must not wait for it to show.
    sheet->log().setPaused(false);
    sheet->start();
    QCoreApplication::processEvents();
    return sheet;
}

// The submit wizard over the main window for the pictures' active server at the stage's moment, sbatch answered by
// `answer`; `fill` works the form.
QWidget*
submitWizard(CaptureStage& stage, CaptureRunner::Answer answer, const std::function<void(ODJobSubmitWizard&)>& fill)
{
    static QPointer<ODJobSubmitWizard> wizard;
    static std::shared_ptr<CaptureRunner> runner;
    delete wizard;
    runner = std::make_shared<CaptureRunner>(std::move(answer));
    wizard = new ODJobSubmitWizard(
        stage.preferences(), SlurmClient(runner), stage.store().activeServer(), stage.store().monitorUsername(),
        [](const QString&) {}, [] { return CaptureStage::moment(); }, &stage.window());
    wizard->show();
    fill(*wizard);
    QCoreApplication::processEvents();
    return wizard;
}

CommandOutput stdoutAt(const QString& path)
{
    return QStringLiteral("JobId=4812 JobName=llama-finetune-lr3e-4\n   StdOut=") + path + u'\n';
}

QList<ScreenCapture> jobs()
{
    return {
        {QStringLiteral("sheet-job-log"),
         [](CaptureStage& stage) {
             return logSheet(stage, [](const QString& command, const std::optional<QString>&) {
                 if (command.startsWith(QStringLiteral("scontrol ")))
                     return readyFuture(stdoutAt(QStringLiteral("/home/nerith/llama-finetune-lr3e-4-4812.out")));
                 QString lines;
                 for (int i = 1; i <= 200; ++i)
                     lines += QStringLiteral("[2026-03-02 14:%1] step %2/20000 loss=%3 lr=3.0e-04 grad_norm=0.8%4 "
                                             "tokens/s=48213 mem=71.2GiB <eval every 500 steps>\n")
                                  .arg(i % 60, 2, 10, QLatin1Char('0'))
                                  .arg(i * 50)
                                  .arg(2.5 - i * 0.005, 0, 'f', 4)
                                  .arg(i % 10);
                 return readyFuture(CommandOutput(lines));
             });
         }},
        {QStringLiteral("sheet-job-log-none"),
         [](CaptureStage& stage) {
             return logSheet(stage, [](const QString&, const std::optional<QString>&) {
                 return readyFuture(stdoutAt(QStringLiteral("/dev/null")));
             });
         }},
        {QStringLiteral("sheet-job-log-error"),
         [](CaptureStage& stage) {
             return logSheet(stage, [](const QString&, const std::optional<QString>&) {
                 return readyFuture(CommandOutput(std::unexpected(RunnerError::ssh(
                     SSHError::nonZeroExit(1, QStringLiteral("slurm_load_jobs error: Invalid job id specified"))))));
             });
         }},
        {QStringLiteral("sheet-job-submit"),
         [](CaptureStage& stage) {
             return submitWizard(
                 stage,
                 [](const QString&, const std::optional<QString>&) {
                     return readyFuture(CommandOutput(std::unexpected(RunnerError::ssh(SSHError::nonZeroExit(
                         1,
                         QStringLiteral("sbatch: error: Batch job submission failed: Requested node configuration "
                                        "is not available\nsbatch: error: gres/gpu: 4 requested, 2 free on "
                                        "partition gpu (another long line to wrap)\n"))))));
                 },
                 [](ODJobSubmitWizard& wizard) {
                     wizard.commandField()->setText(QStringLiteral(
                         "python train.py --epochs 10 --config configs/llama-7b-lora.yaml --output-dir ~/runs/lora"));
                     wizard.gpusStepper()->setValue(4);
                     wizard.hoursStepper()->setValue(24);
                     wizard.submit();
                 });
         }},
        {QStringLiteral("sheet-job-submit-script"),
         [](CaptureStage& stage) {
             return submitWizard(
                 stage,
                 [](const QString&, const std::optional<QString>&) {
                     // Never answered: the sheet shows its submission under way.
                     static QList<std::shared_ptr<QPromise<CommandOutput>>> underWay;
                     underWay.append(std::make_shared<QPromise<CommandOutput>>());
                     underWay.last()->start();
                     return underWay.last()->future();
                 },
                 [](ODJobSubmitWizard& wizard) {
                     wizard.modeSegments()->segments()[1]->click();
                     wizard.nameField()->setText(QStringLiteral("sweep lr 3e-4 <seed 7>"));
                     wizard.scriptField()->setText(QStringLiteral("~/jobs/sweeps/lr-sweep-with-a-rather-long-name.sh"));
                     wizard.directoryField()->setText(QStringLiteral("~/projects/llama-finetune"));
                     wizard.hoursStepper()->setValue(168);
                     wizard.submit();
                 });
         }},
        {QStringLiteral("sheet-job-submitted"),
         [](CaptureStage& stage) {
             return submitWizard(
                 stage,
                 [](const QString&, const std::optional<QString>&) {
                     return readyFuture(CommandOutput(QStringLiteral("Submitted batch job 4827\n")));
                 },
                 [](ODJobSubmitWizard& wizard) {
                     wizard.nameField()->setText(
                         QStringLiteral("llama-finetune-lr3e-4-rotary-ablation-with-a-name-longer-than-its-cell"));
                     wizard.commandField()->setText(QStringLiteral("python train.py"));
                     wizard.gpusStepper()->setValue(2);
                     wizard.submit();
                 });
         }},
        {QStringLiteral("screen-jobs-busy"),
         [](CaptureStage& stage) {
             auto fetches = std::make_shared<int>(0);
             return jobsPage(
                 stage,
                 [fetches](const QString& command, const std::optional<QString>& input) -> QFuture<CommandOutput> {
                     static QList<std::shared_ptr<QPromise<CommandOutput>>> underWay;
                     if (command.startsWith(QStringLiteral("scancel "))) {
                         // Never answered: the row shows its cancel under way.
                         underWay.append(std::make_shared<QPromise<CommandOutput>>());
                         underWay.last()->start();
                         return underWay.last()->future();
                     }
                     if (++*fetches == 1)
                         return readyFuture(CommandOutput(CaptureRunner::queueOutput(input, busyQueue())));
                     return readyFuture(CommandOutput(std::unexpected(RunnerError::ssh(SSHError::nonZeroExit(
                         1,
                         QStringLiteral("squeue: error: slurm_load_jobs error: Unable to contact slurm "
                                        "controller (connect failure)"))))));
                 },
                 [](ODJobsScreen& screen) {
                     screen.cancelJob(busyQueue()[2]);
                     screen.refresh();
                 });
         }},
        {QStringLiteral("screen-jobs-empty"),
         [](CaptureStage& stage) {
             return jobsPage(stage, [](const QString&, const std::optional<QString>&) {
                 return readyFuture(CommandOutput(QString()));
             });
         }},
        {QStringLiteral("screen-jobs-error"),
         [](CaptureStage& stage) {
             return jobsPage(stage, [](const QString&, const std::optional<QString>&) {
                 return readyFuture(CommandOutput(std::unexpected(RunnerError::ssh(
                     SSHError::nonZeroExit(255,
                                           QStringLiteral("ssh: connect to host 192.0.2.42 port 22: Connection "
                                                          "timed out"))))));
             });
         }},
    };
}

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
    column->addWidget(new ODConnectionWizardView(wizard, stage.preferences()));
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

QList<ScreenCapture> wizard()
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

QList<ScreenCapture> agentSettings()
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

// A lab of every kind of run: each status, names longer than their tiles, markup in a name, a training run with a
// single loss ("no metrics yet"), a workload seen once ("gathering util…"), and one name on two servers, each with its
// own utilisation over twelve history samples.
ODStageContext busyRuns()
{
    const QDateTime now = CaptureStage::moment();
    const auto run = [&now](const QString& name, const QString& server, RunStatus status, int minutesAgo) {
        TrainingRun r;
        r.id = QUuid::createUuidV5(QUuid(), server + u'/' + name + QString::number(int(status)));
        r.name = name;
        r.serverName = server;
        r.framework = QStringLiteral("PyTorch");
        r.status = status;
        r.startedAt = now.addSecs(-60 * qint64(minutesAgo));
        r.gpuUtilization = 64;
        r.vramUsedGB = 38.5;
        r.vramTotalGB = 80;
        r.powerDrawW = 287.4;
        r.flopsTFLOPs = 142;
        return r;
    };
    const auto trained = [&](TrainingRun r, int points, double from) {
        r.throughput = 1843.5;
        r.etaSeconds = 3 * 3600 + 20 * 60;
        r.hyperparameters.insert(QStringLiteral("lr"), QStringLiteral("3e-4"));
        for (int i = 0; i < points; ++i) {
            const double loss = from * std::exp(-0.08 * i) + 0.05 * std::sin(i * 0.9);
            r.metrics.append({100 * qint64(i + 1), now.addSecs(-60 * qint64(points - i)), loss});
        }
        r.currentLoss = r.metrics.isEmpty() ? std::nullopt : std::optional(r.metrics.last().loss);
        return r;
    };
    QList<TrainingRun> runs{
        trained(run(QStringLiteral("llama-3-8b-finetune-lr3e-4-warmup2000-cosine-bf16-seed1337-long-context-32k"),
                    QStringLiteral("gpu-lab-a"), RunStatus::running, 95),
                40, 2.6),
        trained(run(QStringLiteral("vit-base-warmup"), QStringLiteral("gpu-lab-b"), RunStatus::warmingUp, 4), 1, 3.1),
        trained(run(QStringLiteral("diffusion-unet-xl"), QStringLiteral("gpu-lab-a"), RunStatus::stalled, 300), 24,
                0.9),
        run(QStringLiteral("vllm-serve-mistral-7b"), QStringLiteral("gpu-lab-a"), RunStatus::running, 1440),
        run(QStringLiteral("vllm-serve-mistral-7b"), QStringLiteral("gpu-lab-b"), RunStatus::running, 600),
        run(QStringLiteral("jupyter-kernel-4412"), QStringLiteral("gpu-lab-b"), RunStatus::queued, 2),
        trained(
            run(QStringLiteral("<b>bold</b> & <i>tagged</i> run"), QStringLiteral("gpu-lab-a"), RunStatus::failed, 200),
            12, 1.4),
        trained(run(QStringLiteral("resnet50-imagenet"), QStringLiteral("gpu-lab-b"), RunStatus::completed, 900), 30,
                2.2),
        run(QStringLiteral("idle-notebook-gpu0"), QStringLiteral("gpu-lab-a"), RunStatus::idle, 2000),
    };
    runs[0].datasetName = QStringLiteral("openwebtext-2b-tokens-deduplicated-and-filtered-for-quality");
    runs[7].datasetName = QStringLiteral("imagenet-1k");
    runs[8].gpuUtilization = 0;
    runs[4].gpuUtilization = 150;
    ODStageContext context;
    context.snapshot.timestamp = now;
    context.snapshot.runs = runs;
    // Twelve samples; the queued notebook came only with the newest one.
    for (int i = 0; i < 12; ++i) {
        AppSnapshot sample;
        sample.timestamp = now.addSecs(-5 * qint64(11 - i));
        for (TrainingRun r : runs) {
            if (r.status == RunStatus::queued && i < 11)
                continue;
            // The two servers' workloads of one name move apart.
            const double phase = r.serverName.endsWith(u'b') ? 2.5 : 0;
            r.gpuUtilization
                = std::clamp(std::min(r.gpuUtilization, 70.0) + 25 * std::sin(i * 0.7 + phase), 0.0, 100.0);
            sample.runs.append(r);
        }
        context.history.append(sample);
    }
    return context;
}

QList<ScreenCapture> runs()
{
    // As wide as the main window's stage, as tall as the grid.
    const auto page = [](CaptureStage& stage, const ODStageContext& context) {
        static std::unique_ptr<ODBackground> backdrop;
        backdrop.reset();
        stage.window().shell()->navigate(AppSection::runs);
        const int width = stage.window().shell()->contentSwitch()->width();
        backdrop = std::make_unique<ODBackground>(stage.preferences());
        backdrop->setClock([] { return CaptureStage::moment(); });
        auto* column = new QVBoxLayout(backdrop.get());
        column->setContentsMargins(24, 24, 24, 24);
        auto* screen = new ODRunsScreen({stage.store(), stage.preferences(), [](AppSection) {}});
        screen->setClock([] { return CaptureStage::moment(); });
        screen->setStageContext(context);
        column->addWidget(screen);
        backdrop->resize(width, std::max(stage.window().height(), column->totalHeightForWidth(width)));
        return backdrop.get();
    };
    // The detail sheet of the run `pick` chooses in the busy lab (after `edit` shaped it), over the main window.
    const auto sheet = [](CaptureStage& stage, const std::function<void(TrainingRun&)>& edit, int pick) {
        // The window owns the screen, which owns its sheet.
        static QPointer<ODRunsScreen> screen;
        delete screen;
        stage.window().show();
        ODStageContext context = busyRuns();
        edit(context.snapshot.runs[pick]);
        screen = new ODRunsScreen({stage.store(), stage.preferences(), {}}, &stage.window());
        screen->hide();
        screen->setClock([] { return CaptureStage::moment(); });
        screen->setStageContext(context);
        screen->chooseRun(ODRunKey::of(context.snapshot.runs[pick]));
        // Each level of the sheet's nested layouts settles on its own posted request.
        for (int level = 0; level < 8; ++level)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return unrolled(screen->detailSheet());
    };
    return {
        {QStringLiteral("sheet-run-training"),
         [sheet](CaptureStage& stage) {
             return sheet(
                 stage,
                 [](TrainingRun& run) {
                     const QDateTime now = CaptureStage::moment();
                     for (qsizetype i = 4; i < run.metrics.size(); i += 5)
                         run.valMetrics.append(
                             {run.metrics[i].step, run.metrics[i].timestamp, run.metrics[i].loss * 1.08 + 0.04});
                     run.hyperparameters = {{QStringLiteral("lr"), QStringLiteral("3e-4")},
                                            {QStringLiteral("batch_size"), QStringLiteral("64")},
                                            {QStringLiteral("warmup_steps"), QStringLiteral("2000")},
                                            {QStringLiteral("scheduler"), QStringLiteral("cosine")},
                                            {QStringLiteral("precision"), QStringLiteral("bf16")},
                                            {QStringLiteral("output_dir"),
                                             QStringLiteral("/scratch/nerith/runs/llama-3-8b-finetune/checkpoints/"
                                                            "seed1337/long-context-32k")}};
                     run.checkpoints = {
                         {QUuid::createUuidV5(QUuid(), QStringLiteral("A")), QStringLiteral("step-4000"),
                          now.addSecs(-600), 15.2, false},
                         {QUuid::createUuidV5(QUuid(), QStringLiteral("B")), QStringLiteral("step-3500"),
                          now.addSecs(-1800), 15.2, true},
                         {QUuid::createUuidV5(QUuid(), QStringLiteral("C")), QStringLiteral("step-3000"),
                          now.addSecs(-3600), 15.1, false},
                     };
                     QString log;
                     for (int i = 1; i <= 14; ++i)
                         log += QStringLiteral("14:%1:07 step %2/20000 loss=%3 lr=3.0e-04 tokens/s=48213\n")
                                    .arg(i, 2, 10, QLatin1Char('0'))
                                    .arg(3700 + 25 * i)
                                    .arg(1.9 - i * 0.01, 0, 'f', 4);
                     log += QStringLiteral("[rank0] saved checkpoint step-4000 to /scratch/nerith/ckpt\n"
                                           "evaluating on held-out shard 3 of 8\n");
                     run.logTail = log;
                 },
                 0);
         }},
        {QStringLiteral("sheet-run-workload"),
         [sheet](CaptureStage& stage) {
             return sheet(
                 stage,
                 [](TrainingRun& run) {
                     run.modelName = QStringLiteral("mistralai/Mistral-7B-Instruct-v0.3");
                     run.logTail = QStringLiteral("INFO 03-02 14:01:07 engine.py:267 Avg prompt throughput: 412.3 "
                                                  "tokens/s\nINFO 03-02 14:01:17 metrics.py:351 GPU KV cache "
                                                  "usage: 41.2%\n<script>alert(1)</script> raw line from a log\n");
                 },
                 3);
         }},
        {QStringLiteral("sheet-run-sparse"),
         [sheet](CaptureStage& stage) {
             return sheet(
                 stage,
                 [](TrainingRun& run) {
                     run.metrics.clear();
                     run.valMetrics.clear();
                     run.currentLoss.reset();
                     run.checkpoints.clear();
                     run.logTail.clear();
                     run.hyperparameters = {{QStringLiteral("seed"), QStringLiteral("7")}};
                 },
                 1);
         }},
        {QStringLiteral("screen-runs-busy"), [page](CaptureStage& stage) { return page(stage, busyRuns()); }},
        {QStringLiteral("screen-runs-empty"),
         [page](CaptureStage& stage) {
             ODStageContext empty;
             empty.snapshot.timestamp = CaptureStage::moment();
             return page(stage, empty);
         }},
    };
}

// The forecast page in a window of its own (no section shows it), over a store whose every pass publishes
// `snapshot`: node1 with `gpus` GPUs at the pictures' moment.
QWidget* forecastPage(CaptureStage& stage, int gpus, const QList<TrainingRun>& runs)
{
    // The page owns its store's world, which goes with it (after the page's view).
    struct World : QObject {
        QTemporaryDir dir;
        InMemoryDesktopNotifier notifier;
        AppSnapshot snapshot;
        std::unique_ptr<TelemetryStore> store;
    };
    static QPointer<QWidget> window;
    delete window;
    auto* world = new World;
    World& w = *world;
    ServerSummary node{.name = QStringLiteral("node1"), .state = ServerConnectionState::connected};
    for (int i = 0; i < gpus; ++i)
        node.gpus.append(GPUStat{.index = i, .name = QStringLiteral("NVIDIA A100-SXM4-80GB")});
    w.snapshot.servers = {node};
    w.snapshot.runs = runs;
    w.snapshot.timestamp = CaptureStage::moment();

    TelemetryStoreParts parts;
    parts.collect = [&w](const QList<ServerConfig>&) { return readyFuture(AppSnapshot(w.snapshot)); };
    parts.passwords = KeychainPasswordStore(std::make_shared<InMemorySecretStore>());
    parts.serversPath = w.dir.filePath(QStringLiteral("servers.json"));
    parts.snapshotCachePath = w.dir.filePath(QStringLiteral("latest.json"));
    parts.labStoryPath = w.dir.filePath(QStringLiteral("lab-story.jsonl"));
    ServerConfig config;
    config.id = QUuid::createUuid();
    config.name = QStringLiteral("node1");
    config.host = QStringLiteral("node1.lab");
    config.user = QStringLiteral("nerith");
    ConfigLoader::save({config}, parts.serversPath);
    w.store = std::make_unique<TelemetryStore>(stage.preferences(), w.notifier, std::move(parts));

    QWidget& page = viewsWindow(stage, {760, 940});
    window = &page;
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ForecastView(*w.store, [] { return CaptureStage::moment(); }));
    world->setParent(&page);
    const QFuture<bool> refreshed = w.store->refresh(false);
    QElapsedTimer waited;
    waited.start();
    while (!refreshed.isFinished() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return &page;
}

TrainingRun forecastRun(const QString& name, RunStatus status, qint64 minutesAgo, std::optional<double> eta = {})
{
    return {.name = name,
            .serverName = QStringLiteral("node1"),
            .status = status,
            .startedAt = CaptureStage::moment().addSecs(-60 * minutesAgo),
            .etaSeconds = eta};
}

QList<ScreenCapture> forecast()
{
    return {
        // Two busy GPUs, one reporting its own ETA, and a queued run.
        {QStringLiteral("screen-forecast"),
         [](CaptureStage& stage) {
             return forecastPage(stage, 2,
                                 {forecastRun(QStringLiteral("B"), RunStatus::warmingUp, 15, 1200),
                                  forecastRun(QStringLiteral("C"), RunStatus::queued, 10),
                                  forecastRun(QStringLiteral("A"), RunStatus::running, 90)});
         }},
        {QStringLiteral("screen-forecast-free"),
         [](CaptureStage& stage) {
             return forecastPage(stage, 4, {forecastRun(QStringLiteral("A"), RunStatus::running, 90, 5400)});
         }},
        {QStringLiteral("screen-forecast-no-gpus"), [](CaptureStage& stage) { return forecastPage(stage, 0, {}); }},
    };
}

// A network summary of `hosts` remote hosts around the lab's first server at `moment`: sockets of every threat
// level, a few with long names, and SSH sign-in sources whose attempts grow by `grown`.
NetworkSummary busyNetwork(const QString& server, const QDateTime& moment, int hosts, qint64 grown)
{
    NetworkSummary summary;
    summary.serverName = server;
    summary.generatedAt = moment;
    summary.serverPublicIP = QStringLiteral("203.0.113.7");
    summary.summarySource = QStringLiteral("ssh-network-rules");
    summary.aiSummary = QStringLiteral("Two sources are guessing SSH passwords; one HTTPS peer scores high.");
    summary.totalRxBytes = 9'000'000'000 + grown * 40'000'000;
    summary.totalTxBytes = 2'000'000'000 + grown * 9'000'000;
    const QStringList countries{QStringLiteral("DE"), QStringLiteral("US"), QStringLiteral("NL"), QStringLiteral("JP")};
    const QStringList processes{QStringLiteral("python3"), QStringLiteral("sshd"), QStringLiteral("nginx"),
                                QStringLiteral("jupyter-lab")};
    const int attackers = 4;
    for (int i = 0; i < hosts - attackers; ++i) {
        NetworkConnectionStat socket;
        socket.protocolName = QStringLiteral("tcp");
        socket.state = QStringLiteral("ESTAB");
        socket.localAddress = QStringLiteral("10.0.0.5:") + QString::number(i % 5 == 0 ? 22 : 443);
        socket.remoteAddress = QStringLiteral("198.51.%1.%2:%3").arg(i / 40).arg(10 + i % 200).arg(40000 + i);
        socket.threatScore = (i * 37 % 100) / 100.0 * (i % 3 == 0 ? 1.0 : 0.45);
        socket.direction = i % 4 == 0 ? QStringLiteral("in") : QStringLiteral("out");
        if (i % 3 != 2)
            socket.processName = processes[i % processes.size()];
        socket.countryCode = countries[i % countries.size()];
        if (i == 7)
            socket.asnLabel = QStringLiteral("AS64500 A Very Long Example Transit Network Name GmbH & Co. KG");
        summary.connections.append(socket);
    }
    const QStringList types{QStringLiteral("failed"), QStringLiteral("invalid_user"), QStringLiteral("failed"),
                            QStringLiteral("success")};
    for (int i = 0; i < attackers; ++i) {
        SSHAuthEvent event;
        event.id = QStringLiteral("ssh-") + QString::number(i);
        event.type = types[i];
        event.remoteIP = QStringLiteral("203.0.113.") + QString::number(40 + i);
        event.user = i == 1 ? QStringLiteral("<b>admin</b>") : QStringLiteral("root");
        event.port = 22;
        event.attemptCount = 10 + 7 * i + (i < 3 ? grown : 0);
        event.threatScore = 0.65 + 0.1 * i;
        event.countryCode = countries[i % countries.size()];
        event.firstSeen = moment.addSecs(-60 * (12 + 4 * i));
        event.lastSeen = moment.addSecs(-20 * i);
        summary.sshEvents.append(event);
    }
    const auto interface = [grown](const char* name, qint64 rx, qint64 tx, qint64 pace) {
        NetworkInterfaceStat stat;
        stat.name = QString::fromLatin1(name);
        stat.rxBytes = rx + grown * pace;
        stat.txBytes = tx + grown * pace / 5;
        return stat;
    };
    summary.interfaces = {interface("eth0", 8'000'000'000, 1'900'000'000, 40'000'000),
                          interface("ib0", 900'000'000, 90'000'000, 2'000'000),
                          interface("docker0", 50'000, 40'000, 900), interface("lo", 5'000, 5'000, 0)};
    return summary;
}

// The busy network with what the inspector's views show: insights, an agent's analysis, a host of a sign-in source
// and a socket, country names and raw log lines (one of them markup, which shows as it is).
NetworkSummary inspectedNetwork(const QString& server, const QDateTime& moment)
{
    NetworkSummary summary = busyNetwork(server, moment, 60, 6);
    summary.aiSummary = QStringLiteral("Two sources are guessing SSH passwords against root and admin; one of them "
                                       "also holds a live socket. One HTTPS peer in a transit network scores high, "
                                       "the rest of the traffic matches the lab's usual pattern.");
    const auto insight = [](const QString& id, AlertSeverity severity, const QString& title) {
        return NetworkInsight{id, severity, title, QStringLiteral("detail")};
    };
    summary.insights = {insight(QStringLiteral("a"), AlertSeverity::critical, QStringLiteral("Brute force on root")),
                        insight(QStringLiteral("b"), AlertSeverity::warning, QStringLiteral("Unowned socket on 22")),
                        insight(QStringLiteral("c"), AlertSeverity::info, QStringLiteral("60 remote hosts")),
                        insight(QStringLiteral("d"), AlertSeverity::info, QStringLiteral("Egress steady")),
                        insight(QStringLiteral("e"), AlertSeverity::info, QStringLiteral("never shown"))};
    for (SSHAuthEvent& event : summary.sshEvents) {
        event.countryName = event.countryCode == u"DE" ? QStringLiteral("Germany") : QStringLiteral("United States");
        event.asnLabel = QStringLiteral("AS64500 Example Hosting");
        event.firstSeen = moment.addSecs(-3600);
        event.rawLine = QStringLiteral("Dec 15 01:12:09 kestrov-lab sshd[4242]: Failed password for ") + event.user
            + QStringLiteral(" from ") + event.remoteIP + QStringLiteral(" port 51234 ssh2");
    }
    NetworkConnectionStat socket;
    socket.protocolName = QStringLiteral("tcp");
    socket.state = QStringLiteral("ESTAB");
    socket.localAddress = QStringLiteral("10.0.0.5:22");
    socket.remoteAddress = QStringLiteral("203.0.113.41:50022");
    socket.direction = QStringLiteral("in");
    socket.countryCode = QStringLiteral("US");
    summary.connections.append(socket);
    PacketThreatAnalysis analysis;
    analysis.connectionKey = QStringLiteral("tcp-198.51.0.17:40007-10.0.0.5:443");
    analysis.ipRangeInfo = QStringLiteral("198.51.0.0/16 · transit");
    analysis.reasoning = QStringLiteral("TLS sessions every 30 s with the same small payload: a beacon pattern rather "
                                        "than a browser or a package mirror.");
    summary.packetAnalyses = {analysis};
    return summary;
}

// Bottom cards of the network screen side by side on the backdrop: wide, narrow, small and tiny (its panel alone).
QWidget* networkCardsPage(CaptureStage& stage, const std::function<QWidget*()>& make)
{
    static QPointer<ODBackground> backdrop;
    delete backdrop;
    backdrop = new ODBackground(stage.preferences());
    backdrop->setClock([] { return CaptureStage::moment(); });
    backdrop->resize(980, 200);
    const QList<QRect> places{QRect(20, 20, 400, 160), QRect(440, 20, 230, 120), QRect(690, 20, 180, 90),
                              QRect(890, 20, 60, 40)};
    for (const QRect& place : places) {
        QWidget* card = make();
        card->setParent(backdrop.data());
        card->setGeometry(place);
    }
    return backdrop.data();
}

QList<ODLogLine> liveWireLines()
{
    const QList<std::pair<QString, QColor>> texts{
        {QStringLiteral("+ tcp 203.0.113.41:50022 → :22 (no process) ESTAB"), ODColor::red},
        {QStringLiteral("ssh invalid_user <b>admin</b> from 203.0.113.41 ×31"), ODColor::red},
        {QStringLiteral("− tcp 198.51.0.17:40007 closed"), ODColor::textFaint},
        {QStringLiteral("+ tcp 198.51.1.64:443 nginx ESTAB"), ODColor::amber},
        {QStringLiteral("ssh failed root from 203.0.113.40 ×16"), ODColor::amber},
        {QStringLiteral("ssh success alice from 203.0.113.43 ×1"), ODColor::green},
        {QStringLiteral("+ tcp 198.51.1.58:443 python3 ESTAB"), ODColor::teal},
        {QStringLiteral("+ tcp 198.51.1.55:22 sshd ESTAB"), ODColor::teal},
    };
    QList<ODLogLine> lines;
    for (qsizetype i = 0; i < texts.size(); ++i)
        lines.append({QStringLiteral("w") + QString::number(i),
                      CaptureStage::moment().addSecs(-7 * i).toString(QStringLiteral("HH:mm:ss")), texts[i].first,
                      texts[i].second});
    return lines;
}

// Thirty minutes of sign-ins: two bursts of guessing, a few invalid users and an accepted sign-in now and then.
QList<ODNMSSHBin> histogramBins()
{
    QList<ODNMSSHBin> bins(30);
    for (int i = 0; i < 30; ++i) {
        bins[i].failed = (i >= 8 && i < 14) ? 3 + (i - 8) * 2 : (i >= 22 ? i - 20 : 0);
        bins[i].invalid = i % 5 == 0 ? 2 : (i == 25 ? 16 : 0);
        bins[i].success = i % 9 == 4 ? 1 : 0;
    }
    return bins;
}

ODNMInterfacesValue interfacesValue()
{
    const auto interface = [](const char* name, qint64 rx, qint64 tx) {
        NetworkInterfaceStat stat;
        stat.name = QString::fromLatin1(name);
        stat.rxBytes = rx;
        stat.txBytes = tx;
        return stat;
    };
    return {{interface("eth0", 9'000'000'000, 2'000'000'000), interface("ib0-very-long-infiniband-name", 4'000'000, 1),
             interface("docker0", 900'000, 800'000), interface("lo", 5'000, 5'000), interface("wlan0", 0, 0)},
            {{"eth0", 3'145'728}, {"ib0-very-long-infiniband-name", 48'000}, {"docker0", 0.6}},
            {{"eth0", 640'000}, {"ib0-very-long-infiniband-name", 1'200}},
            9'004'905'000,
            2'000'805'001};
}

QList<ScreenCapture> network()
{
    // The network screen alone over a backdrop of the given size, after `contexts` in turn.
    const auto page = [](CaptureStage& stage, QSize size, const QList<ODStageContext>& contexts,
                         const std::function<void(ODNetworkScreen&)>& act) -> QWidget* {
        // The page lives until the next picture of this kind; the last one is left to the end of the process
        // rather than to the destruction of statics, which comes after the application and its clocks are gone.
        static QPointer<ODBackground> backdrop;
        delete backdrop;
        backdrop = new ODBackground(stage.preferences());
        backdrop->setClock([] { return CaptureStage::moment(); });
        backdrop->resize(size);
        auto* column = new QVBoxLayout(backdrop.data());
        column->setContentsMargins(0, 0, 0, 0);
        auto* screen = new ODNetworkScreen({stage.store(), stage.preferences(), [](AppSection) {}});
        // The second summary lands two seconds after the first.
        screen->setClock([] { return CaptureStage::moment().addMSecs(2300); });
        column->addWidget(screen);
        for (const ODStageContext& context : contexts)
            screen->setStageContext(context);
        // The frame a third of a second later: the meteors of the second summary are half-way to the hub.
        screen->setClock([] { return CaptureStage::moment().addMSecs(2650); });
        backdrop->resize(size);
        column->activate();
        screen->canvas()->grab();
        if (act)
            act(*screen);
        return backdrop.data();
    };
    const auto busy = [](CaptureStage& stage, int hosts) {
        const ODStageContext lab{stage.store().snapshot(), {}};
        const QString server = lab.snapshot.servers.value(0).name;
        ODStageContext first = lab;
        ODStageContext second = lab;
        first.snapshot.networkSummaries = {busyNetwork(server, CaptureStage::moment(), hosts, 0),
                                           busyNetwork(QStringLiteral("gpu-lab-b"), CaptureStage::moment(), 3, 0)};
        second.snapshot.networkSummaries
            = {busyNetwork(server, CaptureStage::moment().addSecs(2), hosts, 6),
               busyNetwork(QStringLiteral("gpu-lab-b"), CaptureStage::moment().addSecs(2), 3, 0)};
        return QList<ODStageContext>{first, second};
    };
    // Hovers the riskiest labelled socket host and selects the first attacker.
    const auto hoverAndSelect = [](ODNetworkScreen& screen) {
        const std::optional<ODNMMapLayout> layout = screen.canvas()->drawnLayout();
        if (!layout)
            return;
        const ODNMNode* hovered = nullptr;
        const ODNMNode* attacker = nullptr;
        for (const ODNMNode& node : layout->nodes) {
            if (node.isAttacker && !attacker)
                attacker = &node;
            if (!node.isAttacker && node.label && (!hovered || node.score > hovered->score))
                hovered = &node;
        }
        if (attacker)
            screen.setSelectedID(attacker->id);
        if (hovered) {
            QMouseEvent move(QEvent::MouseMove, hovered->point, hovered->point, Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(screen.canvas(), &move);
        }
    };
    const auto inspectorPage = [](const auto& page, CaptureStage& stage, const std::optional<QString>& selection) {
        ODStageContext context{stage.store().snapshot(), {}};
        context.snapshot.networkSummaries
            = {inspectedNetwork(context.snapshot.servers.value(0).name, CaptureStage::moment())};
        return page(stage, stage.window().size(), {context},
                    [selection](ODNetworkScreen& screen) { screen.setSelectedID(selection); });
    };
    return {
        {QStringLiteral("screen-network-busy"),
         [page, busy, hoverAndSelect](CaptureStage& stage) {
             return page(stage, stage.window().size(), busy(stage, 60), hoverAndSelect);
         }},
        {QStringLiteral("screen-network-small"),
         [page, busy, hoverAndSelect](CaptureStage& stage) {
             return page(stage, QSize(1080, 700), busy(stage, 24), hoverAndSelect);
         }},
        {QStringLiteral("screen-network-empty"),
         [page](CaptureStage& stage) {
             ODStageContext empty;
             empty.snapshot.timestamp = CaptureStage::moment();
             return page(stage, stage.window().size(), {empty}, {});
         }},
        // The inspector's four views over one summary: nothing selected, a host of a sign-in source and a socket,
        // a socket with the agent's analysis, a sign-in source.
        {QStringLiteral("screen-network-inspector-summary"),
         [page, inspectorPage](CaptureStage& stage) { return inspectorPage(page, stage, std::nullopt); }},
        {QStringLiteral("screen-network-inspector-host"),
         [page, inspectorPage](CaptureStage& stage) {
             return inspectorPage(page, stage, QStringLiteral("host-203.0.113.41"));
         }},
        {QStringLiteral("screen-network-inspector-connection"),
         [page, inspectorPage](CaptureStage& stage) {
             return inspectorPage(page, stage, QStringLiteral("host-198.51.0.17"));
         }},
        {QStringLiteral("screen-network-inspector-ssh"),
         [page, inspectorPage](CaptureStage& stage) {
             return inspectorPage(page, stage, QStringLiteral("host-203.0.113.40"));
         }},
        // The sign-in histogram and the interfaces card at the same sizes: the small one all quiet.
        {QStringLiteral("views-network-ssh-histogram"),
         [](CaptureStage& stage) {
             int made = 0;
             return networkCardsPage(stage, [&made] {
                 auto* card = new ODNMSSHHistogramCard;
                 card->setBins(made++ == 2 ? QList<ODNMSSHBin>(30) : histogramBins());
                 return card;
             });
         }},
        {QStringLiteral("views-network-interfaces"),
         [](CaptureStage& stage) {
             int made = 0;
             return networkCardsPage(stage, [&made] {
                 auto* card = new ODNMInterfacesCard;
                 card->setValue(made++ == 2 ? ODNMInterfacesValue{} : interfacesValue());
                 return card;
             });
         }},
        // The live wire card wide and narrow with lines, small and tiny without.
        {QStringLiteral("views-network-live-wire"),
         [](CaptureStage& stage) {
             int made = 0;
             return networkCardsPage(stage, [&made] {
                 auto* card = new ODNMLiveWireCard;
                 if (made++ < 2)
                     card->setLines(liveWireLines());
                 return card;
             });
         }},
    };
}

// The inference page over a store of its own with the lab server "quarn" that drives inference: `lab` says whether
// its local services answer on loopback, its agent is active, its manager lists eight profiles and the gateway's log
// holds lines. Everything the page reaches is on this machine; the picture is taken once the first pass published
// (the quiet lab's agent never answers, so its tiles stay unknown).
QWidget* inferencePage(CaptureStage& stage, bool lab)
{
    struct World : QObject {
        QTemporaryDir dir;
        InMemoryDesktopNotifier notifier;
        std::unique_ptr<TelemetryStore> store;
    };
    static std::unique_ptr<ODBackground> backdrop;
    backdrop.reset();
    auto* world = new World;
    TelemetryStoreParts parts;
    parts.collect = [](const QList<ServerConfig>&) { return readyFuture(AppSnapshot{}); };
    parts.passwords = KeychainPasswordStore(std::make_shared<InMemorySecretStore>());
    parts.serversPath = world->dir.filePath(QStringLiteral("servers.json"));
    parts.snapshotCachePath = world->dir.filePath(QStringLiteral("latest.json"));
    parts.labStoryPath = world->dir.filePath(QStringLiteral("lab-story.jsonl"));
    if (lab) {
        ServerConfig quarn;
        quarn.id = QUuid::createUuidV5(QUuid(), QStringLiteral("quarn"));
        quarn.name = QStringLiteral("quarn");
        quarn.host = QStringLiteral("quarn.lab");
        quarn.user = QStringLiteral("nerith");
        quarn.inferenceManagerPath = QStringLiteral("/scratch/orvanetti/quarn-inference/manager");
        ConfigLoader::save({quarn}, parts.serversPath);
    }
    world->store = std::make_unique<TelemetryStore>(stage.preferences(), world->notifier, std::move(parts));

    InferencePageParts inference;
    inference.gateway.gatewayLitellmErrLog = world->dir.filePath(QStringLiteral("litellm.err"));
    if (lab) {
        auto* sondrel = new CaptureHealthServer(world);
        auto* gateway = new CaptureHealthServer(world);
        inference.gateway.sondrelPort = sondrel->port();
        inference.gateway.gatewayPort = gateway->port();
        inference.launcher = std::make_shared<CaptureLauncher>(ProcessLaunchResult{0, QStringLiteral("active\n"), {}});
        QFile log(inference.gateway.gatewayLitellmErrLog);
        if (log.open(QIODevice::WriteOnly)) {
            for (int i = 0; i < 70; ++i) {
                const QByteArray time = "14:2" + QByteArray::number(i / 10) + ":" + QByteArray::number(10 + i % 50);
                const char* text = i % 9 == 4 ? " ERROR litellm.proxy: upstream http://127.0.0.1:8000/v1 refused "
                                                "the connection after 3 retries; model qwen2.5-coder-32b-instruct"
                    : i % 5 == 2              ? " WARNING router: slow response from quarn-vllm (4.2 s)"
                                              : " INFO \"POST /v1/chat/completions HTTP/1.1\" 200 OK";
                log.write(time + text + "\n");
            }
            log.write("[startup] proxy listening on 127.0.0.1:4000\n");
        }
    } else {
        // Ports where nothing listens, and an ssh that never answers.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        inference.gateway.sondrelPort = probe.serverPort();
        inference.gateway.gatewayPort = probe.serverPort();
        inference.launcher = std::make_shared<CaptureLauncher>(std::nullopt);
    }
    inference.sshProgram = QStringLiteral("/nonexistent/ssh");

    // As wide as the stage of a main window 1440 wide (the section itself is not offered there).
    const int width = 1180;
    backdrop = std::make_unique<ODBackground>(stage.preferences());
    backdrop->setClock([] { return CaptureStage::moment(); });
    world->setParent(backdrop.get());
    auto* column = new QVBoxLayout(backdrop.get());
    column->setContentsMargins(24, 24, 24, 24);
    auto* page = new ODAIDanthModule({*world->store, stage.preferences(), [](AppSection) {}, {}, {}, inference});
    ODStageContext context;
    context.snapshot.timestamp = CaptureStage::moment();
    if (lab) {
        ModelManager manager;
        manager.serverName = QStringLiteral("quarn");
        manager.running = true;
        manager.model = QStringLiteral("Qwen/Qwen2.5-Coder-32B-Instruct");
        manager.tier = 2;
        manager.selectedProfile = 3;
        const auto add
            = [&manager](qint64 profile, const char* label, const char* model, const char* precision, qint64 gpus) {
                  manager.available.append({profile, QString::fromUtf8(label), QString::fromUtf8(model),
                                            QString::fromUtf8(precision), gpus, profile % 2 == 1});
              };
        add(1, "Llama 3.3 70B", "meta-llama/Llama-3.3-70B-Instruct", "fp8", 4);
        add(2, "Qwen2.5-VL 72B", "Qwen/Qwen2.5-VL-72B-Instruct", "bf16", 8);
        add(3, "Qwen2.5 Coder 32B", "Qwen/Qwen2.5-Coder-32B-Instruct", "bf16", 2);
        add(4, "Foundation-Sec 8B", "fdtn-ai/Foundation-Sec-8B", "bf16", 1);
        add(5, "Mistral Small chat", "mistralai/Mistral-Small-24B-Instruct", "fp8", 1);
        add(6, "DeepSeek R1 Distill Llama 70B with a name longer than its column", "deepseek-ai/R1-70B", "awq", 4);
        add(7, "docling OCR", "ds4sd/docling-models", "fp16", 1);
        add(8, "Gemma 3 27B", "google/gemma-3-27b-it", "bf16", 2);
        context.snapshot.modelManagers = {manager};
    }
    page->setStageContext(context);
    column->addWidget(page);
    backdrop->resize(width, stage.window().height());
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000 && (page->isLoadingLog() || (lab && page->probePasses().publishedPass() < 1)))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    backdrop->resize(width, std::max(stage.window().height(), column->totalHeightForWidth(width)));
    return backdrop.get();
}

QList<ScreenCapture> inference()
{
    return {
        {QStringLiteral("screen-ai-danth"), [](CaptureStage& stage) { return inferencePage(stage, true); }},
        {QStringLiteral("screen-ai-danth-empty"), [](CaptureStage& stage) { return inferencePage(stage, false); }},
    };
}

// The server editor over the demo lab's store, its connection test answered at once: a new record with only a name
// typed, and the first demo server after a passing test, with a long name and tags.
QList<ScreenCapture> serverAdmin()
{
    const ServerConnectionTest passing = [](const ServerConfig& server, const std::optional<QString>&) {
        return readyFuture(ConnectionTestOutcome(SSHConnectionTestResult{
            server.name, QStringLiteral("gpu-lab-a.vastrel.internal"), QStringLiteral("/usr/bin/nvidia-smi"),
            QStringLiteral("signed in as ") + server.user}));
    };
    const auto editor = [](CaptureStage& stage, ODServerEditSheet* sheet) {
        stage.window().show();
        sheet->show();
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 400)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        return static_cast<QWidget*>(sheet);
    };
    return {
        {QStringLiteral("sheet-server-edit-new"),
         [passing, editor](CaptureStage& stage) {
             ServerConfig fresh;
             fresh.id = QUuid::createUuidV5(QUuid(), QStringLiteral("capture-new-server"));
             fresh.name.clear();
             fresh.host.clear();
             fresh.user = QStringLiteral("nerith");
             auto* sheet = new ODServerEditSheet(stage.store(), passing, fresh, true, &stage.window());
             sheet->findChild<ODField*>(QStringLiteral("server-name"))->setText(QStringLiteral("gpu-lab-c"));
             return editor(stage, sheet);
         }},
        {QStringLiteral("sheet-server-edit-existing"),
         [passing, editor](CaptureStage& stage) {
             ServerConfig server = stage.store().configuredServers().value(0);
             server.name = QStringLiteral("gpu-lab-a-h100-eight-way-nvlink-rack-seven-left-bay");
             server.tags = {QStringLiteral("h100"), QStringLiteral("lab"), QStringLiteral("nvlink")};
             server.sudoEnabled = true;
             server.agentEnabled = true;
             server.inferenceManagerPath = QStringLiteral("/scratch/models/quarn-inference");
             auto* sheet = new ODServerEditSheet(stage.store(), passing, server, false, &stage.window());
             sheet->test();
             return editor(stage, sheet);
         }},
        // The servers screen over the demo lab, and over a server list without records.
        {QStringLiteral("section-servers"),
         [passing](CaptureStage& stage) {
             auto* screen = new ODServersModule({stage.store(), stage.preferences(), [](AppSection) {}}, passing,
                                                [] { return CaptureStage::moment(); });
             return onOwnBackdrop(stage, screen, {stage.store().visibleSnapshot(), {}});
         }},
        {QStringLiteral("window-servers-empty"),
         [passing](CaptureStage& stage) {
             static QTemporaryDir folder;
             static InMemoryDesktopNotifier notifier;
             static std::unique_ptr<TelemetryStore> store;
             TelemetryStoreParts parts;
             parts.collect = [](const QList<ServerConfig>&) { return readyFuture(AppSnapshot()); };
             parts.passwords = KeychainPasswordStore(std::make_shared<InMemorySecretStore>());
             parts.serversPath = folder.filePath(QStringLiteral("servers.json"));
             parts.snapshotCachePath = folder.filePath(QStringLiteral("latest.json"));
             parts.labStoryPath = folder.filePath(QStringLiteral("lab-story.jsonl"));
             parts.clock = [] { return CaptureStage::moment(); };
             store = std::make_unique<TelemetryStore>(stage.preferences(), notifier, std::move(parts));
             auto* screen = new ODServersModule({*store, stage.preferences(), [](AppSection) {}}, passing,
                                                [] { return CaptureStage::moment(); });
             return onOwnBackdrop(stage, screen, {store->visibleSnapshot(), {}});
         }},
        // The demo lab's first server over the store's whole history window, and a record no summary matches.
        {QStringLiteral("sheet-server-detail"),
         [](CaptureStage& stage) {
             stage.window().show();
             auto* sheet = new ODServerDetailSheet(
                 stage.store(), stage.preferences(), stage.store().configuredServers().value(0),
                 [] { return CaptureStage::moment(); }, &stage.window());
             sheet->show();
             return unrolled(sheet);
         }},
        {QStringLiteral("sheet-server-detail-empty"),
         [](CaptureStage& stage) {
             stage.window().show();
             ServerConfig spare;
             spare.id = QUuid::createUuidV5(QUuid(), QStringLiteral("capture-spare-server"));
             spare.name = QStringLiteral("spare-node-without-telemetry");
             spare.host = QStringLiteral("10.0.12.77");
             spare.isEnabled = false;
             auto* sheet = new ODServerDetailSheet(
                 stage.store(), stage.preferences(), spare, [] { return CaptureStage::moment(); }, &stage.window());
             sheet->show();
             return unrolled(sheet);
         }},
    };
}

// The sessions screen of the stage's viewer (nerith on gpu-lab-a) over a busy day: sign-ins from four places, one
// of them undated and one with a long address, origins of every kind with long names, processes with a long command
// and an executable of only spaces, and 31 commands.
ODStageContext busySessions()
{
    const QString viewer = QStringLiteral("nerith");
    ODStageContext context;
    context.snapshot.timestamp = CaptureStage::moment();
    ServerSummary server;
    server.name = QStringLiteral("gpu-lab-a");
    server.state = ServerConnectionState::connected;
    context.snapshot.servers = {server};

    StudentUsage row;
    row.username = viewer;
    row.loginCount = 12;
    const QList<ConnectionSourceKind> kinds = allCases<ConnectionSourceKind>();
    const QStringList names{QStringLiteral("Home fibre"), QStringLiteral("Campus eduroam, building 7 west wing"),
                            QStringLiteral("Conference hotel wifi"), QStringLiteral("tmux: train-sweep")};
    for (int i = 0; i < names.size(); ++i) {
        ConnectionSource source;
        source.source = QStringLiteral("198.51.100.%1").arg(10 + i);
        source.displayName = names[i];
        source.kind = kinds[i % kinds.size()];
        source.vpnProbability = i == 2 ? 0.72 : 0.1;
        source.isCurrent = i == 0;
        source.countryCode = i < 3 ? std::optional(QStringLiteral("DE")) : std::nullopt;
        source.countryName = i == 0 ? std::optional(QStringLiteral("Germany")) : std::nullopt;
        source.countryFlag = i == 0 ? std::optional(QStringLiteral("\U0001F1E9\U0001F1EA")) : std::nullopt;
        source.networkLabel = i == 1 ? std::optional(QStringLiteral("AS680 DFN")) : std::nullopt;
        if (i == 1)
            source.evidence = QStringLiteral("The address lies in the university's published campus range and its "
                                             "reverse name ends in the campus domain.");
        row.connectionSources.append(source);
    }
    for (int i = 0; i < 31; ++i)
        row.recentCommands.append(i == 2 ? QStringLiteral("python -m torch.distributed.run --nproc_per_node 8 train.py "
                                                          "--config configs/llama-70b-long-context.yaml --resume")
                                         : QStringLiteral("squeue -u nerith --format=%i  # %1").arg(i));
    UsageSummary usage;
    usage.serverName = server.name;
    usage.days = 30;
    usage.students = {row};
    context.snapshot.usageSummaries = {usage};

    NetworkSummary network;
    network.serverName = server.name;
    const double scores[] = {0.05, 0.31, 0.62, 0.12, 0.0};
    for (int i = 0; i < 5; ++i) {
        SSHAuthEvent event;
        event.id = QStringLiteral("sign-in-%1").arg(i);
        event.type = QStringLiteral("success");
        event.user = viewer;
        event.remoteIP
            = i == 3 ? QStringLiteral("2001:db8:85a3:0000:0000:8a2e:0370:7334") : row.connectionSources[i % 4].source;
        event.port = 22;
        event.threatScore = scores[i];
        if (i < 4)
            event.lastSeen = CaptureStage::moment().addSecs(-3600 * (i * 5 + 1));
        event.countryName = i == 0 ? std::optional(QStringLiteral("Germany")) : std::nullopt;
        event.countryCode = i == 1 ? std::optional(QStringLiteral("NL")) : std::nullopt;
        network.sshEvents.append(event);
    }
    context.snapshot.networkSummaries = {network};

    for (int i = 0; i < 4; ++i) {
        ProcessStat p;
        p.serverName = server.name;
        p.pid = 51000 + i;
        p.owner = viewer;
        p.cpuPercent = 20.0 * i + 3;
        p.memoryPercent = 4.5 * i;
        p.elapsed = i % 2 == 0 ? QStringLiteral("3-04:12:09") : QStringLiteral("12:09");
        p.executable = i == 1 ? QStringLiteral("   ") : QStringLiteral("python3");
        p.command = QStringLiteral("/opt/conda/envs/llm/bin/python -m torch.distributed.run --nproc_per_node 8 "
                                   "train.py --config configs/llama-70b-long-context.yaml --resume");
        context.snapshot.processes.append(p);
    }
    return context;
}

QList<ScreenCapture> sessions()
{
    return {
        {QStringLiteral("screen-sessions-busy"),
         [](CaptureStage& stage) {
             auto* screen = new ODSessionsScreen({stage.store(), stage.preferences(), [](AppSection) {}});
             return onOwnBackdrop(stage, screen, busySessions());
         }},
        // The second origin of the busy day with its sign-ins and a trend over a synthetic history (the store's
        // history keeps no network summaries), and an origin without any.
        {QStringLiteral("sheet-origin"),
         [](CaptureStage& stage) {
             const ODStageContext context = busySessions();
             const ConnectionSource source
                 = context.snapshot.usageSummaries.first().students.first().connectionSources[1];
             QList<SSHAuthEvent> events
                 = SessionsFigures::loginEvents(context.snapshot.networkSummaries.first().sshEvents, source);
             for (int i = 0; i < 3; ++i) {
                 SSHAuthEvent extra = events.first();
                 extra.id = QStringLiteral("extra-%1").arg(i);
                 extra.threatScore = 0.12 * (i + 1);
                 extra.attemptCount = i + 1;
                 extra.lastSeen = CaptureStage::moment().addDays(-i - 1);
                 extra.firstSeen = i == 2 ? extra.lastSeen : CaptureStage::moment().addDays(-i - 2);
                 extra.port = 50122 + i;
                 events.append(extra);
             }
             QList<double> trend;
             for (int i = 0; i < 24; ++i)
                 trend.append(0.18 + 0.12 * std::sin(i / 3.0) + (i > 18 ? 0.2 : 0));
             auto* sheet = new ODSourceDetailSheet(stage.preferences(), &stage.window());
             sheet->setInput({source, SessionsFigures::inSignInOrder(events), trend});
             sheet->show();
             return unrolled(sheet);
         }},
        {QStringLiteral("sheet-origin-empty"),
         [](CaptureStage& stage) {
             ConnectionSource source;
             source.source = QStringLiteral("tmux:%3");
             source.displayName = QStringLiteral("tmux session 3 on gpu-lab-a");
             source.kind = ConnectionSourceKind::tmuxSession;
             auto* sheet = new ODSourceDetailSheet(stage.preferences(), &stage.window());
             sheet->setInput({source, {}, {}});
             sheet->show();
             return unrolled(sheet);
         }},
    };
}

QList<ScreenCapture> students()
{
    return {
        {QStringLiteral("views-students-cards"), showStudentCards},
        // The students overview: over the demo lab with a week's ledger, over an empty lab, and while its ledger
        // is read.
        {QStringLiteral("screen-students-overview"),
         [](CaptureStage& stage) { return studentsOverview(stage.store(), 1800); }},
        {QStringLiteral("screen-students-overview-empty"),
         [](CaptureStage& stage) { return studentsOverview(stage.storeWithoutServers(), 0); }},
        {QStringLiteral("screen-students-overview-loading"),
         [](CaptureStage& stage) { return studentsOverview(stage.store(), 0, true); }},
    };
}

// The older services panel: a row of each state (up with a link and the last action's lines, the gateway with its
// model chip, one in flight with live lines, down with an error, undecided, a discovered service with a long name
// and nothing to do), an error toast and a success toast. Nothing here runs: every press goes nowhere.
QWidget* showServicesPanel(CaptureStage& stage)
{
    QWidget& window = viewsWindow(stage, {640, 720});
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, SystemPalette::windowBackground);
    window.setPalette(palette);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(4);

    const QList<Service> builtins = ServiceRegistry::builtins(GatewayConfig::defaults(), std::nullopt);
    const auto service = [&](const QString& id) {
        const auto found = std::ranges::find(builtins, id, &Service::id);
        return found == builtins.end() ? Service{} : *found;
    };
    using State = ServiceStatus::State;
    const auto status = [](State state, std::optional<QString> summary, std::optional<QString> error) {
        return ServiceStatus{state, std::move(summary), std::move(error)};
    };
    const auto add = [&](const ServiceRow& row, bool inFlight, const QStringList& lines,
                         std::optional<ServiceRowView::GatewayPicker> picker = std::nullopt) {
        column->addWidget(new ServiceRowView(row, inFlight, lines, std::move(picker), {}, {}));
    };

    add({service(QStringLiteral("sondrel")), status(State::up, QStringLiteral("1,284 turns"), std::nullopt)}, false,
        {QStringLiteral("launchctl kickstart -k gui/501/com.orvane.sondrel"),
         QStringLiteral("sondrel listening on 127.0.0.1:8767 (pid 4711, 12 workers, cache /Users/nerith/Library/"
                        "Caches/sondrel/turns.sqlite)")});
    const QList<GatewayModel> models{
        {QStringLiteral("claude-quarn-kimi-dev-72b"), GatewayModelGroup::quarn, QStringLiteral("quarn-kimi-dev-72b")},
        {QStringLiteral("qwen2.5-coder:7b"), GatewayModelGroup::ollama, QStringLiteral("qwen2.5-coder:7b")},
        {QStringLiteral("sonnet"), GatewayModelGroup::anthropic, QStringLiteral("sonnet")},
    };
    add({service(QStringLiteral("gateway")), status(State::up, std::nullopt, std::nullopt)}, false, {},
        ServiceRowView::GatewayPicker{models, QStringLiteral("claude-quarn-kimi-dev-72b"), {}});
    QStringList live;
    for (int i = 1; i <= 11; ++i)
        live << QStringLiteral("[%1/11] systemctl --user restart quarn-agent.service: waiting for unit").arg(i);
    add({service(QStringLiteral("quarn-agent")), status(State::up, QStringLiteral("active"), std::nullopt)}, true,
        live);
    add({service(QStringLiteral("sondrel")),
         status(State::down, std::nullopt, QStringLiteral("Could not connect to the server."))},
        false, {});
    add({service(QStringLiteral("vllm")),
         status(State::unknown,
                QStringLiteral("<b>no snapshot</b> yet — the lab server's status document has not "
                               "arrived, so vLLM's state is not known"),
                QStringLiteral("no snapshot"))},
        false, {});
    Service discovered;
    discovered.id = QStringLiteral("11434-ollama-serve-with-a-very-long-process-name-0");
    discovered.displayName = QStringLiteral("ollama-serve-with-a-very-long-process-name");
    discovered.kind = Service::Kind::discovered(discovered.id);
    discovered.iconSymbol = QStringLiteral("circle.hexagongrid");
    add({discovered, status(State::down, QStringLiteral("port 11434"), std::nullopt)}, false, {});

    column->addSpacing(12);
    column->addWidget(new ServiceToastView(
        {QStringLiteral("Stop sondrel failed: launchctl exited with status 3 (\"Could not find service "
                        "com.orvane.sondrel in domain for user gui: 501\"). The job may already be gone; "
                        "check the service manager's list and try again."),
         true},
        {}));
    column->addWidget(new ServiceToastView({QStringLiteral("Restarted quarn-agent"), false}, {}));
    column->addStretch(1);
    return &window;
}

// The log inspector's parts: severity bars at a quarter, empty, full and over the total, and the digest's chips.
QWidget* showLogReaderParts(CaptureStage& stage)
{
    QWidget& window = viewsWindow(stage, {520, 260});
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, SystemPalette::windowBackground);
    window.setPalette(palette);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    chips->addWidget(new InsightChip(QStringLiteral("errors"), 3, SystemPalette::red));
    chips->addWidget(new InsightChip(QStringLiteral("warnings"), 12, SystemPalette::orange));
    chips->addWidget(new InsightChip(QStringLiteral("starts"), 1, SystemPalette::blue));
    column->addLayout(chips);
    column->addWidget(new SeverityBar(QStringLiteral("error"), 3, 12, SystemPalette::red));
    column->addWidget(new SeverityBar(QStringLiteral("warn"), 0, 12, SystemPalette::orange));
    column->addWidget(new SeverityBar(QStringLiteral("start"), 12, 12, SystemPalette::blue));
    column->addWidget(new SeverityBar(QStringLiteral("info"), 40, 12, SystemPalette::green));
    column->addWidget(new SeverityBar(QStringLiteral("none"), 4, 0, SystemPalette::gray));
    column->addStretch(1);
    return &window;
}

QList<ScreenCapture> servicesPanel()
{
    return {
        {QStringLiteral("legacy-services-panel"), showServicesPanel},
        {QStringLiteral("legacy-log-reader-parts"), showLogReaderParts},
    };
}

} // namespace

// A chart image shown at its own size on a plain page.
QWidget* chartPage(const std::optional<QByteArray>& png)
{
    static std::unique_ptr<QLabel> page;
    page = std::make_unique<QLabel>();
    page->setStyleSheet(QStringLiteral("background: #808080; padding: 16px;"));
    QPixmap chart;
    if (png)
        chart.loadFromData(*png, "PNG");
    chart.setDevicePixelRatio(2);
    page->setPixmap(chart);
    page->setFixedSize(page->sizeHint());
    return page.get();
}

// A run of the demo lab with two hours of recorder snapshots and 400 steps of loss, for the mail charts.
TrainingRun mailChartRun()
{
    TrainingRun run;
    for (qint64 step = 1; step <= 400; ++step) {
        TrainingMetric metric;
        metric.step = step * 25;
        metric.loss = 2.6 * std::exp(-double(step) / 90) + 0.12 + 0.04 * std::sin(double(step) / 6);
        run.metrics.append(metric);
    }
    for (int i = 0; i < 240; ++i) {
        RecorderLogPoint point;
        point.phase = QStringLiteral("snapshot");
        point.t = CaptureStage::moment().addSecs(30 * (i - 240));
        point.vramMB = 52000 + 9000 * std::sin(i / 25.0) + (i > 200 ? 12000 : 0);
        point.dcgm = DCGMSample{};
        point.dcgm->tflopsAchieved = 380 + 70 * std::sin(i / 18.0);
        run.recorderPoints.append(point);
    }
    return run;
}

// The chart images the lab story and the lab mails carry, each shown at its own size.
QList<ScreenCapture> chartImages()
{
    QList<ScreenCapture> captures{
        // The demo lab's first server over 120 samples of history, as a chapter draws it. The demo's runs carry no
        // profiler figures: their compute, scaled by their moving GPU use, stands in for the achieved TFLOPS.
        {QStringLiteral("chart-lab-story-window"), [](CaptureStage&) {
             QList<AppSnapshot> history;
             for (qint64 tick = 0; tick < 120; ++tick) {
                 AppSnapshot sample
                     = SampleData::snapshot(tick, [tick] { return CaptureStage::moment().addSecs(2 * tick); });
                 for (TrainingRun& run : sample.runs)
                     run.dcgmTFLOPsAchieved = run.flopsTFLOPs * run.gpuUtilization / 100;
                 history.append(SnapshotTrimming::historySample(sample));
             }
             return chartPage(LabStoryChapter::windowChartPNG(history, history.last().servers.first().name));
         }}};
    const std::pair<const char*, EmailRenderer::Chart> mailCharts[]
        = {{"chart-mail-tflops", EmailRenderer::Chart::tflops},
           {"chart-mail-loss", EmailRenderer::Chart::loss},
           {"chart-mail-vram", EmailRenderer::Chart::vram}};
    for (const auto& [name, chart] : mailCharts) {
        captures.append({QString::fromLatin1(name), [chart](CaptureStage&) {
                             return chartPage(
                                 EmailRenderer::drawChart(chart, EmailRenderer::chartPoints(chart, mailChartRun())));
                         }});
    }
    return captures;
}

// The terminal view on its own, styled as the terminal screen styles it and fed its text directly (no child runs).
TerminalView& terminalWindow(CaptureStage& stage, const QByteArray& text)
{
    auto* view = new TerminalView(&stage.window());
    view->setWindowFlag(Qt::Window);
    view->setBackgroundColor(QColor(6, 9, 20));
    view->setForegroundColor(ODColor::textData);
    view->setCaretColor(ODColor::teal);
    view->setTerminalFont(ODFont::mono(12));
    view->resize(TerminalView::startingSize);
    view->screen().feed(text);
    return *view;
}

QByteArray terminalColours()
{
    QByteArray text = "\x1b[1;32mana@gpu01\x1b[0m:\x1b[1;34m~/runs\x1b[0m$ ls --color\r\n"
                      "\x1b[1;34mcheckpoints\x1b[0m  \x1b[1;32mtrain.sh\x1b[0m  \x1b[0;36mlatest\x1b[0m  "
                      "\x1b[1;31mdata.tar.gz\x1b[0m  notes.md\r\n\r\n";
    for (int colour = 0; colour < 16; ++colour)
        text += QStringLiteral("\x1b[48;5;%1m  ").arg(colour).toUtf8();
    text += "\x1b[0m\r\n";
    for (int colour = 16; colour < 232; colour += 3)
        text += QStringLiteral("\x1b[48;5;%1m ").arg(colour).toUtf8();
    text += "\x1b[0m\r\n";
    for (int step = 0; step < 72; ++step)
        text += QStringLiteral("\x1b[48;2;%1;%2;%3m ").arg(step * 255 / 71).arg(80).arg(255 - step * 255 / 71).toUtf8();
    text += "\x1b[0m\r\n\r\n\x1b[1mbold\x1b[0m \x1b[4munderline\x1b[0m \x1b[7mreverse\x1b[0m \x1b[3mitalic\x1b[0m "
            "\x1b[9mstrike\x1b[0m \x1b[38;2;255;140;0mtrue colour\x1b[0m \x1b[38;5;141m256 colour\x1b[0m\r\n"
            "step 1200 | train_loss: 2.3121 | \x1b[32mok\x1b[0m\r\n"
            "\x1b[1;33mWARNING\x1b[0m grad_norm 1.912 above clip at iter 1201\r\n"
            "\x1b[1;32mana@gpu01\x1b[0m:\x1b[1;34m~/runs\x1b[0m$ ";
    return text;
}

QByteArray terminalWideText()
{
    return "\x1b[1;32mana@gpu01\x1b[0m:~$ cat notes.txt\r\n"
           "\xe8\xae\xad\xe7\xbb\x83\xe6\x97\xa5\xe5\xbf\x97 (training log) | \xe3\x83\xad\xe3\x82\xb9 0.42\r\n"
           "|\xe4\xb8\x96\xe7\x95\x8c|ab|\xed\x95\x9c\xea\xb8\x80|cd|\r\n"
           "|0123|ab|4567|cd|  columns line up under wide characters\r\n"
           "emoji \xf0\x9f\x9a\x80 rocket, caf\xc3\xa9, na\xc3\xafve, \xce\xb1\xce\xb2\xce\xb3\r\n"
           "box \xe2\x94\x8c\xe2\x94\x80\xe2\x94\x80\xe2\x94\x90 \xe2\x96\x88\xe2\x96\x88\xe2\x96\x8c 67%\r\n"
           "\x1b[1;32mana@gpu01\x1b[0m:~$ ";
}

QByteArray terminalLog()
{
    QByteArray text;
    for (int step = 0; step < 60; ++step) {
        text += step % 9 == 4
            ? QStringLiteral("step %1 | \x1b[1;31mloss NaN\x1b[0m | lr 6.0e-05\r\n").arg(step * 100).toUtf8()
            : QStringLiteral("step %1 | train_loss: %2 | lr 6.0e-05\r\n")
                  .arg(step * 100)
                  .arg(2.9 - step / 100.0, 0, 'f', 4)
                  .toUtf8();
    }
    return text + "\x1b[1;32mana@gpu01\x1b[0m:~/runs$ ";
}

QList<ScreenCapture> terminalViews()
{
    return {
        {QStringLiteral("terminal-view-colours"),
         [](CaptureStage& stage) -> QWidget* { return &terminalWindow(stage, terminalColours()); }},
        {QStringLiteral("terminal-view-wide"),
         [](CaptureStage& stage) -> QWidget* { return &terminalWindow(stage, terminalWideText()); }},
        {QStringLiteral("terminal-view-selection"),
         [](CaptureStage& stage) -> QWidget* {
             TerminalView& view = terminalWindow(stage, terminalWideText());
             const QSizeF cell = view.cellSize();
             auto at = [&](int column, int row) {
                 return QPointF(6 + (column + 0.5) * cell.width(), 6 + (row + 0.5) * cell.height());
             };
             QMouseEvent press(QEvent::MouseButtonPress, at(4, 1), at(4, 1), Qt::LeftButton, Qt::LeftButton,
                               Qt::NoModifier);
             QApplication::sendEvent(&view, &press);
             QMouseEvent move(QEvent::MouseMove, at(9, 3), at(9, 3), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&view, &move);
             QMouseEvent release(QEvent::MouseButtonRelease, at(9, 3), at(9, 3), Qt::LeftButton, Qt::NoButton,
                                 Qt::NoModifier);
             QApplication::sendEvent(&view, &release);
             return &view;
         }},
        {QStringLiteral("terminal-view-find"),
         [](CaptureStage& stage) -> QWidget* {
             TerminalView& view = terminalWindow(stage, terminalLog());
             view.showFind();
             view.findBar()->editor()->setText(QStringLiteral("nan"));
             return &view;
         }},
    };
}

// The usage pictures' directory of two people, one with a photo (a drawn stand-in, not anyone's picture).
const ODStudentDirectory& usageDirectory()
{
    static QTemporaryDir photos;
    QImage face(240, 300, QImage::Format_RGB32);
    {
        QPainter painter(&face);
        QLinearGradient wash(0, 0, 240, 300);
        wash.setColorAt(0, QColor(0x2d, 0x6a, 0x8f));
        wash.setColorAt(1, QColor(0xe0, 0x9f, 0x5a));
        painter.fillRect(face.rect(), wash);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0xf3, 0xd2, 0xb5));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(70, 60, 100, 120));
        painter.drawEllipse(QRectF(30, 200, 180, 160));
    }
    face.save(photos.filePath(QStringLiteral("mara.jpg")), "jpg");
    static const ODStudentDirectory directory(
        {{QStringLiteral("mara"), QStringLiteral("Mara Ilvesdóttir"), QStringLiteral("mara")},
         {QStringLiteral("tremon"), QStringLiteral("Tremontaine Vasquez-Oyelaran de la Cruz Bergström-Nakamura"),
          std::nullopt}},
        std::make_shared<ODPhotoCache>(photos.path()));
    return directory;
}

// A busy lab's usage: a user reported by two servers, long names, a user whose entry carries no telemetry.
ODStageContext busyUsage()
{
    const QDateTime now = CaptureStage::moment();
    const auto stamp = [&now](qint64 secondsAgo) {
        return QLocale::c().toString(now.addSecs(-secondsAgo), QStringLiteral("ddd MMM d HH:mm:ss yyyy"));
    };
    const auto row = [](const char* name, qint64 processes, qint64 training, double cpu, double memory, double gpu,
                        qint64 logins) {
        StudentUsage student;
        student.username = QString::fromUtf8(name);
        student.processCount = processes;
        student.trainingProcessCount = training;
        student.cpuPercent = cpu;
        student.memoryGB = memory;
        student.gpuMemoryGB = gpu;
        student.loginCount = logins;
        return student;
    };
    StudentUsage mara = row("mara", 12, 2, 412.5, 48.25, 71.5, 9);
    mara.lastLogin = QStringLiteral("mara     pts/3        10.0.0.5         ") + stamp(3 * 3600)
        + QStringLiteral(" - still logged in");
    mara.activeCommands = {QStringLiteral("torchrun --nproc_per_node=2 train.py --config "
                                          "configs/llama-7b-sft.yaml --bf16 --grad-accum 8")};
    mara.connectionSources = {ConnectionSource{
        .source = QStringLiteral("10.0.0.5"),
        .displayName = QStringLiteral("Lab VPN gateway"),
        .kind = ConnectionSourceKind::privateNetwork,
        .vpnProbability = 0.85,
        .isCurrent = true,
        .countryCode = QStringLiteral("DE"),
        .countryName = QStringLiteral("Germany"),
        .countryFlag = QStringLiteral("🇩🇪"),
    }};
    StudentUsage maraOnB = row("mara", 1, 0, 12, 1.5, 2.25, 2);
    maraOnB.recentCommands = {QStringLiteral("jupyter lab --no-browser")};
    maraOnB.connectionSources = {ConnectionSource{
        .source = QStringLiteral("203.0.113.40"),
        .displayName = QStringLiteral("dsl-203-0-113-40.customers.very-long-provider-name.example.net"),
        .kind = ConnectionSourceKind::publicInternet,
        .vpnProbability = 0.2,
        .countryCode = QStringLiteral("nl"),
        .countryName = QStringLiteral("Netherlands"),
    }};
    StudentUsage tremon = row("tremon", 1, 1, 1234.5, 7.5, 18.2, 3);
    tremon.lastLogin = QStringLiteral("tremon pts/1 10.0.0.9 ") + stamp(2 * 86400);
    tremon.activeCommands = {QStringLiteral("python train.py --epochs 90")};
    StudentUsage gusdo = row("gusdo", 0, 0, 0, 0, 0, 1);
    gusdo.lastLogin = QStringLiteral("gusdo pts/2 10.0.0.12 ") + stamp(40 * 86400);
    gusdo.recentCommands = {QStringLiteral("conda env list")};
    const StudentUsage quiet = row("an-account-with-a-rather-long-user-name-x", 0, 0, 0, 0, 0, 0);

    ODStageContext busy;
    busy.snapshot.timestamp = now;
    UsageSummary a{QStringLiteral("gpu-lab-a"),
                   now,
                   7,
                   QStringLiteral("Advisor read: mara and tremon are training on GPUs across both "
                                  "servers; mara also holds a notebook on gpu-lab-b. gusdo has not "
                                  "signed in for over a month. One account reports no telemetry at all "
                                  "— check whether its agent row is stale."),
                   QStringLiteral("agent-rules"),
                   {mara, tremon, gusdo, quiet}};
    UsageSummary b{QStringLiteral("gpu-lab-b"),   now.addSecs(-30), 7, QStringLiteral("older"),
                   QStringLiteral("agent-rules"), {maraOnB}};
    busy.snapshot.usageSummaries = {a, b};
    for (const ProcessKind kind :
         {ProcessKind::training, ProcessKind::training, ProcessKind::notebook, ProcessKind::other}) {
        ProcessStat process;
        process.owner = QStringLiteral("mara");
        process.pid = 4200 + busy.snapshot.processes.size();
        process.kind = kind;
        busy.snapshot.processes.append(process);
    }
    return busy;
}

// The usage screen over `context`, alone on a backdrop, or, when `username` is given, that user's detail sheet
// over a screen of its own. That screen lives until the next such picture; the last one is left to the end of the
// process rather than to the destruction of statics, which comes after the application is gone.
QWidget* usagePage(CaptureStage& stage, const ODStageContext& context, const std::optional<QString>& username = {})
{
    const ODScreenServices services{stage.store(), stage.preferences(), [](AppSection) {}};
    if (!username) {
        auto* screen = new ODUsageScreen(services, &usageDirectory());
        screen->setClock([] { return CaptureStage::moment(); });
        return onOwnBackdrop(stage, screen, context);
    }
    static QPointer<ODUsageScreen> owner;
    delete owner;
    owner = new ODUsageScreen(services, &usageDirectory());
    owner->setClock([] { return CaptureStage::moment(); });
    owner->resize(stage.window().size());
    owner->setStageContext(context);
    owner->openDetail(*username);
    if (!owner->detailSheet())
        return owner;
    owner->detailSheet()->backdrop()->setClock([] { return CaptureStage::moment(); });
    return unrolled(owner->detailSheet());
}

QList<ScreenCapture> usage()
{
    return {
        {QStringLiteral("screen-usage-busy"), [](CaptureStage& stage) { return usagePage(stage, busyUsage()); }},
        {QStringLiteral("sheet-student"),
         [](CaptureStage& stage) { return usagePage(stage, busyUsage(), QStringLiteral("mara")); }},
        // A synthetic history of the user's GPU memory, one old value above today's ceiling.
        {QStringLiteral("sheet-student-history"),
         [](CaptureStage& stage) {
             ODStageContext context = busyUsage();
             for (int i = 0; i < 60; ++i) {
                 AppSnapshot sample;
                 UsageSummary summary = context.snapshot.usageSummaries.first();
                 summary.students.first().gpuMemoryGB = i < 8 ? 84.0 - i : 30 + 35 * std::sin(i / 7.0) + i / 3.0;
                 sample.usageSummaries = {summary};
                 context.history.append(sample);
             }
             return usagePage(stage, context, QStringLiteral("mara"));
         }},
        {QStringLiteral("sheet-student-no-processes"),
         [](CaptureStage& stage) {
             return usagePage(stage, busyUsage(), QStringLiteral("an-account-with-a-rather-long-user-name-x"));
         }},
    };
}

namespace {

// The inference sheets' ssh: nothing starts; a call whose command line names one of the keys ends at once with its
// outcome, any other with an empty log.
class CaptureLogLauncher final : public ProcessLauncher {
public:
    explicit CaptureLogLauncher(QList<std::pair<QString, ProcessLaunchOutcome>> outcomes)
        : m_outcomes(std::move(outcomes))
    {
    }

    QFuture<ProcessLaunchOutcome> runAsync(const QString&, const QStringList& arguments, double) const override
    {
        const QString line = arguments.join(u' ');
        for (const auto& [key, outcome] : m_outcomes) {
            if (line.contains(key))
                return readyFuture(ProcessLaunchOutcome(outcome));
        }
        return readyFuture(ProcessLaunchOutcome(ProcessLaunchResult{0, {}, {}}));
    }

private:
    QList<std::pair<QString, ProcessLaunchOutcome>> m_outcomes;
};

// A log of `count` lines from 14:20:00 on, with an error every ninth line and a warning every fifth.
QByteArray captureServiceLog(int count, const char* info, const char* warn, const char* error)
{
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        const QByteArray time
            = "14:2" + QByteArray::number(i / 60 % 10) + ":" + QByteArray::number(i % 60).rightJustified(2, '0');
        text += time + " " + (i % 9 == 4 ? error : i % 5 == 2 ? warn : info) + "\n";
    }
    return text;
}

// The detail sheet of one of the gateway's built-in services (or of `other` when given), its local logs in a folder
// of its own and its remote ones answered by `launcher`, taken once its logs are shown.
QWidget* serviceSheet(CaptureStage& stage,
                      const QString& id,
                      const ServiceStatus& status,
                      std::optional<qint64> latency,
                      std::shared_ptr<const ProcessLauncher> launcher,
                      const std::function<void(const GatewayConfig&)>& writeLogs,
                      const std::optional<Service>& other = std::nullopt)
{
    static QTemporaryDir logs;
    static QPointer<ODServiceDetailSheet> sheet;
    delete sheet;
    GatewayConfig config;
    config.sondrelStdoutLog = logs.filePath(QStringLiteral("ui-stdout.log"));
    config.sondrelStderrLog = logs.filePath(QStringLiteral("ui-stderr.log"));
    config.gatewayLitellmErrLog = logs.filePath(QStringLiteral("litellm.err"));
    config.gatewayShimErrLog = logs.filePath(QStringLiteral("shim.err"));
    writeLogs(config);
    Service service = other.value_or(Service{});
    if (!other) {
        for (const Service& builtin : ServiceRegistry::builtins(config, std::nullopt)) {
            if (builtin.id == id)
                service = builtin;
        }
    }
    sheet = new ODServiceDetailSheet({service.id, service, status, latency},
                                     ServiceLogReader(std::move(launcher), QStringLiteral("/nonexistent/ssh")),
                                     stage.preferences(), &stage.window());
    sheet->show();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000 && !sheet->logsPublished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return unrolled(sheet);
}

QList<ScreenCapture> serviceSheets()
{
    return {
        // The gateway up, both its logs read: the LiteLLM log busy, the shim's short.
        {QStringLiteral("sheet-service-gateway"),
         [](CaptureStage& stage) {
             return serviceSheet(
                 stage, QStringLiteral("gateway"), {ServiceStatus::State::up, std::nullopt, std::nullopt}, 4,
                 std::make_shared<CaptureLogLauncher>(QList<std::pair<QString, ProcessLaunchOutcome>>{}),
                 [](const GatewayConfig& config) {
                     QFile litellm(config.gatewayLitellmErrLog);
                     if (litellm.open(QIODevice::WriteOnly))
                         litellm.write(
                             captureServiceLog(120, "INFO \"POST /v1/chat/completions HTTP/1.1\" 200 OK",
                                               "WARNING router: slow response from quarn-vllm (4.2 s)",
                                               "ERROR litellm.proxy: upstream http://127.0.0.1:8000/v1 refused the "
                                               "connection after 3 retries; model qwen2.5-coder-32b-instruct"));
                     QFile shim(config.gatewayShimErrLog);
                     if (shim.open(QIODevice::WriteOnly))
                         shim.write("[shim] listening on 127.0.0.1:4010\n[shim] switched to quarn\n");
                 });
         }},
        // vLLM as the page leaves it (unknown, no status document): its own log over ssh, the manager's failing.
        {QStringLiteral("sheet-service-vllm"),
         [](CaptureStage& stage) {
             const QByteArray vllm = captureServiceLog(
                 90, "INFO engine.py:312 Avg prompt throughput: 1840.2 tokens/s, generation 96.4 tokens/s",
                 "WARNING scheduler.py:1088 Sequence group 41 is preempted by PreemptionMode.RECOMPUTE",
                 "ERROR async_llm_engine.py:57 Engine background task failed: CUDA out of memory");
             auto launcher = std::make_shared<CaptureLogLauncher>(QList<std::pair<QString, ProcessLaunchOutcome>>{
                 {QStringLiteral("vllm.log"), ProcessLaunchResult{0, QString::fromUtf8(vllm), {}}},
                 {QStringLiteral("manager.log"),
                  ProcessLaunchResult{1,
                                      {},
                                      QStringLiteral("tail: cannot open '/scratch/orvanetti/quarn-inference/logs/"
                                                     "manager.log' for reading: No such file or directory")}},
             });
             return serviceSheet(stage, QStringLiteral("vllm"),
                                 {ServiceStatus::State::unknown, std::nullopt, QStringLiteral("no snapshot")}, 0,
                                 launcher, [](const GatewayConfig&) {});
         }},
        // A listening service found on the lab server, with no log files of its own.
        {QStringLiteral("sheet-service-no-logs"),
         [](CaptureStage& stage) {
             Service found;
             found.id = QStringLiteral("8000-python3-41872");
             found.displayName
                 = QStringLiteral("python3 :8000 — an OpenAI-compatible server for Qwen2.5-72B-Instruct-AWQ on "
                                  "the second node, with a name longer than its line");
             found.kind = Service::Kind::discovered(found.id);
             found.scope = Service::Scope::quarn;
             return serviceSheet(
                 stage, found.id, {ServiceStatus::State::down, std::nullopt, QStringLiteral("HTTP 502")}, std::nullopt,
                 std::make_shared<CaptureLogLauncher>(QList<std::pair<QString, ProcessLaunchOutcome>>{}),
                 [](const GatewayConfig&) {}, found);
         }},
    };
}

} // namespace

namespace {

// The controls page over a store of its own in the user's role, on a backdrop as wide as the AI Danth picture's. With
// `server`, the lab server "quarn" drives inference and the context is an administrator's, whose snapshot carries its
// manager: twelve profiles, the fourth not downloaded, the third selected; "start" has been pressed, which the user's
// role refuses in red.
QWidget* controlsPage(CaptureStage& stage, bool server)
{
    struct World : QObject {
        QTemporaryDir dir;
        InMemoryDesktopNotifier notifier;
        std::unique_ptr<TelemetryStore> store;
    };
    static std::unique_ptr<ODBackground> backdrop;
    backdrop.reset();
    auto* world = new World;
    TelemetryStoreParts parts;
    parts.collect = [](const QList<ServerConfig>&) { return readyFuture(AppSnapshot{}); };
    parts.passwords = KeychainPasswordStore(std::make_shared<InMemorySecretStore>());
    parts.serversPath = world->dir.filePath(QStringLiteral("servers.json"));
    parts.snapshotCachePath = world->dir.filePath(QStringLiteral("latest.json"));
    parts.labStoryPath = world->dir.filePath(QStringLiteral("lab-story.jsonl"));
    ModelManager manager;
    if (server) {
        ServerConfig quarn;
        quarn.id = QUuid::createUuidV5(QUuid(), QStringLiteral("quarn"));
        quarn.name = QStringLiteral("quarn");
        quarn.host = QStringLiteral("quarn.lab.orvane.edu");
        quarn.user = QStringLiteral("nerith");
        quarn.inferenceManagerPath = QStringLiteral("/scratch/orvanetti/quarn-inference/manager");
        ConfigLoader::save({quarn}, parts.serversPath);
        manager.serverName = quarn.name;
        manager.running = false;
        manager.configuredModel = QStringLiteral("Qwen/Qwen2.5-Coder-32B-Instruct");
        manager.selectedProfile = 3;
        const char* profiles[][4] = {
            {"Llama 3.3 70B", "meta-llama/Llama-3.3-70B-Instruct", "fp8", "4"},
            {"Qwen2.5-VL 72B", "Qwen/Qwen2.5-VL-72B-Instruct", "bf16", "8"},
            {"Qwen2.5 Coder 32B", "Qwen/Qwen2.5-Coder-32B-Instruct", "bf16", "2"},
            {"Foundation-Sec 8B", "fdtn-ai/Foundation-Sec-8B", "bf16", "1"},
            {"Mistral Small chat", "mistralai/Mistral-Small-24B-Instruct", "fp8", "1"},
            {"DeepSeek R1 Distill Llama 70B with a name longer than its row", "deepseek-ai/R1-70B", "awq", "4"},
            {"docling OCR", "ds4sd/docling-models", "fp16", "1"},
            {"Gemma 3 27B", "google/gemma-3-27b-it", "bf16", "2"},
            {"Phi-4 14B", "microsoft/phi-4", "bf16", "1"},
            {"Kimi-Dev 72B", "moonshotai/Kimi-Dev-72B", "fp8", "4"},
            {"WhiteRabbitNeo 70B", "WhiteRabbitNeo/Llama-3.1-WhiteRabbitNeo-2-70B", "awq", "4"},
            {"Granite Code 34B", "ibm-granite/granite-34b-code-instruct", "bf16", "2"},
        };
        qint64 profile = 1;
        for (const auto& [label, model, precision, gpus] : profiles) {
            manager.available.append({profile, QString::fromUtf8(label), QString::fromUtf8(model),
                                      QString::fromUtf8(precision), QByteArray(gpus).toLongLong(), profile != 4});
            ++profile;
        }
    }
    world->store = std::make_unique<TelemetryStore>(stage.preferences(), world->notifier, std::move(parts));

    const int width = 1180;
    backdrop = std::make_unique<ODBackground>(stage.preferences());
    backdrop->setClock([] { return CaptureStage::moment(); });
    world->setParent(backdrop.get());
    auto* column = new QVBoxLayout(backdrop.get());
    column->setContentsMargins(24, 24, 24, 24);
    auto* page = new ODControlsModule({*world->store, stage.preferences(), [](AppSection) {}});
    ODStageContext context;
    context.snapshot.timestamp = CaptureStage::moment();
    if (server)
        context.snapshot.modelManagers = {manager};
    page->setStageContext(context);
    column->addWidget(page);
    backdrop->resize(width, stage.window().height());
    if (ODVLLMCard* card = page->serverCard()) {
        card->startStopButton()->click();
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 5000 && !card->lastResult())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QCoreApplication::processEvents();
    backdrop->resize(width, std::max(stage.window().height(), column->totalHeightForWidth(width)));
    return backdrop.get();
}

QList<ScreenCapture> controls()
{
    return {
        {QStringLiteral("screen-controls"), [](CaptureStage& stage) { return controlsPage(stage, true); }},
        {QStringLiteral("screen-controls-no-server"), [](CaptureStage& stage) { return controlsPage(stage, false); }},
    };
}

// The lab story: without chapters; one chapter beside the newest lab events (long texts among them); and five
// chapters, the newest with the digest form open beside the four before it. Chapters only ever join the store,
// so these pictures are taken in this order.
void ensureChapters(TelemetryStore& store, qsizetype count)
{
    static const QStringList narratives{
        QStringLiteral("Overnight the lab stayed busy: bert-large finished its third epoch on gpu-lab-a while "
                       "resnet-sweep kept four GPUs near full memory. Nothing failed; one loader stalled for "
                       "twelve minutes around 03:10 and recovered on its own.\n\nBy morning 184 GB of "
                       "telemetry had come in, most of it from the two long training runs."),
        QStringLiteral("A quieter stretch: two short notebook sessions and an evaluation job. Power draw "
                       "fell to a third of the night's peak."),
        QStringLiteral("llama-finetune ran out of memory on GPU 2 twice before its batch size was halved; the "
                       "third attempt has held steady for an hour."),
    };
    LabStoryStore& stories = store.labStoryStore();
    const QList<LabDanthEventKind> kinds{LabDanthEventKind::snapshotMilestone, LabDanthEventKind::runFailed,
                                         LabDanthEventKind::runCompleted, LabDanthEventKind::anomalyOOM,
                                         LabDanthEventKind::runStart};
    while (stories.entries().size() < count) {
        const qsizetype number = stories.entries().size();
        LabStoryEntry entry;
        entry.id = QUuid::createUuidV5(QUuid(), QStringLiteral("chapter-%1").arg(number));
        entry.serverName = number % 2 ? QStringLiteral("gpu-lab-b") : QStringLiteral("gpu-lab-a");
        entry.kind = kinds[number % kinds.size()];
        entry.timestamp = CaptureStage::moment().addSecs(-3600 * (count - number - 1) - 600);
        entry.title = QStringLiteral("Lab snapshot %1 on %2").arg(number + 1).arg(entry.serverName);
        entry.narrative = narratives[number % narratives.size()];
        entry.bytesCoveredMB = number % 2 ? std::nullopt : std::optional(184320.4);
        entry.runIDs = {QUuid::createUuidV5(QUuid(), QStringLiteral("run-a")),
                        QUuid::createUuidV5(QUuid(), QStringLiteral("run-b"))};
        entry.aiSource = number % 2 ? QStringLiteral("fallback") : QStringLiteral("claude-or-gemini");
        stories.append(entry);
    }
}

ODStageContext labStoryEvents()
{
    struct Row {
        const char* id;
        AlertSeverity severity;
        const char* title;
        const char* message;
    };
    const QList<Row> rows{
        {"e1", AlertSeverity::critical, "GPU 3 fell off the bus", "Xid 79 on gpu-lab-a; the driver reset the device."},
        {"e2", AlertSeverity::warning, "Loss diverging on bert-large-with-a-very-long-run-name-for-the-timeline",
         "The loss rose 40 % over the last 200 steps and keeps climbing; the learning rate schedule may be too "
         "aggressive for the current batch size, or the data loader is serving a bad shard."},
        {"e3", AlertSeverity::info, "resnet-sweep started", "8 GPUs on gpu-lab-b."},
        {"e4", AlertSeverity::info, "Checkpoint written", "epoch 3 · 2.1 GB"},
    };
    ODStageContext context;
    context.snapshot.timestamp = CaptureStage::moment();
    qint64 minutes = 5;
    for (const Row& row : rows) {
        LabEvent event;
        event.id = QString::fromUtf8(row.id);
        event.timestamp = CaptureStage::moment().addSecs(-60 * minutes);
        event.severity = row.severity;
        event.title = QString::fromUtf8(row.title);
        event.message = QString::fromUtf8(row.message);
        event.serverName = QStringLiteral("gpu-lab-a");
        context.snapshot.labEvents << event;
        minutes += 17;
    }
    return context;
}

QWidget* labStoryPage(CaptureStage& stage, qsizetype chapters, bool formOpen)
{
    ensureChapters(stage.store(), chapters);
    auto* screen = new ODLabStoryScreen({stage.store(), stage.preferences(), [](AppSection) {}}, nullptr,
                                        [] { return CaptureStage::moment(); });
    if (formOpen) {
        screen->toggleForm();
        if (auto* field = screen->findChild<ODField*>(QStringLiteral("lab-story-recipients")))
            field->setText(QStringLiteral("ana@lab.example, bo@lab.example, group-leads@lab.example"));
    }
    return onOwnBackdrop(stage, screen, labStoryEvents());
}

QList<ScreenCapture> labStory()
{
    return {
        {QStringLiteral("screen-lab-story-empty"), [](CaptureStage& stage) { return labStoryPage(stage, 0, false); }},
        {QStringLiteral("screen-lab-story-events"), [](CaptureStage& stage) { return labStoryPage(stage, 1, false); }},
        {QStringLiteral("screen-lab-story"), [](CaptureStage& stage) { return labStoryPage(stage, 5, true); }},
    };
}

} // namespace

// The alert detail sheet over a lab with a brute-force burst on gpu-lab-a: the critical SSH alert with five other
// alerts of its server or run and lab events of its server, of which the six newest show.
ODStageContext alertLab()
{
    const QDateTime now = CaptureStage::moment();
    const auto alert = [&now](const QString& key, AlertSeverity severity, const QString& title, const QString& message,
                              std::optional<QString> server, std::optional<QString> run, int minutesAgo) {
        return KestrovAlert{
            QUuid::createUuidV5(QUuid(), key), severity, title, message, std::move(server), std::move(run),
            now.addSecs(-60 * minutesAgo)};
    };
    const auto event = [&now](const QString& id, AlertSeverity severity, const QString& category, const QString& title,
                              const QString& message, int minutesAgo) {
        LabEvent e;
        e.id = id;
        e.timestamp = now.addSecs(-60 * minutesAgo);
        e.severity = severity;
        e.category = category;
        e.title = title;
        e.message = message;
        e.serverName = QStringLiteral("gpu-lab-a");
        return e;
    };
    const QString a = QStringLiteral("gpu-lab-a");
    ODStageContext context;
    context.snapshot.timestamp = now;
    context.snapshot.alerts = {
        alert(QStringLiteral("ssh"), AlertSeverity::critical, QStringLiteral("SSH brute-force attempt"),
              QStringLiteral("212 failed password logins for root and admin from 203.0.113.77 in the last 10 minutes; "
                             "the source is still trying."),
              a, QStringLiteral("llama-3-8b-finetune"), 2),
        alert(QStringLiteral("temp"), AlertSeverity::warning, QStringLiteral("GPU temperature high"),
              QStringLiteral("GPU 3 is at 87 C."), a, std::nullopt, 6),
        alert(QStringLiteral("vram"), AlertSeverity::warning, QStringLiteral("VRAM pressure"),
              QStringLiteral("GPU 0 is using 96 percent of VRAM."), a, QStringLiteral("llama-3-8b-finetune"), 11),
        alert(QStringLiteral("stall"), AlertSeverity::critical, QStringLiteral("Run stalled"),
              QStringLiteral("No new step for 14 minutes; GPU utilisation fell to 3 percent."),
              QStringLiteral("gpu-lab-b"), QStringLiteral("llama-3-8b-finetune"), 25),
        alert(QStringLiteral("zombie"), AlertSeverity::info, QStringLiteral("Zombie processes"),
              QStringLiteral("3 zombie processes: nerith pid 4412, nerith pid 4413, nerith pid 4420"), a, std::nullopt,
              90),
        alert(QStringLiteral("other"), AlertSeverity::info, QStringLiteral("Disk space low"),
              QStringLiteral("/scratch is 91 percent full."), QStringLiteral("gpu-lab-b"), std::nullopt, 30),
    };
    context.snapshot.labEvents = {
        event(QStringLiteral("ssh-burst-1"), AlertSeverity::critical, QStringLiteral("ssh"),
              QStringLiteral("Failed logins from 203.0.113.77"),
              QStringLiteral("60 failures in one minute against root, admin, ubuntu and test; fail2ban is not running "
                             "on this host, so nothing throttles the source."),
              3),
        event(QStringLiteral("proc-gone"), AlertSeverity::warning, QStringLiteral("process"),
              QStringLiteral("Process vanished"),
              QStringLiteral("python train.py (pid 8812) ended without a log line."), 8),
        event(QStringLiteral("login"), AlertSeverity::info, QStringLiteral("login"), QStringLiteral("New sign-in"),
              QStringLiteral("nerith signed in from 10.20.0.14."), 40),
        event(QStringLiteral("old"), AlertSeverity::info, QStringLiteral("login"), QStringLiteral("New sign-in"),
              QStringLiteral("aster signed in from 10.20.0.19."), 300),
    };
    return context;
}

QList<ScreenCapture> alerts()
{
    // The sheet of the alert with `key` over the stage's window, opened at its own size and unrolled.
    const auto sheet = [](CaptureStage& stage, const ODStageContext& context, const KestrovAlert& shown) {
        stage.window().show();
        static QPointer<ODAlertDetailSheet> open;
        delete open;
        open = new ODAlertDetailSheet(
            stage.preferences(), [](AppSection) {}, &stage.window());
        open->setInput(shown, context.snapshot, CaptureStage::moment());
        open->show();
        for (int level = 0; level < 8; ++level)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return unrolled(open);
    };
    return {
        {QStringLiteral("sheet-alert"),
         [sheet](CaptureStage& stage) {
             const ODStageContext context = alertLab();
             return sheet(stage, context, context.snapshot.alerts.first());
         }},
        {QStringLiteral("sheet-alert-plain"),
         [sheet](CaptureStage& stage) {
             ODStageContext context = alertLab();
             const KestrovAlert plain{
                 QUuid::createUuidV5(QUuid(), QStringLiteral("plain")),
                 AlertSeverity::info,
                 QStringLiteral("Scheduled maintenance window announced for the shared GPU "
                                "nodes of the lab, with every queued job held back until the "
                                "firmware update of all cards has finished and been verified by the vendor's field "
                                "engineers on site"),
                 QStringLiteral("Nothing to do yet: the window opens on Saturday at 06:00."),
                 std::nullopt,
                 std::nullopt,
                 CaptureStage::moment().addSecs(-45)};
             context.snapshot.alerts.append(plain);
             return sheet(stage, context, plain);
         }},
        {QStringLiteral("screen-alerts-empty"),
         [](CaptureStage& stage) {
             auto* screen = new ODAlertsScreen({stage.store(), stage.preferences(), [](AppSection) {}});
             screen->setClock([] { return CaptureStage::moment(); });
             return onOwnBackdrop(stage, screen, {});
         }},
        // Every severity, a title too long for two lines, a long message, an empty server name and no server.
        {QStringLiteral("screen-alerts-busy"),
         [](CaptureStage& stage) {
             ODStageContext context = alertLab();
             KestrovAlert& wordy = context.snapshot.alerts[4];
             wordy.title = QStringLiteral("Zombie processes left behind by a notebook kernel that was killed while its "
                                          "data loader workers were still forking, on the shared node of the lab, "
                                          "where they hold their slots in the process table until the parent is "
                                          "reaped or the node restarts, which nobody has planned");
             wordy.serverName = QString();
             context.snapshot.alerts[5].serverName.reset();
             context.snapshot.alerts[5].message
                 = QStringLiteral("/scratch is 91 percent full. The largest folders are the checkpoints of three "
                                  "finished runs and a copy of the ImageNet training shards that nobody has read "
                                  "for a month; clearing them frees about 2.1 TB.");
             auto* screen = new ODAlertsScreen({stage.store(), stage.preferences(), [](AppSection) {}});
             screen->setClock([] { return CaptureStage::moment(); });
             return onOwnBackdrop(stage, screen, context);
         }},
    };
}

QList<ScreenCapture> screenCaptures()
{
    return sections() + windowStates() + sidebar() + popover() + sheets() + olderViews() + processes() + sheetStates()
        + jobs() + runs() + network() + wizard() + agentSettings() + forecast() + chartImages() + terminalViews()
        + usage() + copilotCaptures() + inference() + serverAdmin() + sessions() + students() + servicesPanel()
        + serviceSheets() + controls() + labStory() + alerts() + terminalScreenCaptures() + labCopilotCaptures();
}

} // namespace kestrov
