// The CONTEXT a Lab Copilot question carries: its lines in order, the limits on runs, processes and alerts, the cuts
// of long texts and the figures that have no whole number.
#include "QtPrinting.h"

#include "screens/legacy/labcopilot/LabCopilotContext.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kestrov;

namespace {

const QDateTime moment = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53, 589), Qt::UTC);

GPUStat gpu(qint64 index, double util, double usedMB, double totalMB, double power, double temperature)
{
    GPUStat stat;
    stat.index = index;
    stat.name = QStringLiteral("NVIDIA H100 80GB HBM3");
    stat.utilizationPercent = util;
    stat.memoryUsedMB = usedMB;
    stat.memoryTotalMB = totalMB;
    stat.powerDrawW = power;
    stat.temperatureC = temperature;
    return stat;
}

ProcessStat process(qint64 pid, std::optional<double> gpuMemoryMB, const QString& command = QStringLiteral("python"))
{
    ProcessStat stat;
    stat.serverName = QStringLiteral("quarn");
    stat.pid = pid;
    stat.owner = QStringLiteral("nerith");
    stat.gpuMemoryMB = gpuMemoryMB;
    stat.elapsed = QStringLiteral("01:02:03");
    stat.command = command;
    return stat;
}

TrainingRun run(const QString& name, RunStatus status)
{
    TrainingRun r;
    r.name = name;
    r.serverName = QStringLiteral("quarn");
    r.framework = QStringLiteral("pytorch");
    r.status = status;
    return r;
}

AppSnapshot empty()
{
    AppSnapshot snapshot;
    snapshot.timestamp = moment;
    return snapshot;
}

QStringList lines(const AppSnapshot& snapshot)
{
    return LabCopilotContext::build(snapshot).split(u'\n');
}

TEST(LabCopilotContext, TwoServersGiveEveryLineKindInOrder)
{
    AppSnapshot snapshot = empty();
    ServerSummary quarn;
    quarn.name = QStringLiteral("quarn");
    quarn.state = ServerConnectionState::connected;
    quarn.gpus = {gpu(0, 87.9, 40960, 81920, 301.7, 64.99), gpu(1, 12.2, 1536, 24576, 75.5, 41)};
    ServerSummary tiny;
    tiny.name = QStringLiteral("tiny");
    tiny.state = ServerConnectionState::degraded;
    snapshot.servers = {quarn, tiny};
    snapshot.runs
        = {run(QStringLiteral("llama-sft"), RunStatus::running), run(QStringLiteral("old"), RunStatus::completed),
           run(QStringLiteral("warm"), RunStatus::warmingUp)};
    snapshot.processes = {process(10, std::nullopt, QStringLiteral("bash")), process(11, 30720.0),
                          process(12, 1023.0, QStringLiteral("jupyter lab"))};
    KestrovAlert alert;
    alert.severity = AlertSeverity::warning;
    alert.title = QStringLiteral("GPU 0 hot");
    alert.message = QStringLiteral("65 °C for 10 min");
    snapshot.alerts = {alert};
    ModelManager serving;
    serving.serverName = QStringLiteral("quarn");
    serving.running = true;
    serving.model = QStringLiteral("Qwen/Qwen2.5-Coder-32B-Instruct");
    ModelManager nameless;
    nameless.serverName = QStringLiteral("spare");
    nameless.running = true;
    ModelManager off;
    off.serverName = QStringLiteral("tiny");
    snapshot.modelManagers = {serving, nameless, off};

    EXPECT_EQ(LabCopilotContext::build(snapshot),
              QStringLiteral("timestamp: 2026-03-14T09:26:53Z\n"
                             "server: quarn [connected]\n"
                             "  gpu[0] NVIDIA H100 80GB HBM3: util=87% vram=40.0/80.0GB pwr=301W temp=64°C\n"
                             "  gpu[1] NVIDIA H100 80GB HBM3: util=12% vram=1.5/24.0GB pwr=75W temp=41°C\n"
                             "server: tiny [degraded]\n"
                             "fleet: avgUtil=50% totalPower=377W activeRuns=2 processes=3\n"
                             "run: llama-sft status=running server=quarn framework=pytorch\n"
                             "run: warm status=warming_up server=quarn framework=pytorch\n"
                             "proc: pid=11 owner=nerith server=quarn elapsed=01:02:03 gpuMem=30GB cmd=python\n"
                             "proc: pid=12 owner=nerith server=quarn elapsed=01:02:03 gpuMem=0GB cmd=jupyter lab\n"
                             "proc: pid=10 owner=nerith server=quarn elapsed=01:02:03 cmd=bash\n"
                             "alert[warning]: GPU 0 hot — 65 °C for 10 min\n"
                             "vllm[quarn]: running model=Qwen/Qwen2.5-Coder-32B-Instruct\n"
                             "vllm[spare]: running model=?\n"
                             "vllm[tiny]: offline"));
}

TEST(LabCopilotContext, AnEmptySnapshotIsItsTimeAndTheFleetAtZero)
{
    EXPECT_EQ(lines(empty()),
              QStringList({QStringLiteral("timestamp: 2026-03-14T09:26:53Z"),
                           QStringLiteral("fleet: avgUtil=0% totalPower=0W activeRuns=0 processes=0")}));
}

