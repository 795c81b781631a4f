#include "InferenceCaptures.h"

#include "CapturePages.h"
#include "CaptureServices.h"
#include "CaptureStage.h"
#include "config/GatewayConfig.h"
#include "design/surfaces/ODBackground.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "registry/ServiceRegistry.h"
#include "screens/inference/ODAIDanthModule.h"
#include "screens/inference/ODServiceDetailSheet.h"
#include "screens/inference/ServiceProbePasses.h"
#include "screens/inference/controls/ODControlButton.h"
#include "screens/inference/controls/ODControlsModule.h"
#include "screens/inference/controls/ODVLLMCard.h"
#include "secrets/InMemorySecretStore.h"
#include "servers/ConfigLoader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace kestrov {

namespace {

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

} // namespace

QList<ScreenCapture> inferenceCaptures()
{
    return {
        {QStringLiteral("screen-ai-danth"), [](CaptureStage& stage) { return inferencePage(stage, true); }},
        {QStringLiteral("screen-ai-danth-empty"), [](CaptureStage& stage) { return inferencePage(stage, false); }},
    };
}

QList<ScreenCapture> serviceSheetCaptures()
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

QList<ScreenCapture> controlCaptures()
{
    return {
        {QStringLiteral("screen-controls"), [](CaptureStage& stage) { return controlsPage(stage, true); }},
        {QStringLiteral("screen-controls-no-server"), [](CaptureStage& stage) { return controlsPage(stage, false); }},
    };
}

} // namespace kestrov
