// Runs made from a server's process and GPU tables: which processes make a user's run, its anchor,
// figures and health, the server-level run, the health rules, the option reader, the run names and the
// two kinds of run identity.
#include "runs/TrainingRuns.h"
#include "json/UUIDText.h"
#include "model/StableID.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'760'012'345, Qt::UTC);

ServerConfig labServer()
{
    ServerConfig server;
    server.id = QUuid::fromString(u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"_s);
    server.name = u"node7"_s;
    return server;
}

GPUStat gpu(double utilization, double usedMB, double totalMB, double temperature = 60, double power = 100)
{
    GPUStat g;
    g.name = u"NVIDIA H100"_s;
    g.utilizationPercent = utilization;
    g.memoryUsedMB = usedMB;
    g.memoryTotalMB = totalMB;
    g.temperatureC = temperature;
    g.powerDrawW = power;
    return g;
}

ProcessStat process(qint64 pid,
                    const QString& owner,
                    ProcessKind kind,
                    std::optional<double> gpuMemoryMB = std::nullopt,
                    const QString& command = u"python3 train.py"_s,
                    const QString& executable = u"python3"_s)
{
    ProcessStat p;
    p.serverName = u"node7"_s;
    p.pid = pid;
    p.owner = owner;
    p.kind = kind;
    p.gpuMemoryMB = gpuMemoryMB;
    p.command = command;
    p.executable = executable;
    return p;
}

ParsedLogSignals signalsOf(RunStatus status,
                           std::optional<double> loss = std::nullopt,
                           std::optional<double> throughput = std::nullopt,
                           QList<QString> warnings = {})
{
    ParsedLogSignals s;
    s.status = status;
    s.loss = loss;
    s.throughput = throughput;
    s.warnings = std::move(warnings);
    return s;
}

QList<TrainingRun> perUser(const QList<ProcessStat>& processes, const QList<GPUStat>& gpus = {gpu(50, 0, 81920)})
{
    return TrainingRuns::makePerUserRuns(labServer(), gpus, processes, t0);
}

// --- which processes make a user's run ----------------------------------------------------------

struct QualifyCase {
    const char* name;
    ProcessStat process;
    bool makesRun;
};

class UserRunQualification : public ::testing::TestWithParam<QualifyCase> { };

TEST_P(UserRunQualification, DependsOnOwnerExecutableAndKind)
{
    EXPECT_EQ(perUser({GetParam().process}).size(), GetParam().makesRun ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    TrainingRuns,
    UserRunQualification,
    ::testing::Values(
        QualifyCase{"training", process(10, u"ada"_s, ProcessKind::training), true},
        QualifyCase{"gpu", process(10, u"ada"_s, ProcessKind::gpu), true},
        QualifyCase{"scheduler", process(10, u"ada"_s, ProcessKind::scheduler), true},
        QualifyCase{"notebook", process(10, u"ada"_s, ProcessKind::notebook), true},
        QualifyCase{"system_kind", process(10, u"ada"_s, ProcessKind::system, 4096), false},
        QualifyCase{"other_kind", process(10, u"ada"_s, ProcessKind::other, 4096), false},
        QualifyCase{"root", process(10, u"root"_s, ProcessKind::training), false},
        QualifyCase{"Root_lowercased", process(10, u"Root"_s, ProcessKind::training), false},
        QualifyCase{"nobody", process(10, u"nobody"_s, ProcessKind::gpu), false},
        QualifyCase{"dcgm_exporter_any_case",
                    process(10, u"ada"_s, ProcessKind::gpu, 512, u"dcgm-exporter"_s, u"/usr/bin/DCGM-Exporter"_s),
                    false},
        QualifyCase{"persistenced",
                    process(10, u"ada"_s, ProcessKind::gpu, 0, u"x"_s, u"/usr/bin/nvidia-persistenced"_s), false},
        QualifyCase{"hostengine_only_in_command",
                    process(10, u"ada"_s, ProcessKind::gpu, 0, u"nv-hostengine"_s, u"python3"_s), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrainingRuns, OwnersAreGroupedByExactTextOneRunEach)
{
    const QList<TrainingRun> runs
        = perUser({process(10, u"User1"_s, ProcessKind::training), process(11, u"user1"_s, ProcessKind::training),
                   process(12, u"User1"_s, ProcessKind::gpu, 1024)});
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].name, u"User1 · python3");
    EXPECT_EQ(runs[0].hyperparameters.value(u"__anchor_pid__"_s), u"10");
    EXPECT_EQ(runs[1].name, u"user1 · python3");
    EXPECT_EQ(runs[1].hyperparameters.value(u"__anchor_pid__"_s), u"11");
}

struct AnchorCase {
    const char* name;
    QList<ProcessStat> group;
    qint64 anchor;
};

class UserRunAnchor : public ::testing::TestWithParam<AnchorCase> { };

TEST_P(UserRunAnchor, IsTheTrainingProcessItselfElseTheLargestGPUUser)
{
    const QList<TrainingRun> runs = perUser(GetParam().group);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].hyperparameters.value(u"__anchor_pid__"_s), QString::number(GetParam().anchor));
    EXPECT_EQ(runs[0].id, TrainingRuns::userRunID(labServer(), u"ada"_s, GetParam().anchor));
}

