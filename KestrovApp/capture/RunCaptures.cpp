#include "RunCaptures.h"

#include "CapturePages.h"
#include "CaptureStage.h"
#include "design/surfaces/ODBackground.h"
#include "mail/EmailRenderer.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "sample/SampleData.h"
#include "screens/forecast/ForecastView.h"
#include "screens/runs/ODRunDetailSheet.h"
#include "screens/runs/ODRunsScreen.h"
#include "secrets/InMemorySecretStore.h"
#include "servers/ConfigLoader.h"
#include "shell/ODContentSwitch.h"
#include "shell/ODShellView.h"
#include "store/SnapshotTrimming.h"
#include "story/LabStoryChapter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace kestrov {

namespace {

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

} // namespace

QList<ScreenCapture> runCaptures()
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

QList<ScreenCapture> forecastCaptures()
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

// The chart images the lab story and the lab mails carry, each shown at its own size.
QList<ScreenCapture> chartImageCaptures()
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

} // namespace kestrov
