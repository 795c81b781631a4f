// The fair-share ledger at the size a week of steady use gives: 300,000 credits held. Prints the main
// thread's cost of one ingest (prune, credit, rebuild, metrics, the copy handed to the writer), the
// writer's encoding of the document, and reading it back at start; beside them, the same buckets
// summed from a plain array, the least any rebuild must do.
#include "BenchTiming.h"
#include "fairshare/FairShareLedger.h"
#include "fairshare/LedgerFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <vector>

using namespace kestrov;

namespace {

constexpr int users = 10;
constexpr int bucketsHeld = 300'000;

// 300,000 credits of ten users over the last week, oldest first.
LedgerDocument weekOfCredits(const QDateTime& now)
{
    const double end = SecondsSince2001::write(now).toDouble();
    LedgerDocument document = LedgerDocument::emptyAt(now);
    for (int u = 0; u < users; ++u) {
        document.bucketUsers.append(QStringLiteral("student%1").arg(u));
        document.entries.append(FairShareEntry::fresh(document.bucketUsers.last(), now));
    }
    const double step = 600000.0 / bucketsHeld;
    for (int i = 0; i < bucketsHeld; ++i)
        document.buckets.append({i % users, 0.0016, end - 600000.0 + step * i});
    return document;
}

AppSnapshot busyLab()
{
    AppSnapshot snapshot{.servers = {{.name = QStringLiteral("node1")}}};
    for (int g = 0; g < 8; ++g)
        snapshot.servers[0].gpus.append({.index = g, .powerDrawW = 280});
    UsageSummary summary;
    for (int u = 0; u < users; ++u)
        summary.students.append({.username = QStringLiteral("student%1").arg(u), .gpuMemoryGB = 4.0 + u});
    snapshot.usageSummaries = {summary};
    return snapshot;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("fairshare-ledger.json"));
    QDateTime now = QDateTime::currentDateTimeUtc();
    const LedgerDocument document = weekOfCredits(now);
    if (!LedgerFile::write(document, path)) {
        out << "could not write the ledger file\n";
        return 1;
    }

    QElapsedTimer loading;
    loading.start();
    FairShareLedger ledger(path, [&now] { return now; });
    const double loadMs = double(loading.nsecsElapsed()) / 1e6;
    const AppSnapshot snapshot = busyLab();
    const double ingestNs = bench::nanosecondsPerRun([&] {
        now = now.addMSecs(2);
        ledger.ingest(snapshot);
    });
    ledger.lastSave().waitForFinished();

    const double encodeNs = bench::nanosecondsPerRun([&] { (void)LedgerFile::encode(document); });

    std::vector<double> plain(bucketsHeld, 0.0016);
    volatile double sink = 0;
    const double sumNs = bench::nanosecondsPerRun([&] {
        std::vector<double> sums(users, 0.0);
        for (std::size_t i = 0; i < plain.size(); ++i)
            sums[i % users] += plain[i];
        sink = sums[0];
    });

    out << "ledger_buckets: " << ledger.document().buckets.size() << '\n';
    out << "ledger_ingest_us: " << ingestNs / 1000 << '\n';
    out << "baseline_bucket_sum_us: " << sumNs / 1000 << '\n';
    out << "ledger_encode_ms: " << encodeNs / 1e6 << '\n';
    out << "ledger_file_mb: " << double(QFileInfo(path).size()) / 1e6 << '\n';
    out << "ledger_load_ms: " << loadMs << '\n';
    return 0;
}