INSTANTIATE_TEST_SUITE_P(
    TrainingRuns,
    UserRunAnchor,
    ::testing::Values(
        AnchorCase{"notebook_before_equal_gpu",
                   {process(20, u"ada"_s, ProcessKind::notebook, 2000), process(21, u"ada"_s, ProcessKind::gpu, 2000)},
                   20},
        AnchorCase{"largest_gpu_memory",
                   {process(20, u"ada"_s, ProcessKind::notebook, 100), process(21, u"ada"_s, ProcessKind::gpu, 2000),
                    process(22, u"ada"_s, ProcessKind::scheduler)},
                   21},
        AnchorCase{"missing_memory_counts_as_zero",
                   {process(20, u"ada"_s, ProcessKind::gpu), process(21, u"ada"_s, ProcessKind::gpu, 1)},
                   21},
        AnchorCase{"training_wins_over_memory",
                   {process(20, u"ada"_s, ProcessKind::gpu, 70000), process(21, u"ada"_s, ProcessKind::training, 10),
                    process(22, u"ada"_s, ProcessKind::training, 9000)},
                   21}),
    [](const auto& info) { return std::string(info.param.name); });

// A training row started by `parent`.
ProcessStat startedBy(qint64 parent, ProcessStat row)
{
    row.parentPID = parent;
    return row;
}

const QString training = u"python3 train.py --run_name r1"_s;

