// The threshold alerts of one server: texts, severities, boundaries, order and stable ids.
#include "ScopedCommaLocale.h"
#include "support/AlertTestSupport.h"

#include "alerts/ThresholdAlerts.h"
#include "model/StableID.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

QList<KestrovAlert> alertsFor(const ServerConfig& server,
                              const QList<GPUStat>& gpus,
                              const QList<ProcessStat>& processes = {},
                              const std::optional<TrainingRun>& run = std::nullopt,
                              const ParsedLogSignals& logSignals = {})
{
    const QList<TrainingRun> runs = run ? QList{*run} : QList<TrainingRun>{};
    return ThresholdAlerts::makeAlerts(server, run, runs, logSignals, gpus, processes, alertTime());
}

std::optional<KestrovAlert> titled(const QList<KestrovAlert>& alerts, const QString& title)
{
    std::optional<KestrovAlert> found;
    for (const KestrovAlert& alert : alerts) {
        if (alert.title == title) {
            EXPECT_FALSE(found) << "two alerts titled " << title.toStdString();
            found = alert;
        }
    }
    return found;
}

QUuid keyed(const QString& rest)
{
    return StableID::uuid(u"alert:"_s + QString::fromLatin1(alertServerIDText) + u':' + rest);
}

TrainingRun runNamed(const QString& name)
{
    TrainingRun run;
    run.name = name;
    return run;
}

// --- GPU temperature -------------------------------------------------------------------------

struct TemperatureCase {
    const char* name;
    QList<GPUStat> gpus;
    std::optional<const char*> message; // none: no temperature alert
    const char* subject = "";
};

void PrintTo(const TemperatureCase& c, std::ostream* out)
{
    *out << c.name;
}

class ThresholdAlertsTemperature : public ::testing::TestWithParam<TemperatureCase> { };

