#include "PeopleCaptures.h"

#include "CapturePages.h"
#include "CaptureStage.h"
#include "design/surfaces/ODBackground.h"
#include "fairshare/FairShareLedger.h"
#include "fairshare/LedgerFile.h"
#include "insight/FSInsightModel.h"
#include "screens/sessions/ODSessionsScreen.h"
#include "screens/sessions/figures/SessionsFigures.h"
#include "screens/sessions/sheet/ODSourceDetailSheet.h"
#include "screens/students/StudentsOverviewScreen.h"
#include "screens/students/cards/AutoNudgeCard.h"
#include "screens/students/cards/FairShareLeaderboard.h"
#include "screens/students/cards/OrivStyledButton.h"
#include "screens/students/cards/StudentRosterCard.h"
#include "screens/usage/ODPhotoCache.h"
#include "screens/usage/ODStudentDirectory.h"
#include "screens/usage/ODUsageScreen.h"
#include "screens/usage/ODUsageStudentDetailSheet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace kestrov {

namespace {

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

} // namespace

QList<ScreenCapture> sessionCaptures()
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

QList<ScreenCapture> studentCaptures()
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

QList<ScreenCapture> usageCaptures()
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

} // namespace kestrov