// Launchers come first in the table, as the busier process of the two: the run is anchored on the training.
INSTANTIATE_TEST_SUITE_P(
    Launchers,
    UserRunAnchor,
    ::testing::Values(
        AnchorCase{"bash_c_with_a_loop",
                   {process(30,
                            u"ada"_s,
                            ProcessKind::training,
                            {},
                            u"bash -c "_s + training
                                + u" & while :; do :; "
                                  "done; wait"_s),
                    startedBy(30, process(31, u"ada"_s, ProcessKind::training, {}, training))},
                   31},
        AnchorCase{"shell_script_through_a_time_limit",
                   {process(30, u"ada"_s, ProcessKind::training, {}, u"bash ./train.sh"_s),
                    startedBy(30, process(31, u"ada"_s, ProcessKind::other, {}, u"timeout 9h "_s + training)),
                    startedBy(31, process(32, u"ada"_s, ProcessKind::training, {}, training))},
                   32},
        AnchorCase{"srun_whose_step_the_scheduler_started",
                   {process(40, u"ada"_s, ProcessKind::training, {}, u"srun --gres=gpu:1 "_s + training),
                    startedBy(7, process(45, u"ada"_s, ProcessKind::training, 30000, training))},
                   45},
        AnchorCase{"conda_run",
                   {process(40,
                            u"ada"_s,
                            ProcessKind::training,
                            {},
                            u"/opt/conda/bin/python /opt/conda/bin/conda run -n base "_s + training),
                    startedBy(40, process(46, u"ada"_s, ProcessKind::training, {}, training))},
                   46},
        AnchorCase{
            "torchrun_workers_rank_zero",
            {process(
                 50, u"ada"_s, ProcessKind::training, {}, u"python3 /usr/bin/torchrun --nproc_per_node=2 train.py"_s),
             startedBy(50, process(52, u"ada"_s, ProcessKind::training, 9000, u"python3 -u train.py"_s)),
             startedBy(50, process(51, u"ada"_s, ProcessKind::training, 9000, u"python3 -u train.py"_s))},
            51},
        AnchorCase{"forked_data_loaders",
                   {startedBy(60, process(61, u"ada"_s, ProcessKind::training, {}, training)),
                    process(60, u"ada"_s, ProcessKind::training, 4000, training),
                    startedBy(60, process(62, u"ada"_s, ProcessKind::training, {}, training))},
                   60},
        AnchorCase{"forked_data_loaders_without_gpu_figures",
                   {startedBy(60, process(61, u"ada"_s, ProcessKind::training, {}, training)),
                    process(60, u"ada"_s, ProcessKind::training, {}, training)},
                   60},
        AnchorCase{"a_training_holding_gpu_memory_is_no_launcher",
                   {startedBy(70, process(71, u"ada"_s, ProcessKind::training, 1000, u"python3 eval_trainer.py"_s)),
                    process(70, u"ada"_s, ProcessKind::training, 2000, training)},
                   70},
        AnchorCase{"a_longer_training_is_no_launcher",
                   {process(81, u"ada"_s, ProcessKind::training, {}, training),
                    process(80, u"ada"_s, ProcessKind::training, {}, training + u" --lr 0.1"_s)},
                   80}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrainingRuns, PerUserRunCarriesTheGroupsAndTheServersFigures)
{
    const QList<GPUStat> gpus{gpu(90, 60000, 81920, 70, 350.5), gpu(30, 1000, 49152, 50, 120.25)};
    const QList<ProcessStat> processes{
        process(4242, u"ada"_s, ProcessKind::training, 30720,
                u"  /opt/conda/bin/python train.py --model=llama-7b --output_dir=/data/run7 --lr 3e-4 "
                u"--__anchor_pid__ 1"_s,
                u"python"_s),
        process(4243, u"ada"_s, ProcessKind::gpu, 10240), process(4244, u"ada"_s, ProcessKind::other, 99999)};

    const QList<TrainingRun> runs = TrainingRuns::makePerUserRuns(labServer(), gpus, processes, t0);

    ASSERT_EQ(runs.size(), 1);
    TrainingRun expected;
    expected.id = TrainingRuns::userRunID(labServer(), u"ada"_s, 4242);
    expected.name = u"ada · llama-7b"_s;
    expected.serverName = u"node7"_s;
    expected.framework = u"Remote SSH"_s;
    expected.status = RunStatus::running;
    expected.health = RunHealth::healthy;
    expected.startedAt = t0.addSecs(-3600);
    expected.gpuUtilization = 60;
    expected.vramUsedGB = 40;
    expected.vramTotalGB = 128;
    expected.powerDrawW = 470.75;
    expected.metrics = {TrainingMetric{12345, t0, 0, 0, 0, 60}};
    expected.hyperparameters = {{u"model"_s, u"llama-7b"_s},
                                {u"output_dir"_s, u"/data/run7"_s},
                                {u"lr"_s, u"3e-4"_s},
                                {u"__anchor_pid__"_s, u"4242"_s}};
    expected.modelName = u"llama-7b"_s;
    expected.checkpointPath = u"/data/run7"_s;
    expected.owner = u"ada"_s;
    EXPECT_EQ(runs[0], expected);
}

// A run is measured against the GPUs its processes sit on: its memory risk and its VRAM total are of those GPUs, not
// of the server's sum, unless nvidia-smi placed none of its processes.
TEST(TrainingRuns, PerUserRunIsMeasuredAgainstTheGPUsItsProcessesSitOn)
{
    const auto onBus = [](GPUStat g, const QString& bus) {
        g.busID = bus;
        return g;
    };
    const QList<GPUStat> gpus{onBus(gpu(90, 60000, 81920, 70, 350), u"00000000:3B:00.0"_s),
                              onBus(gpu(10, 1000, 49152, 50, 120), u"00000000:5E:00.0"_s)};
    const auto placed = [](qint64 pid, double memoryMB, std::optional<QString> bus) {
        ProcessStat p = process(pid, u"ada"_s, ProcessKind::training, memoryMB);
        p.gpuBusID = std::move(bus);
        return p;
    };
    struct Case {
        const char* name;
        QList<ProcessStat> processes;
        double totalGB;
        double utilization;
        RunHealth health;
    };
    const QList<Case> cases{
        {"on the H100", {placed(1, 75000, u"00000000:3B:00.0"_s)}, 80, 90, RunHealth::memoryRisk},
        {"on the A6000", {placed(1, 30000, u"0000:5e:00.0"_s)}, 48, 10, RunHealth::healthy},
        {"on both",
         {placed(1, 75000, u"00000000:3B:00.0"_s), placed(2, 100, u"00000000:5E:00.0"_s)},
         128,
         50,
         RunHealth::healthy},
        {"placed nowhere", {placed(1, 75000, std::nullopt)}, 128, 50, RunHealth::healthy},
        {"on a bus no GPU answers to", {placed(1, 75000, u"00000000:AF:00.0"_s)}, 128, 50, RunHealth::healthy},
    };
    for (const Case& c : cases) {
        const QList<TrainingRun> runs = perUser(c.processes, gpus);
        ASSERT_EQ(runs.size(), 1) << c.name;
        EXPECT_EQ(runs[0].vramTotalGB, c.totalGB) << c.name;
        EXPECT_EQ(runs[0].gpuUtilization, c.utilization) << c.name;
        EXPECT_EQ(runs[0].health, c.health) << c.name;
    }
}

TEST(TrainingRuns, PerUserModelAndCheckpointFallBackToTheSecondOptionName)
{
    const QList<TrainingRun> runs = perUser(
        {process(7, u"ada"_s, ProcessKind::training, 0, u"python train.py --model_name gpt2 --output-dir out"_s)});
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].modelName, u"gpt2"_s);
    EXPECT_EQ(runs[0].checkpointPath, u"out"_s);
}

