// Prints what the jobs screen costs with a queue of 5,000 jobs, on the offscreen raster:
//   jobs_apply_ms: milliseconds to hand the screen a fetched queue in which 50 jobs changed (squeue's output parsed,
//   rows worked out, the table told and the screen laid out);
//   jobs_paint_ms: milliseconds for one repaint of the screen in a 1180 × 780 stage, scrolled halfway down;
//   bare_fill_ms: milliseconds to fill the same image with the canvas colour, the floor any repaint pays.

#include "BenchTiming.h"
#include "concurrent/ReadyFuture.h"
#include "design/DesignSystem.h"
#include "design/settings/Preferences.h"
#include "design/tokens/ODColor.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "screens/jobs/ODJobsQueue.h"
#include "screens/jobs/ODJobsScreen.h"
#include "secrets/InMemorySecretStore.h"
#include "servers/ConfigLoader.h"
#include "store/TelemetryStore.h"

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>

using namespace kestrov;
using kestrov::bench::nanosecondsPerRun;

namespace {

// Answers squeue with one of two queues of 5,000 jobs, in turn; they differ in the state of 50 jobs.
class AlternatingQueue final : public TelemetryCommandRunning {
public:
    AlternatingQueue()
    {
        for (int i = 0; i < 5000; ++i) {
            const QString user = i % 7 == 0 ? QStringLiteral("nerith") : QStringLiteral("user%1").arg(i % 40);
            const QString row = QStringLiteral("%1|%2|%4|gres/gpu:%3|node%3|1:02:03|2:57:57|train-run-%1\n")
                                    .arg(100000 + i)
                                    .arg(user)
                                    .arg(i % 4);
            m_rows[0].append(row.arg(QStringLiteral("RUNNING")));
            m_rows[1].append(row.arg(i % 100 == 0 ? QStringLiteral("PENDING") : QStringLiteral("RUNNING")));
        }
    }

    using TelemetryCommandRunning::run;
    using TelemetryCommandRunning::runAsync;

    QFuture<CommandOutput> runAsync(const QString&,
                                    const ServerConfig&,
                                    double,
                                    const std::optional<QString>&,
                                    const std::optional<QString>& remoteInput) const override
    {
        const QString rowToken = remoteInput.value_or(QString()).trimmed();
        // One buffer, as ssh hands the program squeue's whole output at once.
        const QStringList& rows = m_rows[m_turn++ % 2];
        QString out;
        out.reserve(rows.size() * (rowToken.size() + rows.constFirst().size() + 8));
        for (const QString& row : rows)
            out.append(rowToken).append(row);
        return readyFuture(CommandOutput(out));
    }

private:
    QStringList m_rows[2];
    mutable int m_turn = 0;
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

    // A store of one server that is never refreshed: the screen reads only its active server and user.
    ServerConfig server;
    server.id = QUuid::createUuid();
    server.name = QStringLiteral("gpu-lab-a");
    server.host = QStringLiteral("192.0.2.42");
    server.user = QStringLiteral("nerith");
    InMemoryDesktopNotifier notifier;
    TelemetryStoreParts parts;
    parts.serversPath = scratch.filePath(QStringLiteral("servers.json"));
    ConfigLoader::save({server}, parts.serversPath);
    parts.snapshotCachePath = scratch.filePath(QStringLiteral("latest.json"));
    parts.labStoryPath = scratch.filePath(QStringLiteral("lab-story.jsonl"));
    parts.passwords = KeychainPasswordStore(std::make_shared<InMemorySecretStore>());
    TelemetryStore store(preferences, notifier, std::move(parts));

    QScrollArea stage;
    stage.setAttribute(Qt::WA_DontShowOnScreen);
    stage.setWidgetResizable(true);
    stage.setFrameShape(QFrame::NoFrame);
    auto* screen = new ODJobsScreen({store, preferences, [](AppSection) {}, std::make_shared<AlternatingQueue>()});
    stage.setWidget(screen);
    stage.resize(1180, 780);
    stage.show();
    QCoreApplication::processEvents();

    const auto apply = [&] {
        screen->refresh();
        QCoreApplication::sendPostedEvents();
        stage.widget()->layout()->activate();
    };
    apply();
    if (screen->queue().jobs().size() != 5000) {
        std::fprintf(stderr, "the queue did not land: %lld jobs\n", qlonglong(screen->queue().jobs().size()));
        return 1;
    }
    const double applied = nanosecondsPerRun(apply);

    stage.verticalScrollBar()->setValue(stage.verticalScrollBar()->maximum() / 2);
    QCoreApplication::processEvents();
    QImage image(stage.size(), QImage::Format_ARGB32_Premultiplied);
    const double paint = nanosecondsPerRun([&] {
        image.fill(ODColor::canvas);
        stage.render(&image);
    });
    const double fill = nanosecondsPerRun([&] { image.fill(ODColor::canvas); });

    std::printf("jobs_apply_ms: %.3f\n", applied / 1e6);
    std::printf("jobs_paint_ms: %.3f\n", paint / 1e6);
    std::printf("bare_fill_ms: %.3f\n", fill / 1e6);
    return 0;
}