TEST_P(ThresholdAlertsTemperature, OnlyTheHottestGPUAtOrAbove84Counts)
{
    const TemperatureCase& c = GetParam();
    const std::optional<KestrovAlert> alert = titled(alertsFor(alertServer(), c.gpus), u"GPU temperature high"_s);
    ASSERT_EQ(alert.has_value(), c.message.has_value());
    if (!alert)
        return;
    EXPECT_EQ(alert->message, QString::fromUtf8(*c.message));
    EXPECT_EQ(alert->severity, AlertSeverity::warning);
    EXPECT_EQ(alert->id, keyed(u"GPU temperature high:"_s + QString::fromUtf8(c.subject) + u':'));
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries,
    ThresholdAlertsTemperature,
    ::testing::Values(
        TemperatureCase{"exactly 84", {alertGPU(0, 84.0, 0, 80'000)}, "GPU 0 is at 84 C.", "gpu-0"},
        TemperatureCase{"just under", {alertGPU(0, 83.9, 0, 80'000)}, std::nullopt},
        TemperatureCase{"truncated, not rounded", {alertGPU(3, 91.99, 0, 80'000)}, "GPU 3 is at 91 C.", "gpu-3"},
        TemperatureCase{"hottest of several",
                        {alertGPU(0, 70, 0, 1), alertGPU(1, 95.5, 0, 1), alertGPU(2, 88, 0, 1)},
                        "GPU 1 is at 95 C.",
                        "gpu-1"},
        TemperatureCase{
            "first of equal ones", {alertGPU(4, 86, 0, 1), alertGPU(7, 86, 0, 1)}, "GPU 4 is at 86 C.", "gpu-4"},
        TemperatureCase{"hottest is cool although another reads higher later",
                        {alertGPU(0, 60, 0, 1), alertGPU(1, 83.99, 0, 1)},
                        std::nullopt},
        TemperatureCase{"an infinite reading has no whole number",
                        {alertGPU(2, std::numeric_limits<double>::infinity(), 0, 1)},
                        "GPU 2 is at \u2014 C.",
                        "gpu-2"},
        TemperatureCase{"NaN is never hot", {alertGPU(0, std::nan(""), 0, 1)}, std::nullopt},
        TemperatureCase{"no GPU", {}, std::nullopt}));

// --- VRAM -------------------------------------------------------------------------------------

struct MemoryCase {
    const char* name;
    QList<GPUStat> gpus;
    std::optional<const char*> message;
    const char* subject = "";
};

void PrintTo(const MemoryCase& c, std::ostream* out)
{
    *out << c.name;
}

class ThresholdAlertsVRAM : public ::testing::TestWithParam<MemoryCase> { };

TEST_P(ThresholdAlertsVRAM, OnlyTheFullestGPUFrom92PercentCounts)
{
    const MemoryCase& c = GetParam();
    const std::optional<KestrovAlert> alert = titled(alertsFor(alertServer(), c.gpus), u"VRAM pressure"_s);
    ASSERT_EQ(alert.has_value(), c.message.has_value());
    if (!alert)
        return;
    EXPECT_EQ(alert->message, QString::fromUtf8(*c.message));
    EXPECT_EQ(alert->severity, AlertSeverity::warning);
    EXPECT_EQ(alert->id, keyed(u"VRAM pressure:"_s + QString::fromUtf8(c.subject) + u':'));
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries,
    ThresholdAlertsVRAM,
    ::testing::Values(
        MemoryCase{"exactly 92 percent", {alertGPU(0, 40, 92, 100)}, "GPU 0 is using 92 percent of VRAM.", "gpu-0"},
        MemoryCase{"just under", {alertGPU(0, 40, 91.99, 100)}, std::nullopt},
        MemoryCase{"an H100 nearly full, truncated",
                   {alertGPU(1, 40, 81'000, 81'559)},
                   "GPU 1 is using 99 percent of VRAM.",
                   "gpu-1"},
        MemoryCase{"exactly full", {alertGPU(0, 40, 100, 100)}, "GPU 0 is using 100 percent of VRAM.", "gpu-0"},
        MemoryCase{"more used than its total shows 100",
                   {alertGPU(2, 40, 130, 100)},
                   "GPU 2 is using 100 percent of VRAM.",
                   "gpu-2"},
        MemoryCase{"fullest of several",
                   {alertGPU(0, 40, 50, 100), alertGPU(1, 40, 95, 100), alertGPU(2, 40, 93, 100)},
                   "GPU 1 is using 95 percent of VRAM.",
                   "gpu-1"},
        MemoryCase{"over-full GPUs tie at 1.0: the first wins",
                   {alertGPU(5, 40, 150, 100), alertGPU(6, 40, 300, 100)},
                   "GPU 5 is using 100 percent of VRAM.",
                   "gpu-5"},
        MemoryCase{"a zero total never counts", {alertGPU(0, 40, 50, 0)}, std::nullopt},
        MemoryCase{"a zero total beside a full GPU",
                   {alertGPU(0, 40, 50, 0), alertGPU(1, 40, 99, 100)},
                   "GPU 1 is using 99 percent of VRAM.",
                   "gpu-1"},
        MemoryCase{"a negative reading is empty", {alertGPU(0, 40, -95, -100)}, std::nullopt},
        MemoryCase{"no GPU", {}, std::nullopt}));

// --- Log signals, run names, order and ids --------------------------------------------------------

TEST(ThresholdAlerts, LogWarningsComeFirstInOrderAndAreCriticalOnlyForAFailedLog)
{
    ParsedLogSignals logSignals;
    logSignals.warnings = {u"CUDA out-of-memory pattern detected"_s, u"Exception or traceback detected"_s};
    for (const RunStatus status : {RunStatus::failed, RunStatus::stalled, RunStatus::running}) {
        logSignals.status = status;
        const QList<KestrovAlert> alerts = alertsFor(alertServer(), {}, {}, runNamed(u"alice · llama"_s), logSignals);
        ASSERT_EQ(alerts.size(), 2);
        const AlertSeverity expected = status == RunStatus::failed ? AlertSeverity::critical : AlertSeverity::warning;
        for (qsizetype i = 0; i < 2; ++i) {
            EXPECT_EQ(alerts[i].title, u"Log signal");
            EXPECT_EQ(alerts[i].message, logSignals.warnings[i]);
            EXPECT_EQ(alerts[i].severity, expected);
            EXPECT_EQ(alerts[i].runName, u"alice · llama"_s);
            EXPECT_EQ(alerts[i].serverName, u"gpu-lab"_s);
            EXPECT_EQ(alerts[i].timestamp, alertTime());
            EXPECT_EQ(alerts[i].id, keyed(u"Log signal:"_s + logSignals.warnings[i] + u":"_s));
        }
    }
}

TEST(ThresholdAlerts, WithoutARunTheNameIsAbsentAndTheKeyIsTheSame)
{
    ParsedLogSignals logSignals;
    logSignals.warnings = {u"NaN pattern detected"_s};
    const QList<KestrovAlert> alerts
        = alertsFor(alertServer(), {alertGPU(0, 90, 99, 100)}, {}, std::nullopt, logSignals);
    ASSERT_EQ(alerts.size(), 3);
    for (const KestrovAlert& alert : alerts)
        EXPECT_EQ(alert.runName, std::nullopt) << alert.title.toStdString();
    EXPECT_EQ(alerts[0].id, keyed(u"Log signal:NaN pattern detected:"_s));
    EXPECT_EQ(alerts[1].id, keyed(u"GPU temperature high:gpu-0:"_s));
    EXPECT_EQ(alerts[2].id, keyed(u"VRAM pressure:gpu-0:"_s));
}

TEST(ThresholdAlerts, AlertsComeInRuleOrderAndProcessAlertsOnlyWhenEnabled)
{
    ParsedLogSignals logSignals;
    logSignals.warnings = {u"NCCL error pattern detected"_s};
    const QList<ProcessStat> processes{withCPU(alertProcess(u"bob"_s, 12, u"python3"_s), 60),
                                       withResidentKB(alertProcess(u"bob"_s, 13, u"python3"_s), 2 * 1'048'576),
                                       asZombie(alertProcess(u"bob"_s, 14, u"python3"_s))};
    ServerConfig server = alertServer();
    const QList<GPUStat> gpus{alertGPU(0, 85, 95, 100)};

    QStringList titles;
    for (const KestrovAlert& alert : alertsFor(server, gpus, processes, std::nullopt, logSignals))
        titles << alert.title;
    EXPECT_EQ(titles,
              (QStringList{u"Log signal"_s, u"GPU temperature high"_s, u"VRAM pressure"_s,
                           u"Zombie processes detected"_s, u"Process CPU runaway"_s, u"Process memory runaway"_s}));

    server.processAnomalyAlertsEnabled = false;
    titles.clear();
    for (const KestrovAlert& alert : alertsFor(server, gpus, processes, std::nullopt, logSignals))
        titles << alert.title;
    EXPECT_EQ(titles, (QStringList{u"Log signal"_s, u"GPU temperature high"_s, u"VRAM pressure"_s}));
}

TEST(ThresholdAlerts, IdsFollowTheConditionNotThePassTime)
{
    const ServerConfig server = alertServer();
    const QList<GPUStat> hot{alertGPU(0, 90, 0, 100)};
    const KestrovAlert first = alertsFor(server, hot).value(0);
    const KestrovAlert later = ThresholdAlerts::makeAlerts(server, std::nullopt, {}, {}, {alertGPU(0, 97, 0, 100)}, {},
                                                           alertTime().addSecs(2))
                                   .value(0);

    EXPECT_EQ(first.id, keyed(u"GPU temperature high:gpu-0:"_s));
    EXPECT_EQ(later.id, first.id) << "a hotter reading of the same GPU is the same condition";
    EXPECT_EQ(later.timestamp, alertTime().addSecs(2));

    TrainingRun otherRun = runNamed(u"run-b"_s);
    otherRun.owner = u"bob"_s;
    ProcessStat holder = alertProcess(u"bob"_s, 7, u"python3"_s);
    holder.gpuMemoryMB = 10;
    const KestrovAlert named = alertsFor(server, hot, {holder}, otherRun).value(0);
    ServerConfig otherServer = server;
    otherServer.id = QUuid::createUuid();
    const KestrovAlert elsewhere = alertsFor(otherServer, hot).value(0);
    EXPECT_EQ(named.id, first.id) << "a run came onto the GPU: the GPU is as hot as it was";
    EXPECT_EQ(named.runName, u"run-b"_s);
    EXPECT_NE(elsewhere.id, first.id);
}

// A GPU alert names the run holding most of that GPU's memory, counting each process for its owner's run (else the
// server's run), and carries the processes on that GPU; nvidia-smi's bus ids say which GPU a process is on.
TEST(ThresholdAlerts, AGPUAlertNamesTheRunHoldingMostOfThatGPUsMemory)
{
    const auto onBus = [](GPUStat gpu, const QString& bus) {
        gpu.busID = bus;
        return gpu;
    };
    const QList<GPUStat> gpus{onBus(alertGPU(0, 40, 10'000, 80'000), u"00000000:3B:00.0"_s),
                              onBus(alertGPU(1, 90, 78'000, 80'000), u"00000000:5E:00.0"_s)};
    const auto holder = [](const QString& owner, qint64 pid, double memoryMB, const QString& bus) {
        ProcessStat process = alertProcess(owner, pid, u"python3"_s);
        process.gpuMemoryMB = memoryMB;
        process.gpuBusID = bus;
        return process;
    };
    const auto ownedRun = [](const QString& name, std::optional<QString> owner) {
        TrainingRun run = runNamed(name);
        run.owner = std::move(owner);
        return run;
    };
    const QString gpu0 = u"00000000:3B:00.0"_s;
    const QString gpu1 = u"00000000:5E:00.0"_s;
    struct Case {
        const char* name;
        QList<ProcessStat> processes;
        QList<TrainingRun> runs;
        std::optional<QString> runName;
        QList<qint64> pids;
    };
    const QList<Case> cases{
        {"the filler's run, not the first run",
         {holder(u"carol"_s, 30, 70'000, gpu0), holder(u"ada"_s, 10, 44'000, gpu1), holder(u"bob"_s, 20, 9'000, gpu1),
          holder(u"bob"_s, 21, 9'000, gpu1)},
         {ownedRun(u"carol · sft"_s, u"carol"_s), ownedRun(u"bob · lm"_s, u"bob"_s),
          ownedRun(u"ada · vit"_s, u"ada"_s)},
         u"ada · vit"_s,
         {10, 20, 21}},
        {"summed over a run's processes",
         {holder(u"ada"_s, 10, 20'000, gpu1), holder(u"bob"_s, 20, 15'000, gpu1), holder(u"bob"_s, 21, 15'000, gpu1)},
         {ownedRun(u"ada · vit"_s, u"ada"_s), ownedRun(u"bob · lm"_s, u"bob"_s)},
         u"bob · lm"_s,
         {10, 20, 21}},
        {"no run on that GPU",
         {holder(u"carol"_s, 30, 70'000, gpu0)},
         {ownedRun(u"carol · sft"_s, u"carol"_s)},
         std::nullopt,
         {}},
        {"an account without a run counts for the server's run",
         {holder(u"dan"_s, 40, 5'000, gpu1)},
         {ownedRun(u"gpu-lab run"_s, std::nullopt)},
         u"gpu-lab run"_s,
         {40}},
        {"a process placed on no GPU may be on this one",
         {holder(u"ada"_s, 10, 5'000, u"00000000:AF:00.0"_s)},
         {ownedRun(u"ada · vit"_s, u"ada"_s)},
         u"ada · vit"_s,
         {10}},
    };
    for (const Case& c : cases) {
        const QList<KestrovAlert> alerts
            = ThresholdAlerts::makeAlerts(alertServer(), std::nullopt, c.runs, {}, gpus, c.processes, alertTime());
        for (const QString& title : {u"GPU temperature high"_s, u"VRAM pressure"_s}) {
            const std::optional<KestrovAlert> alert = titled(alerts, title);
            ASSERT_TRUE(alert) << c.name;
            EXPECT_EQ(alert->runName, c.runName) << c.name << ", " << title.toStdString();
            EXPECT_EQ(alert->gpuIndex, 1) << c.name;
            QList<qint64> pids;
            for (const AlertProcessEntry& entry : alert->processes) {
                pids.append(entry.pid);
                EXPECT_TRUE(entry.text.isEmpty()) << "the message lists no process";
            }
            EXPECT_EQ(pids, c.pids) << c.name << ", " << title.toStdString();
        }
    }
}

// --- Processes --------------------------------------------------------------------------------------

QList<ProcessStat> zombies(int count)
{
    QList<ProcessStat> list;
    for (int i = 0; i < count; ++i)
        list << asZombie(alertProcess(u"carol"_s, 100 + i, u"worker"_s), i % 2 ? u"Z+"_s : u"z"_s);
    return list;
}

struct ZombieCase {
    int count;
    AlertSeverity severity;
    const char* message;
};

void PrintTo(const ZombieCase& c, std::ostream* out)
{
    *out << c.count << " zombies";
}

class ThresholdAlertsZombies : public ::testing::TestWithParam<ZombieCase> { };

TEST_P(ThresholdAlertsZombies, CountAllListFiveAndTurnCriticalFromFive)
{
    const ZombieCase& c = GetParam();
    const QList<KestrovAlert> alerts = ThresholdAlerts::makeProcessAlerts(alertServer(), zombies(c.count), alertTime());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].title, u"Zombie processes detected");
    EXPECT_EQ(alerts[0].message, QString::fromUtf8(c.message));
    EXPECT_EQ(alerts[0].severity, c.severity);
    EXPECT_EQ(alerts[0].runName, std::nullopt);
    const QString list = alerts[0].message.section(u": "_s, 1).section(u". Check"_s, 0, 0);
    EXPECT_EQ(alerts[0].id, keyed(u"Zombie processes detected:"_s + list + u':'));
}

INSTANTIATE_TEST_SUITE_P(
    Counts,
    ThresholdAlertsZombies,
    ::testing::Values(
        ZombieCase{1, AlertSeverity::warning,
                   "1 zombie process visible on gpu-lab: carol pid 100 worker. Check the parent process or service "
                   "supervisor."},
        ZombieCase{2, AlertSeverity::warning,
                   "2 zombie processes visible on gpu-lab: carol pid 100 worker, carol pid 101 worker. Check the "
                   "parent process or service supervisor."},
        ZombieCase{4, AlertSeverity::warning,
                   "4 zombie processes visible on gpu-lab: carol pid 100 worker, carol pid 101 worker, carol pid "
                   "102 worker, carol pid 103 worker. Check the parent process or service supervisor."},
        ZombieCase{5, AlertSeverity::critical,
                   "5 zombie processes visible on gpu-lab: carol pid 100 worker, carol pid 101 worker, carol pid "
                   "102 worker, carol pid 103 worker, carol pid 104 worker. Check the parent process or service "
                   "supervisor."},
        ZombieCase{7, AlertSeverity::critical,
                   "7 zombie processes visible on gpu-lab: carol pid 100 worker, carol pid 101 worker, carol pid "
                   "102 worker, carol pid 103 worker, carol pid 104 worker. Check the parent process or service "
                   "supervisor."}));

TEST(ThresholdAlertsProcesses, CPUExampleListsTheTopFourAndIsCriticalFrom175TimesTheLimit)
{
    ServerConfig server = alertServer();
    server.wildProcessCPUThreshold = 80;
    const QList<ProcessStat> processes{withCPU(alertProcess(u"lab02"_s, 5150, u"python3"_s), 92.3),
                                       withCPU(alertProcess(u"lab01"_s, 4242, u"python3"_s), 187.6),
                                       withCPU(alertProcess(u"lab03"_s, 6000, u"python3"_s), 79.99)};

    const QList<KestrovAlert> alerts = ThresholdAlerts::makeProcessAlerts(server, processes, alertTime());

    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].title, u"Process CPU runaway");
    EXPECT_EQ(alerts[0].message,
              u"CPU threshold 80% exceeded: lab01 pid 4242 187% python3, lab02 pid 5150 92% python3."_s);
    EXPECT_EQ(alerts[0].severity, AlertSeverity::critical);
    EXPECT_EQ(alerts[0].serverName, u"gpu-lab"_s);
    EXPECT_EQ(alerts[0].id, keyed(u"Process CPU runaway:lab01 pid 4242 187% python3, lab02 pid 5150 92% python3:"_s));
}

struct RunawayCase {
    const char* name;
    double cpuThreshold;
    double memoryThresholdGB;
    QList<ProcessStat> processes;
    std::optional<const char*> cpuMessage;
    AlertSeverity cpuSeverity = AlertSeverity::warning;
    std::optional<const char*> memoryMessage = std::nullopt;
    AlertSeverity memorySeverity = AlertSeverity::warning;
};

void PrintTo(const RunawayCase& c, std::ostream* out)
{
    *out << c.name;
}

class ThresholdAlertsRunaways : public ::testing::TestWithParam<RunawayCase> { };

TEST_P(ThresholdAlertsRunaways, LimitsFloorsAndFactors)
{
    const RunawayCase& c = GetParam();
    ServerConfig server = alertServer();
    server.wildProcessCPUThreshold = c.cpuThreshold;
    server.wildProcessMemoryGBThreshold = c.memoryThresholdGB;
    const QList<KestrovAlert> alerts = ThresholdAlerts::makeProcessAlerts(server, c.processes, alertTime());

    const std::optional<KestrovAlert> cpu = titled(alerts, u"Process CPU runaway"_s);
    ASSERT_EQ(cpu.has_value(), c.cpuMessage.has_value());
    if (cpu) {
        EXPECT_EQ(cpu->message, QString::fromUtf8(*c.cpuMessage));
        EXPECT_EQ(cpu->severity, c.cpuSeverity);
    }
    const std::optional<KestrovAlert> memory = titled(alerts, u"Process memory runaway"_s);
    ASSERT_EQ(memory.has_value(), c.memoryMessage.has_value());
    if (memory) {
        EXPECT_EQ(memory->message, QString::fromUtf8(*c.memoryMessage));
        EXPECT_EQ(memory->severity, c.memorySeverity);
    }
}

constexpr qint64 gib = 1'048'576; // KiB

INSTANTIATE_TEST_SUITE_P(
    Boundaries,
    ThresholdAlertsRunaways,
    ::testing::Values(
        RunawayCase{"a CPU threshold of 30 behaves as 50",
                    30,
                    0,
                    {withCPU(alertProcess(u"u"_s, 1, u"a"_s), 49.9), withCPU(alertProcess(u"u"_s, 2, u"b"_s), 50)},
                    "CPU threshold 50% exceeded: u pid 2 50% b."},
        RunawayCase{"exactly 1.75 times the limit is critical",
                    0,
                    0,
                    {withCPU(alertProcess(u"u"_s, 1, u"a"_s), 87.5)},
                    "CPU threshold 50% exceeded: u pid 1 87% a.",
                    AlertSeverity::critical},
        RunawayCase{"just under 1.75 times is a warning",
                    0,
                    0,
                    {withCPU(alertProcess(u"u"_s, 1, u"a"_s), 87.49)},
                    "CPU threshold 50% exceeded: u pid 1 87% a."},
        RunawayCase{"a fractional threshold is written truncated",
                    120.9,
                    0,
                    {withCPU(alertProcess(u"u"_s, 1, u"a"_s), 120.9), withCPU(alertProcess(u"u"_s, 2, u"b"_s), 120.8)},
                    "CPU threshold 120% exceeded: u pid 1 120% a."},
        RunawayCase{"top four, highest first, ties in the order given",
                    0,
                    0,
                    {withCPU(alertProcess(u"u"_s, 1, u"a"_s), 60), withCPU(alertProcess(u"u"_s, 2, u"b"_s), 99),
                     withCPU(alertProcess(u"u"_s, 3, u"c"_s), 60), withCPU(alertProcess(u"u"_s, 4, u"d"_s), 70),
                     withCPU(alertProcess(u"u"_s, 5, u"e"_s), 55)},
                    "CPU threshold 50% exceeded: u pid 2 99% b, u pid 4 70% d, u pid 1 60% a, u pid 3 60% c.",
                    AlertSeverity::critical},
        RunawayCase{"an endless CPU threshold flags nothing",
                    std::numeric_limits<double>::infinity(),
                    0,
                    {withCPU(alertProcess(u"u"_s, 1, u"a"_s), 1e9)},
                    std::nullopt},
        RunawayCase{"a memory threshold of 0.5 GB behaves as 1 GB",
                    0,
                    0.5,
                    {withResidentKB(alertProcess(u"u"_s, 1, u"a"_s), gib - 1),
                     withResidentKB(alertProcess(u"u"_s, 2, u"b"_s), gib)},
                    std::nullopt,
                    AlertSeverity::warning,
                    "RAM threshold 1 GB exceeded: u pid 2 1.0 GB b."},
        RunawayCase{"exactly 1.5 times the memory limit is critical",
                    0,
                    4,
                    {withResidentKB(alertProcess(u"u"_s, 1, u"a"_s), 6 * gib)},
                    std::nullopt,
                    AlertSeverity::warning,
                    "RAM threshold 4 GB exceeded: u pid 1 6.0 GB a.",
                    AlertSeverity::critical},
        RunawayCase{"just under 1.5 times is a warning",
                    0,
                    4,
                    {withResidentKB(alertProcess(u"u"_s, 1, u"a"_s), 6 * gib - 1)},
                    std::nullopt,
                    AlertSeverity::warning,
                    "RAM threshold 4 GB exceeded: u pid 1 6.0 GB a."},
        RunawayCase{"memory: top four, largest first, one decimal",
                    0,
                    2.5,
                    {withResidentKB(alertProcess(u"u"_s, 1, u"a"_s), 3 * gib),
                     withResidentKB(alertProcess(u"u"_s, 2, u"b"_s), 40 * gib + gib / 4),
                     withResidentKB(alertProcess(u"u"_s, 3, u"c"_s), 3 * gib),
                     withResidentKB(alertProcess(u"u"_s, 4, u"d"_s), 2 * gib),
                     withResidentKB(alertProcess(u"u"_s, 5, u"e"_s), 5 * gib + gib / 2),
                     withResidentKB(alertProcess(u"u"_s, 6, u"f"_s), 2 * gib + gib / 2)},
                    std::nullopt,
                    AlertSeverity::warning,
                    "RAM threshold 2 GB exceeded: u pid 2 40.2 GB b, u pid 5 5.5 GB e, u pid 1 3.0 GB a, u pid 3 3.0 "
                    "GB c.",
                    AlertSeverity::critical},
        RunawayCase{"a size halfway between tenths rounds as printf does",
                    0,
                    0,
                    {withResidentKB(alertProcess(u"u"_s, 1, u"a"_s), gib + gib / 4)},
                    std::nullopt,
                    AlertSeverity::warning,
                    "RAM threshold 1 GB exceeded: u pid 1 1.2 GB a."},
        RunawayCase{"one process over both limits is in both lists",
                    0,
                    0,
                    {withResidentKB(withCPU(alertProcess(u"u"_s, 1, u"a"_s), 51), 2 * gib)},
                    "CPU threshold 50% exceeded: u pid 1 51% a.",
                    AlertSeverity::warning,
                    "RAM threshold 1 GB exceeded: u pid 1 2.0 GB a.",
                    AlertSeverity::critical}));

// The pass leaves its own processes out of the table before any rule reads it (by its token). What
// is left is named whatever its command line says: a process that any account names like one of the
// collection's tools is not hidden from the alerts.
TEST(ThresholdAlertsProcesses, AProcessNamedLikeTheCollectionsToolsIsNamed)
{
    ProcessStat script = withCPU(alertProcess(u"alice"_s, 9, u"nvidia-smi"_s), 99);
    script.command = u"nvidia-smi --query-gpu=index __KESTROV_SECTION_GPU__ tail -n 120"_s;

    const QList<KestrovAlert> alerts = ThresholdAlerts::makeProcessAlerts(alertServer(), {script}, alertTime());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].message, u"CPU threshold 50% exceeded: alice pid 9 99% nvidia-smi."_s);
}

TEST(ThresholdAlertsProcesses, AProcessListChangeIsANewCondition)
{
    const ServerConfig server = alertServer();
    const QList<ProcessStat> one{withCPU(alertProcess(u"u"_s, 1, u"a"_s), 80)};
    const QUuid first = ThresholdAlerts::makeProcessAlerts(server, one, alertTime()).value(0).id;
    EXPECT_EQ(ThresholdAlerts::makeProcessAlerts(server, one, alertTime().addSecs(60)).value(0).id, first);
    const QList<ProcessStat> hotter{withCPU(alertProcess(u"u"_s, 1, u"a"_s), 81)};
    EXPECT_NE(ThresholdAlerts::makeProcessAlerts(server, hotter, alertTime()).value(0).id, first);
}

// --- Figures ---------------------------------------------------------------------------------------

TEST(ThresholdAlertsProcesses, FiguresIgnoreTheProcessAndQtLocales)
{
    const test::ScopedCommaLocale german;
    if (!german.active())
        GTEST_SKIP() << "no de_DE locale on this machine";

    const QList<KestrovAlert> alerts = ThresholdAlerts::makeProcessAlerts(
        alertServer(), {withResidentKB(alertProcess(u"u"_s, 12345, u"a"_s), 2'621'440 + 52'429)}, alertTime());

    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].message, u"RAM threshold 1 GB exceeded: u pid 12345 2.6 GB a."_s);
}

} // namespace