struct HealthCase {
    const char* name;
    QList<GPUStat> gpus;
    double userMB;
    RunHealth health;
};

class UserRunHealth : public ::testing::TestWithParam<HealthCase> { };

TEST_P(UserRunHealth, IsMemoryRiskNearTheServersTotalElseStalledWhenIdle)
{
    const QList<TrainingRun> runs = perUser(
        {process(5, u"ada"_s, ProcessKind::training, GetParam().userMB), process(6, u"bob"_s, ProcessKind::gpu)},
        GetParam().gpus);
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].health, GetParam().health);
    EXPECT_EQ(runs[0].status, RunStatus::running);
    EXPECT_EQ(runs[1].status, RunStatus::running);
}

INSTANTIATE_TEST_SUITE_P(
    TrainingRuns,
    UserRunHealth,
    ::testing::Values(HealthCase{"ninety_percent_of_80GB", {gpu(50, 0, 81920)}, 73728, RunHealth::memoryRisk},
                      HealthCase{"just_below", {gpu(50, 0, 81920)}, 73600, RunHealth::healthy},
                      HealthCase{"no_total_memory_floor_1GB", {gpu(50, 0, 0)}, 1024, RunHealth::memoryRisk},
                      HealthCase{"below_floor", {gpu(50, 0, 0)}, 1023, RunHealth::healthy},
                      HealthCase{"mean_4_9_stalled", {gpu(4.9, 0, 81920)}, 0, RunHealth::stalled},
                      HealthCase{"mean_5_healthy", {gpu(5.0, 0, 81920)}, 0, RunHealth::healthy},
                      HealthCase{"no_gpu_is_stalled", {}, 0, RunHealth::stalled},
                      HealthCase{"memory_before_stall", {gpu(1, 0, 1024)}, 1024, RunHealth::memoryRisk}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrainingRuns, NoQualifyingProcessGivesNoRun)
{
    EXPECT_TRUE(perUser({}).isEmpty());
    EXPECT_TRUE(
        perUser({process(1, u"root"_s, ProcessKind::training), process(2, u"ada"_s, ProcessKind::other)}).isEmpty());
}

// --- the server-level run ---------------------------------------------------------------------------

TEST(TrainingRuns, ServerRunNeedsSignalsActiveGPUWorkOrAWorkloadProcess)
{
    const ServerConfig server = labServer();
    const ParsedLogSignals quiet = signalsOf(RunStatus::idle);
    const QList<GPUStat> idle{gpu(9.9, 512, 81920)};

    EXPECT_EQ(TrainingRuns::makeRun(server, idle, QString(), quiet, {}, t0), std::nullopt);
    EXPECT_EQ(TrainingRuns::makeRun(server, {}, QString(), quiet, {process(3, u"root"_s, ProcessKind::other)}, t0),
              std::nullopt);

    const std::optional<TrainingRun> active
        = TrainingRuns::makeRun(server, {gpu(10.0, 512, 81920)}, QString(), quiet, {}, t0);
    ASSERT_TRUE(active);
    EXPECT_EQ(active->status, RunStatus::running);
    EXPECT_EQ(active->health, RunHealth::degraded) << "active, below 30 %";

    const std::optional<TrainingRun> memory
        = TrainingRuns::makeRun(server, {gpu(0, 1024, 81920)}, QString(), quiet, {}, t0);
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->health, RunHealth::degraded);

    const std::optional<TrainingRun> root
        = TrainingRuns::makeRun(server, idle, QString(), quiet, {process(3, u"root"_s, ProcessKind::gpu)}, t0);
    ASSERT_TRUE(root) << "any owner's workload counts here";
    EXPECT_EQ(root->health, RunHealth::warmingUp);

    const std::optional<TrainingRun> warned = TrainingRuns::makeRun(
        server, idle, u"x"_s, signalsOf(RunStatus::idle, std::nullopt, std::nullopt, {u"w"_s}), {}, t0);
    ASSERT_TRUE(warned);
    EXPECT_EQ(warned->health, RunHealth::warmingUp);
}

