// Prints what one full repaint of the inference page costs, at 1180 × 780 on the offscreen raster, with its four
// service tiles, eight served models and 60 lines of the gateway's log:
//   inference_paint_ms: milliseconds to render the whole page into an image;
//   bare_fill_ms: milliseconds to fill the same image with the canvas colour, the floor any repaint pays.
// The page's probes reach only loopback ports where nothing listens, and its ssh never starts.

#include "BenchTiming.h"
#include "design/DesignSystem.h"
#include "design/settings/Preferences.h"
#include "design/tokens/ODColor.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "screens/inference/ODAIDanthModule.h"
#include "secrets/InMemorySecretStore.h"
#include "servers/ConfigLoader.h"
#include "store/TelemetryStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPromise>
#include <QTcpServer>
#include <QTemporaryDir>

#include <cstdio>
#include <list>

using namespace kestrov;
using kestrov::bench::nanosecondsPerRun;

namespace {

// An ssh that never answers: the agent's tile stays as the page first drew it.
class SilentLauncher final : public ProcessLauncher {
public:
    QFuture<ProcessLaunchOutcome> runAsync(const QString&, const QStringList&, double) const override
    {
        m_waiting.emplace_back();
        m_waiting.back().start();
        return m_waiting.back().future();
    }

private:
    mutable std::list<QPromise<ProcessLaunchOutcome>> m_waiting;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    Preferences preferences(scratch.filePath(QStringLiteral("preferences.conf")));
    preferences.setReduceMotion(true);
    startDesignSystem(preferences);

    InMemoryDesktopNotifier notifier;
    TelemetryStoreParts parts;
    parts.serversPath = scratch.filePath(QStringLiteral("servers.json"));
    parts.snapshotCachePath = scratch.filePath(QStringLiteral("latest.json"));
    parts.labStoryPath = scratch.filePath(QStringLiteral("lab-story.jsonl"));
    parts.passwords = KeychainPasswordStore(std::make_shared<InMemorySecretStore>());
    ServerConfig quarn;
    quarn.name = QStringLiteral("quarn");
    quarn.host = QStringLiteral("quarn.lab");
    quarn.inferenceManagerPath = QStringLiteral("/opt/quarn/manager");
    ConfigLoader::save({quarn}, parts.serversPath);
    TelemetryStore store(preferences, notifier, std::move(parts));

    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    InferencePageParts inference;
    inference.gateway.sondrelPort = closed.serverPort();
    inference.gateway.gatewayPort = closed.serverPort();
    inference.gateway.gatewayLitellmErrLog = scratch.filePath(QStringLiteral("litellm.err"));
    inference.launcher = std::make_shared<SilentLauncher>();
    closed.close();
    QFile log(inference.gateway.gatewayLitellmErrLog);
    if (log.open(QIODevice::WriteOnly)) {
        for (int i = 0; i < 200; ++i)
            log.write("14:20:" + QByteArray::number(10 + i % 50) + (i % 7 == 3 ? " ERROR upstream refused" : " INFO ok")
                      + " request " + QByteArray::number(i) + "\n");
        log.close();
    }

    ODStageContext context;
    context.snapshot.timestamp = QDateTime::currentDateTimeUtc();
    ModelManager manager;
    manager.serverName = quarn.name;
    manager.running = true;
    manager.model = QStringLiteral("qwen-coder");
    manager.tier = 2;
    manager.selectedProfile = 3;
    for (qint64 profile = 1; profile <= 8; ++profile)
        manager.available.append({profile, QStringLiteral("Model profile %1 coder").arg(profile),
                                  QStringLiteral("org/model-%1").arg(profile), QStringLiteral("bf16"), profile % 4 + 1,
                                  true});
    context.snapshot.modelManagers = {manager};

    ODAIDanthModule screen({store, preferences, [](AppSection) {}, {}, {}, inference});
    screen.setAttribute(Qt::WA_DontShowOnScreen);
    screen.resize(1180, 780);
    screen.setStageContext(context);
    screen.show();
    QElapsedTimer waited;
    waited.start();
    while (screen.isLoadingLog() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    if (screen.logLines().size() != 60 || screen.tiles().size() != 4)
        std::fprintf(stderr, "inference_bench: the page shows %lld lines and %lld tiles\n",
                     qlonglong(screen.logLines().size()), qlonglong(screen.tiles().size()));

    QImage image(screen.size(), QImage::Format_ARGB32_Premultiplied);
    const double paint = nanosecondsPerRun([&] {
        image.fill(ODColor::canvas);
        screen.render(&image);
    });
    const double fill = nanosecondsPerRun([&] { image.fill(ODColor::canvas); });

    std::printf("inference_paint_ms: %.3f\n", paint / 1e6);
    std::printf("bare_fill_ms: %.3f\n", fill / 1e6);
    return 0;
}
