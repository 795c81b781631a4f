// The students overview as a user meets it, on the offscreen raster at 1000 × 900:
//   overview_show_block_ms: the longest stretch the main thread is busy, from showing the screen over a week's
//     ledger file (300,000 credits of 200 users) until its leaderboard is drawn; the file is read off the main
//     thread, so only adopting it and drawing may block;
//   bare_show_block_ms: the same with no ledger file, the screen's own cost of showing;
//   overview_update_ms: one snapshot of 200 users through the store, credited to the ledger and drawn;
//   bare_update_ms: a plain stage of the same size with a label per user given new text, laid out and drawn;
//   overview_update_vs_bare: the update over that, measured in turns with it (the ratio means the same on a busy
//   and a quiet machine); the ledger's rewrite of its file, which the update starts and never waits for, is left out;
//   overview_save_cpu_ms: that rewrite's CPU time for one update, on the ledger's own thread.
// Goals: the show block under 50 ms, the update's ratio as printed.
#include "BackgroundPool.h"
#include "BareStage.h"
#include "BenchTiming.h"
#include "concurrent/ReadyFuture.h"
#include "design/DesignSystem.h"
#include "design/settings/Preferences.h"
#include "fairshare/FairShareLedger.h"
#include "fairshare/LedgerFile.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "screens/students/StudentsOverviewScreen.h"
#include "screens/students/cards/AutoNudgeCard.h"
#include "secrets/InMemorySecretStore.h"
#include "store/TelemetryStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace kestrov;

namespace {

// A quiet machine updated in 23.9 ms against 30 allowed (1.25 times); the goal keeps that margin over the ratio
// measured on a busy one (median 3.7).
constexpr double goalVsBare = 4.6;

constexpr int users = 200;
constexpr int bucketsHeld = 300'000;

QString user(int u)
{
    return QStringLiteral("student%1").arg(u, 3, 10, QLatin1Char('0'));
}

LedgerDocument weekOfCredits(const QDateTime& now)
{
    const double end = SecondsSince2001::write(now).toDouble();
    LedgerDocument document = LedgerDocument::emptyAt(now);
    for (int u = 0; u < users; ++u) {
        document.bucketUsers.append(user(u));
        document.entries.append(FairShareEntry::fresh(user(u), now));
    }
    const double step = 600000.0 / bucketsHeld;
    for (int i = 0; i < bucketsHeld; ++i)
        document.buckets.append({i % users, 0.0016, end - 600000.0 + step * i});
    return document;
}

AppSnapshot lab(int tick)
{
    AppSnapshot snapshot;
    snapshot.timestamp = QDateTime::currentDateTimeUtc().addMSecs(tick);
    ServerSummary server;
    server.name = QStringLiteral("node1");
    for (int g = 0; g < 8; ++g) {
        GPUStat gpu;
        gpu.index = g;
        gpu.powerDrawW = 280;
        server.gpus.append(gpu);
    }
    snapshot.servers = {server};
    UsageSummary summary;
    summary.serverName = server.name;
    for (int u = 0; u < users; ++u) {
        StudentUsage row;
        row.username = user(u);
        row.gpuMemoryGB = 1.0 + (u + tick) % 40;
        row.processCount = 1 + u % 5;
        summary.students.append(row);
    }
    snapshot.usageSummaries = {summary};
    return snapshot;
}

// Shows a new overview over `ledgerPath` and returns the longest stretch between two turns of the event loop until
// its leaderboard is drawn, in milliseconds.
double showBlockMs(TelemetryStore& store, const QString& ledgerPath)
{
    StudentsOverviewView view(store, StudentsOverviewServices{ledgerPath, {}, systemClock(), nullptr});
    view.resize(1000, 900);
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    probe.start();
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    bool drawn = false;
    QTimer::singleShot(0, [&] {
        last = clock.nsecsElapsed();
        view.show();
    });
    while (!drawn) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (view.leaderboard()) {
            const qint64 before = clock.nsecsElapsed();
            view.render(&image);
            longest = std::max(longest, clock.nsecsElapsed() - before);
            drawn = true;
        }
    }
    return double(longest) / 1e6;
}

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

    QFile servers(scratch.filePath(QStringLiteral("servers.json")));
    servers.open(QIODevice::WriteOnly);
    servers.write(
        R"([{"id":"7D3F0C2A-1B2C-4D5E-8F90-A1B2C3D4E5F6","name":"node1","host":"node1.lab.example","user":"ada"}])");
    servers.close();

    int tick = 0;
    InMemoryDesktopNotifier notifier;
    TelemetryStoreParts parts;
    parts.collect = [&tick](const QList<ServerConfig>&) { return readyFuture(lab(++tick)); };
    parts.serversPath = servers.fileName();
    parts.snapshotCachePath = scratch.filePath(QStringLiteral("latest.json"));
    parts.labStoryPath = scratch.filePath(QStringLiteral("lab-story.jsonl"));
    parts.passwords = KeychainPasswordStore(std::make_shared<InMemorySecretStore>());
    TelemetryStore store(preferences, notifier, std::move(parts));
    store.refresh(false);
    QCoreApplication::processEvents();

    const QString ledgerPath = scratch.filePath(QStringLiteral("fairshare-ledger.json"));
    if (!LedgerFile::write(weekOfCredits(QDateTime::currentDateTimeUtc()), ledgerPath)) {
        std::fprintf(stderr, "could not write the ledger file\n");
        return 1;
    }
    // A first showing warms what any first paint fills (fonts, glows), so both figures below start alike.
    const QString noFile = scratch.filePath(QStringLiteral("none/fairshare-ledger.json"));
    (void)showBlockMs(store, noFile);
    const double shown = showBlockMs(store, ledgerPath);
    const double bare = showBlockMs(store, noFile);

    // The ledger saves on a thread of its own, whose time the update's figure leaves out: a save takes several
    // updates' time, so a newer one overtakes it in a quiet turn but runs to its end in a busy one.
    bench::BackgroundPool saves;
    StudentsOverviewView view(store, StudentsOverviewServices{ledgerPath, {}, systemClock(), saves.pool()});
    view.resize(1000, 900);
    view.show();
    while (!view.ledger())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    bench::BareStage plain(view.size(), users);
    const bench::AgainstBare update = bench::againstBare(
        [&] {
            store.refresh(false);
            QCoreApplication::processEvents();
            view.render(&image);
        },
        [&] {
            plain.update();
            plain.paint(image);
        },
        7, 400'000'000, // an update takes tens of milliseconds: turns long enough for several
        [&saves] { return bench::processCPUNanoseconds() - saves.cpuNanoseconds(); });

    // One more update, its save waited for.
    view.ledger()->lastSave().waitForFinished();
    const qint64 saveBefore = saves.cpuNanoseconds();
    store.refresh(false);
    QCoreApplication::processEvents();
    view.ledger()->lastSave().waitForFinished();
    const double saveNs = double(saves.cpuNanoseconds() - saveBefore);

    std::printf("overview_show_block_ms: %.2f\n", shown);
    std::printf("bare_show_block_ms: %.2f\n", bare);
    std::printf("overview_update_ms: %.2f\n", update.ns / 1e6);
    std::printf("bare_update_ms: %.2f\n", update.bareNs / 1e6);
    std::printf("overview_update_vs_bare: %.2f\n", update.ratio);
    std::printf("goal_overview_update_vs_bare: %.1f\n", goalVsBare);
    std::printf("overview_save_cpu_ms: %.2f\n", saveNs / 1e6);
    std::printf("overview_credited_passes: %lld\n", static_cast<long long>(view.ingestCount()));
    return 0;
}