TEST(TrainingRuns, ServerRunCopiesTheLogSignalsAndTheGPUTotals)
{
    ServerConfig server = labServer();
    server.logPaths = {u"/home/u/job/train.log"_s, u"/other.log"_s};
    ParsedLogSignals logSignals = signalsOf(RunStatus::running, 0.75, 812.5);
    logSignals.hyperparameters = {{u"lr"_s, u"0.001"_s}};
    logSignals.datasetName = u"imagenet"_s;
    logSignals.modelName = u"resnet50"_s;
    logSignals.checkpointPath = u"/ckpt"_s;
    logSignals.valMetrics = {TrainingMetric{100, t0, 0.9, 0, 0, 0}};

    const std::optional<TrainingRun> run
        = TrainingRuns::makeRun(server, {gpu(80, 40960, 81920, 60, 300), gpu(40, 8192, 49152, 55, 100)},
                                u"step 9 loss 0.75\n"_s, logSignals, {process(9, u"ada"_s, ProcessKind::training)}, t0);

    ASSERT_TRUE(run);
    TrainingRun expected;
    expected.id = StableID::uuid(u"run:0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D:/home/u/job/train.log"_s);
    expected.name = u"train.log"_s;
    expected.serverName = u"node7"_s;
    expected.framework = u"Remote SSH"_s;
    expected.status = RunStatus::running;
    expected.health = RunHealth::healthy;
    expected.startedAt = t0.addSecs(-3600);
    expected.currentLoss = 0.75;
    expected.throughput = 812.5;
    expected.gpuUtilization = 60;
    expected.vramUsedGB = 48;
    expected.vramTotalGB = 128;
    expected.powerDrawW = 400;
    expected.logTail = u"step 9 loss 0.75\n"_s;
    expected.metrics = {TrainingMetric{12345, t0, 0.75, 812.5, 0, 60}};
    expected.hyperparameters = logSignals.hyperparameters;
    expected.datasetName = u"imagenet"_s;
    expected.modelName = u"resnet50"_s;
    expected.checkpointPath = u"/ckpt"_s;
    expected.valMetrics = logSignals.valMetrics;
    EXPECT_EQ(*run, expected);
}