TEST(LabCopilotContext, TwelveProcessesWithTheMostGPUMemoryAndTiesInSnapshotOrder)
{
    AppSnapshot snapshot = empty();
    // Five with readings (two of them equal), fifteen without or at zero, mixed in.
    for (qint64 pid = 1; pid <= 20; ++pid) {
        std::optional<double> memory;
        if (pid == 4 || pid == 9)
            memory = 2048;
        else if (pid == 15)
            memory = 8192;
        else if (pid == 18)
            memory = 4096;
        else if (pid == 2)
            memory = 0.0;
        snapshot.processes.append(process(pid, memory));
    }
    QList<qint64> pids;
    for (const QString& line : lines(snapshot)) {
        if (line.startsWith(QStringLiteral("proc: pid=")))
            pids.append(line.sliced(10).section(u' ', 0, 0).toLongLong());
    }
    EXPECT_EQ(pids, QList<qint64>({15, 18, 4, 9, 1, 2, 3, 5, 6, 7, 8, 10}));
}

TEST(LabCopilotContext, OnlyTheFirstEightActiveRunsAndFiveAlerts)
{
    AppSnapshot snapshot = empty();
    for (int i = 0; i < 12; ++i)
        snapshot.runs.append(run(QStringLiteral("r%1").arg(i), i % 3 == 1 ? RunStatus::failed : RunStatus::stalled));
    for (int i = 0; i < 7; ++i) {
        KestrovAlert alert;
        alert.title = QStringLiteral("a%1").arg(i);
        snapshot.alerts.append(alert);
    }
    const QStringList all = lines(snapshot);
    QStringList runs;
    qsizetype alerts = 0;
    for (const QString& line : all) {
        if (line.startsWith(QStringLiteral("run: ")))
            runs.append(line.section(u' ', 1, 1));
        alerts += line.startsWith(QStringLiteral("alert[info]: a")) ? 1 : 0;
    }
    EXPECT_EQ(runs, QStringList({"r0", "r2", "r3", "r5", "r6", "r8", "r9", "r11"}));
    EXPECT_EQ(alerts, 5);
    EXPECT_TRUE(all.contains(QStringLiteral("alert[info]: a4 — ")));
}

TEST(LabCopilotContext, LongTextsAreCutByReadCharactersWithoutEllipsis)
{
    AppSnapshot snapshot = empty();
    // 59 letters, then a flag of two code points and more: the cut keeps the flag whole.
    const QString flagged = QString(59, u'c') + QStringLiteral("🇩🇪") + QString(40, u'x');
    snapshot.processes = {process(1, std::nullopt, QString(100, u'a')), process(2, std::nullopt, flagged)};
    KestrovAlert alert;
    alert.severity = AlertSeverity::critical;
    alert.title = QStringLiteral("t");
    alert.message = QString(79, u'm') + QStringLiteral("é") + QString(120, u'n');
    snapshot.alerts = {alert};
    const QStringList all = lines(snapshot);
    EXPECT_TRUE(all.contains(QStringLiteral("proc: pid=1 owner=nerith server=quarn elapsed=01:02:03 cmd=")
                             + QString(60, u'a')));
    EXPECT_TRUE(all.contains(QStringLiteral("proc: pid=2 owner=nerith server=quarn elapsed=01:02:03 cmd=")
                             + QString(59, u'c') + QStringLiteral("🇩🇪")));
    EXPECT_TRUE(all.contains(QStringLiteral("alert[critical]: t — ") + QString(79, u'm') + QStringLiteral("é")));
}

TEST(LabCopilotContext, FiguresWithoutAWholeNumberPrintAQuestionMark)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    AppSnapshot snapshot = empty();
    ServerSummary server;
    server.name = QStringLiteral("odd");
    server.gpus = {gpu(0, nan, inf, 81920, -inf, 1e19)};
    snapshot.servers = {server};
    snapshot.processes = {process(1, nan), process(2, 2048.0), process(3, 1e30)};
    const QStringList all = lines(snapshot);
    EXPECT_EQ(all.value(2), QStringLiteral("  gpu[0] NVIDIA H100 80GB HBM3: util=?% vram=?/80.0GB pwr=?W temp=?°C"));
    EXPECT_EQ(all.value(3), QStringLiteral("fleet: avgUtil=?% totalPower=?W activeRuns=0 processes=3"));
    // A NaN reading sorts as none and prints "?"; one beyond 64 bits sorts first.
    EXPECT_EQ(all.value(4),
              QStringLiteral("proc: pid=3 owner=nerith server=quarn elapsed=01:02:03 gpuMem=?GB cmd=python"));
    EXPECT_EQ(all.value(5),
              QStringLiteral("proc: pid=2 owner=nerith server=quarn elapsed=01:02:03 gpuMem=2GB cmd=python"));
    EXPECT_EQ(all.value(6),
              QStringLiteral("proc: pid=1 owner=nerith server=quarn elapsed=01:02:03 gpuMem=?GB cmd=python"));
}

TEST(LabCopilotContext, TheTimestampIsWrittenInUTC)
{
    AppSnapshot snapshot;
    snapshot.timestamp = QDateTime(QDate(2026, 12, 31), QTime(23, 30), QTimeZone(3600 * 5));
    EXPECT_EQ(lines(snapshot).first(), QStringLiteral("timestamp: 2026-12-31T18:30:00Z"));
}

} // namespace