TEST(TrainingRuns, ServerRunNameIsTheLogsFileNameElseTheServersName)
{
    const ParsedLogSignals stalled = signalsOf(RunStatus::stalled);
    ServerConfig server = labServer();
    const auto nameWith = [&](QList<QString> logPaths) {
        server.logPaths = std::move(logPaths);
        return TrainingRuns::makeRun(server, {}, QString(), stalled, {}, t0).value().name;
    };
    EXPECT_EQ(nameWith({u"/home/u/job/train.log"_s}), u"train.log");
    EXPECT_EQ(nameWith({u"logs/run7//"_s}), u"run7");
    EXPECT_EQ(nameWith({u"/"_s}), u"node7 training");
    EXPECT_EQ(nameWith({}), u"node7 training");
    EXPECT_EQ(TrainingRuns::makeRun(server, {}, QString(), stalled, {}, t0)->status, RunStatus::stalled);
}

// --- health of the server-level run ----------------------------------------------------------------

struct DeriveCase {
    const char* name;
    RunStatus logStatus;
    QList<GPUStat> gpus;
    bool logSignals;
    bool active;
    bool workload;
    RunHealth health;
};

class DeriveHealth : public ::testing::TestWithParam<DeriveCase> { };

TEST_P(DeriveHealth, FirstMatchingRuleDecides)
{
    const DeriveCase& c = GetParam();
    const QList<ProcessStat> workload
        = c.workload ? QList<ProcessStat>{process(1, u"ada"_s, ProcessKind::gpu)} : QList<ProcessStat>{};
    EXPECT_EQ(TrainingRuns::deriveHealth(c.gpus, signalsOf(c.logStatus), c.logSignals, c.active, workload), c.health);
}

INSTANTIATE_TEST_SUITE_P(
    TrainingRuns,
    DeriveHealth,
    ::testing::Values(
        DeriveCase{"stalled_first", RunStatus::stalled, {gpu(90, 0, 100, 95)}, true, true, true, RunHealth::stalled},
        DeriveCase{"failed_before_heat", RunStatus::failed, {gpu(90, 0, 100, 90)}, true, true, true, RunHealth::failed},
        DeriveCase{"overheating", RunStatus::running, {gpu(90, 0, 100, 90)}, true, true, true, RunHealth::overheating},
        DeriveCase{
            "heat_at_84", RunStatus::running, {gpu(90, 0, 100, 84.0)}, true, true, false, RunHealth::overheating},
        DeriveCase{"heat_below_84", RunStatus::running, {gpu(90, 0, 100, 83.9)}, true, true, false, RunHealth::healthy},
        DeriveCase{"memory_92_percent_of_one_gpu",
                   RunStatus::running,
                   {gpu(90, 10, 100), gpu(90, 92, 100)},
                   true,
                   true,
                   false,
                   RunHealth::memoryRisk},
        DeriveCase{
            "memory_just_below", RunStatus::running, {gpu(90, 91.9, 100)}, true, true, false, RunHealth::healthy},
        DeriveCase{"zero_total_ignored", RunStatus::running, {gpu(90, 50, 0)}, true, true, false, RunHealth::healthy},
        DeriveCase{
            "inactive_with_workload", RunStatus::running, {gpu(1, 0, 100)}, false, false, true, RunHealth::warmingUp},
        DeriveCase{"inactive_with_log", RunStatus::running, {gpu(1, 0, 100)}, true, false, false, RunHealth::warmingUp},
        DeriveCase{"inactive_nothing", RunStatus::idle, {gpu(1, 0, 100)}, false, false, false, RunHealth::unknown},
        DeriveCase{"active_without_gpus", RunStatus::running, {}, true, true, false, RunHealth::degraded},
        DeriveCase{"mean_below_30", RunStatus::running, {gpu(29.9, 0, 100)}, true, true, false, RunHealth::degraded},
        DeriveCase{
            "mean_30", RunStatus::running, {gpu(20, 0, 100), gpu(40, 0, 100)}, true, true, false, RunHealth::healthy}),
    [](const auto& info) { return std::string(info.param.name); });

// --- command-line options and run names -----------------------------------------------------------

struct OptionsCase {
    const char* name;
    QString command;
    QMap<QString, QString> options;
};

class ParseHyperparameters : public ::testing::TestWithParam<OptionsCase> { };

TEST_P(ParseHyperparameters, ReadsLongOptionsOfTheCommandLine)
{
    EXPECT_EQ(TrainingRuns::parseHyperparameters(GetParam().command), GetParam().options);
}

INSTANTIATE_TEST_SUITE_P(
    TrainingRuns,
    ParseHyperparameters,
    ::testing::Values(
        OptionsCase{"equals_space_and_flags",
                    u"python train.py --lr=3e-4 --epochs 10 --fp16 --name run1 -v"_s,
                    {{u"lr"_s, u"3e-4"_s}, {u"epochs"_s, u"10"_s}, {u"name"_s, u"run1"_s}}},
        OptionsCase{"flag_before_hyphen_and_bare_dashes", u"x --=x -- --a=b=c --k= --fp16 -x"_s, {{u"a"_s, u"b=c"_s}}},
        OptionsCase{"tabs_and_runs_of_blanks", u"x\t--a\t\t1   --b    2\t"_s, {{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}}},
        OptionsCase{"option_before_option_stores_nothing", u"x --out --lr 5"_s, {{u"lr"_s, u"5"_s}}},
        OptionsCase{"later_wins", u"x --lr=1 --lr 2"_s, {{u"lr"_s, u"2"_s}}},
        OptionsCase{"quotes_mean_nothing", u"x --name \"my run\""_s, {{u"name"_s, u"\"my"_s}}},
        OptionsCase{"last_option_without_value", u"x --verbose"_s, {}},
        OptionsCase{"empty", QString(), {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct NameCase {
    const char* name;
    QString command;
    QString exe;
    QString runName;
};

class InferRunName : public ::testing::TestWithParam<NameCase> { };

TEST_P(InferRunName, TakesRunOrModelOptionsThenTheOutputFolderThenTheExecutable)
{
    EXPECT_EQ(TrainingRuns::inferRunName(GetParam().command, u"u1"_s, GetParam().exe), GetParam().runName);
}

INSTANTIATE_TEST_SUITE_P(
    TrainingRuns,
    InferRunName,
    ::testing::Values(
        NameCase{"key_in_any_case_value_keeps_case", u"python train.py --RUN_NAME=ResNet-A"_s, u"python"_s,
                 u"u1 · ResNet-A"_s},
        NameCase{"keys_tried_in_order", u"python train.py --model_name gpt2 --run-name=x"_s, u"python"_s, u"u1 · x"_s},
        NameCase{"space_form", u"python train.py --run_name   Big\tRun"_s, u"python"_s, u"u1 · Big"_s},
        NameCase{"blanks_after_equals", u"python t.py --run-name=  spaced"_s, u"python"_s, u"u1 · spaced"_s},
        NameCase{"empty_at_end_tries_next_key", u"t --model-name x --run_name="_s, u"python"_s, u"u1 · x"_s},
        NameCase{"model_prefix_of_longer_option", u"t --model_path=/m --model llama"_s, u"python"_s, u"u1 · llama"_s},
        NameCase{"output_dir_last_folder", u"torchrun main.py --output_dir=/data/ckpt/run7/"_s, u"/usr/bin/torchrun"_s,
                 u"u1 · run7"_s},
        NameCase{"output_dir_space_form_unused", u"torchrun main.py --output_dir /data/ckpt/run7"_s,
                 u"/opt/conda/bin/python3.10"_s, u"u1 · python3.10"_s},
        NameCase{"output_dir_only_slashes", u"t --output-dir=/// x"_s, u"/usr/bin/python3"_s, u"u1 · python3"_s},
        NameCase{"exe_without_piece", u"t"_s, u"/"_s, u"u1 · /"_s},
        NameCase{"non_ascii_before_the_option", u"prog ÉTÉ İ --run_name=été"_s, u"p"_s, u"u1 · été"_s}),
    [](const auto& info) { return std::string(info.param.name); });

// --- identities ------------------------------------------------------------------------------------

TEST(TrainingRuns, ServerRunIDComesFromTheServerAndItsFirstLogPathOrItsName)
{
    ServerConfig server = labServer();
    EXPECT_EQ(TrainingRuns::runID(server), StableID::uuid(u"run:0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D:node7"_s));
    server.logPaths = {u"/var/log/a.log"_s, u"/b.log"_s};
    EXPECT_EQ(TrainingRuns::runID(server),
              StableID::uuid(u"run:0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D:/var/log/a.log"_s));
}

TEST(TrainingRuns, UserRunIDIsTheSeededHashLittleThenBigEndian)
{
    const ServerConfig server = labServer();
    const QByteArray bytes = TrainingRuns::userRunID(server, u"ada"_s, 4242, 7).toRfc4122();
    ASSERT_EQ(bytes.size(), 16);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(bytes[i], bytes[15 - i]) << "byte " << i;

    // One seed: the same key, the same id; any part of the key or another seed changes it.
    EXPECT_EQ(TrainingRuns::userRunID(server, u"ada"_s, 4242, 7), TrainingRuns::userRunID(server, u"ada"_s, 4242, 7));
    EXPECT_NE(TrainingRuns::userRunID(server, u"ada"_s, 4242, 7), TrainingRuns::userRunID(server, u"ada"_s, 4242, 8));
    EXPECT_NE(TrainingRuns::userRunID(server, u"ada"_s, 4242, 7), TrainingRuns::userRunID(server, u"Ada"_s, 4242, 7));
    EXPECT_NE(TrainingRuns::userRunID(server, u"ada"_s, 4242, 7), TrainingRuns::userRunID(server, u"ada"_s, 4243, 7));
    ServerConfig other = server;
    other.id = QUuid::createUuid();
    EXPECT_NE(TrainingRuns::userRunID(server, u"ada"_s, 4242, 7), TrainingRuns::userRunID(other, u"ada"_s, 4242, 7));
}

TEST(TrainingRuns, UserRunIDStaysTheSameForEveryPassOfOneProcess)
{
    const QList<ProcessStat> processes{process(4242, u"ada"_s, ProcessKind::training)};
    const QList<TrainingRun> first = perUser(processes);
    const QList<TrainingRun> second = TrainingRuns::makePerUserRuns(labServer(), {}, processes, t0.addSecs(2));
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(first[0].id, second[0].id);
    EXPECT_EQ(first[0].id, TrainingRuns::userRunID(labServer(), u"ada"_s, 4242));
    EXPECT_NE(first[0].id, TrainingRuns::runID(labServer()));
}

TEST(TrainingRuns, MetricStepIsTheSecondsModulo100000)
{
    EXPECT_EQ(TrainingRuns::metricStep(t0), 12345);
    EXPECT_EQ(TrainingRuns::metricStep(QDateTime::fromMSecsSinceEpoch(1'760'099'999'999, Qt::UTC)), 99999);
    EXPECT_EQ(TrainingRuns::metricStep(QDateTime::fromSecsSinceEpoch(0, Qt::UTC)), 0);
}

} // namespace

namespace {

TEST(TrainingRunsLogTail, KeepsTheEndWithinTheCharacterCapFromALineStart)
{
    const qsizetype cap = TrainingRuns::logTailCharacters;
    const QString line = QStringLiteral("step 5 loss: 0.5\r");
    const QString progress = line.repeated(cap / line.size() + 10);
    const QString endless = QString(u'x').repeated(cap + 5);
    // An emoji (two UTF-16 units) whose low half would open the kept part.
    const QString split = QStringLiteral("\U0001F600") + QString(u'y').repeated(cap - 1);

    EXPECT_EQ(TrainingRuns::cappedLogTail(line), line);
    EXPECT_EQ(TrainingRuns::cappedLogTail(endless.left(cap)), endless.left(cap));
    const QString cut = TrainingRuns::cappedLogTail(progress);
    EXPECT_LE(cut.size(), cap);
    EXPECT_TRUE(cut.startsWith(u"step 5")) << "opens with a whole line";
    EXPECT_TRUE(progress.endsWith(cut));
    EXPECT_EQ(TrainingRuns::cappedLogTail(endless), endless.right(cap));
    EXPECT_EQ(TrainingRuns::cappedLogTail(endless + u'\n'), (endless + u'\n').right(cap)) << "nothing after the break";
    EXPECT_EQ(TrainingRuns::cappedLogTail(split), split.right(cap - 1));
}

} // namespace
