#include "sample/SampleData.h"
#include "model/StableID.h"

#include <QSet>

#include <gtest/gtest.h>

#include <limits>

using namespace kestrov;

namespace {

const QDateTime now(QDate(2026, 5, 2), QTime(12, 41, 0), Qt::UTC);

AppSnapshot at(qint64 tick)
{
    return SampleData::snapshot(tick, [] { return now; });
}

const TrainingRun& run1(const AppSnapshot& s)
{
    return s.runs.at(0);
}

TEST(SampleData, ShapeOfTheSampleLab)
{
    const AppSnapshot s = at(0);
    EXPECT_EQ(s.timestamp, now);
    ASSERT_EQ(s.servers.size(), 2);
    EXPECT_EQ(s.servers[0].gpus.size(), 4);
    EXPECT_EQ(s.servers[1].gpus.size(), 2);
    ASSERT_EQ(s.runs.size(), 2);
    EXPECT_EQ(s.runs[0].metrics.size(), 96);
    EXPECT_EQ(s.runs[1].metrics.size(), 48);
    EXPECT_EQ(s.alerts.size(), 1);
    EXPECT_EQ(s.processes.size(), 6);
    ASSERT_EQ(s.usageSummaries.size(), 1);
    EXPECT_EQ(s.usageSummaries[0].students.size(), 6);
    ASSERT_EQ(s.networkSummaries.size(), 1);
    EXPECT_EQ(s.networkSummaries[0].interfaces.size(), 2);
    EXPECT_EQ(s.networkSummaries[0].connections.size(), 8);
    EXPECT_EQ(s.networkSummaries[0].insights.size(), 3);
    EXPECT_EQ(s.networkSummaries[0].packetAnalyses.size(), 4);
    EXPECT_EQ(s.agentStatuses.size(), 1);
    EXPECT_EQ(s.labEvents.size(), 2);
    EXPECT_TRUE(s.labEventStores.isEmpty());
    EXPECT_EQ(s.sensors.size(), 2);
    EXPECT_TRUE(s.recorderHealth.isEmpty());
    EXPECT_TRUE(s.modelManagers.isEmpty());

    EXPECT_EQ(s.activeRunCount(), 2);
    EXPECT_EQ(s.trainingProcessCount(), 4);
    EXPECT_EQ(s.servers[0].state, ServerConnectionState::demo);
    EXPECT_EQ(s.servers[0].id, StableID::uuid(QStringLiteral("sample-server:gpu-lab-a")));
    EXPECT_EQ(s.servers[1].id, StableID::uuid(QStringLiteral("sample-server:gpu-lab-b")));
    EXPECT_EQ(s.servers[1].host, u"192.0.2.51");
    EXPECT_EQ(s.servers[1].diskFreeGB, 680.0);
}

// Figures at tick 0, worked out independently of the code.
TEST(SampleData, ExactFiguresAtTickZero)
{
    const AppSnapshot s = at(0);
    const GPUStat& g0 = s.servers[0].gpus[0];
    EXPECT_EQ(g0.utilizationPercent, 72.0);
    EXPECT_EQ(g0.memoryUsedMB, 52000.0);
    EXPECT_EQ(g0.temperatureC, 64.0);
    EXPECT_EQ(g0.powerDrawW, 510.0);
    EXPECT_EQ(g0.fanSpeedPercent, 60.0);
    EXPECT_EQ(g0.smClockMHz, 1830.0);
    EXPECT_EQ(g0.pstate, u"P0");

    const GPUStat& g3 = s.servers[0].gpus[3];
    EXPECT_EQ(g3.index, 3);
    EXPECT_NEAR(g3.utilizationPercent, 84.26949768042002, 1e-9);
    EXPECT_NEAR(g3.memoryUsedMB, 55600.0, 1e-9);
    EXPECT_NEAR(g3.temperatureC, 66.39712769302102, 1e-9);
    EXPECT_NEAR(g3.powerDrawW, 547.8661943163553, 1e-9);
    EXPECT_NEAR(g3.fanSpeedPercent.value(), 65.64642473395035, 1e-9);
    EXPECT_NEAR(g3.smClockMHz.value(), 1880.4882590884738, 1e-9);

    const TrainingRun& run = run1(s);
    EXPECT_NEAR(run.gpuUtilization, 78.33810716046926, 1e-9);
    EXPECT_NEAR(run.vramUsedGB, 210.15625, 1e-9);
    EXPECT_EQ(run.vramTotalGB, 312.5);
    EXPECT_NEAR(run.powerDrawW, 2120.4165968103202, 1e-9);
    EXPECT_NEAR(run.currentLoss.value(), 2.640114362019695, 1e-12);
    EXPECT_NEAR(run.throughput, 1651.3031642479548, 1e-9);
    EXPECT_NEAR(run.flopsTFLOPs, 816.9939551815277, 1e-9);
    EXPECT_EQ(run.metrics[0].loss, 2.8);
    EXPECT_EQ(run.metrics[0].timestamp, now.addSecs(-96 * 60));
    EXPECT_EQ(run.metrics[95].timestamp, now.addSecs(-60));
    EXPECT_EQ(run.startedAt, now.addSecs(-18400));
    EXPECT_EQ(run.logTail,
              u"step=96 loss=2.6401 throughput=1651 samples/s\ncheckpoint saved: ckpt-80\n"
              u"gpu utilization stable, dataloader queue healthy");
    EXPECT_EQ(run.hyperparameters.size(), 10);
    EXPECT_EQ(run.hyperparameters.value(QStringLiteral("lr")), u"1.5e-4");
    EXPECT_EQ(run.hyperparameters.value(QStringLiteral("seed")), u"1337");
    EXPECT_EQ(run.checkpointPath, u"/scratch/runs/llama-7b-sft-run-042/ckpts");

    const TrainingRun& run2 = s.runs[1];
    EXPECT_EQ(run2.status, RunStatus::warmingUp);
    EXPECT_EQ(run2.logTail, u"warmup epoch 0 loss=1.420 throughput=620 samples/s");
    EXPECT_EQ(run2.metrics[47].step, 47);
    EXPECT_NEAR(run2.metrics[47].loss, 1.406, 1e-12);
    EXPECT_EQ(run2.metrics[0].timestamp, run.metrics[48].timestamp);
    EXPECT_EQ(run2.metrics[47].timestamp, run.metrics[95].timestamp);
    EXPECT_TRUE(run2.checkpoints.isEmpty());
    EXPECT_FALSE(run2.datasetName);

    const SystemSensors& a = s.sensors[0];
    EXPECT_EQ(a.serverName, u"gpu-lab-a");
    EXPECT_EQ(a.loadAverage, (QList<double>{12.4, 11.1, 9.8}));
    EXPECT_EQ(a.diskIO[0].readKBps, 280000.0);
    EXPECT_NEAR(a.cpuTemperatures[1].celsius, 61 + 3 * 0.24740395925452294, 1e-9);
    EXPECT_EQ(s.sensors[1].loadAverage, (QList<double>{4.2, 4.8, 5.1}));
}

TEST(SampleData, TextsAndFixedRecords)
{
    const AppSnapshot s = at(5);
    const NetworkSummary& net = s.networkSummaries[0];
    EXPECT_TRUE(net.aiSummary.contains(QString::fromUtf8("owner match \xE2\x80\x94 likely automated probes")));
    EXPECT_EQ(net.sshLogStatus, u"unknown");
    EXPECT_FALSE(net.retention);
    QStringList keys;
    for (const PacketThreatAnalysis& analysis : net.packetAnalyses)
        keys.append(analysis.connectionKey);
    EXPECT_EQ(keys,
              (QStringList{QStringLiteral("tcp-203.0.113.149:41022-192.0.2.42:22"),
                           QStringLiteral("tcp-203.0.113.47:58340-192.0.2.42:22"),
                           QStringLiteral("tcp-203.0.113.60:49122-192.0.2.42:22"),
                           QStringLiteral("tcp-203.0.113.156:62100-192.0.2.42:8080")}));
    EXPECT_EQ(net.connections[6].protocolName, u"udp");
    EXPECT_EQ(net.connections[6].pid, 892);
    EXPECT_FALSE(net.connections[1].pid);
    EXPECT_EQ(net.connections[0].threatScore, 0.0);

    const UsageSummary& usage = s.usageSummaries[0];
    QStringList names;
    for (const StudentUsage& student : usage.students)
        names.append(student.username);
    EXPECT_EQ(names.join(u' '), u"kolbe tremon nerith gusdo haldor orvanetti");
    EXPECT_EQ(usage.students[0].activeCommands,
              (QList<QString>{QStringLiteral("torchrun --nproc_per_node=4 train.py --config configs/sft.yaml"),
                              QStringLiteral("python train.py --model llama-7b --dataset sft-v4 --bf16")}));
    ASSERT_EQ(usage.students[5].connectionSources.size(), 1);
    EXPECT_EQ(usage.students[5].connectionSources[0].kind, ConnectionSourceKind::vpnLikely);
    EXPECT_TRUE(usage.students[4].activeCommands.isEmpty());

    EXPECT_EQ(s.agentStatuses[0].serverName, u"ORIV-LAB: QUARN");
    EXPECT_EQ(s.agentStatuses[0].startedAt, now.addSecs(-3600));
    EXPECT_EQ(s.labEvents[0].processPID, 1849);
    EXPECT_EQ(s.labEvents[1].timestamp, now.addSecs(-420));

    const ProcessStat& sshd = s.processes.last();
    EXPECT_EQ(sshd.elapsed, u"9-03:44:02");
    EXPECT_FALSE(sshd.gpuMemoryMB);
    EXPECT_EQ(s.processes[3].gpuMemoryMB, 0.0); // present at 0
}

// The run stalls, and the alert turns into a throughput dip, whenever the tick is a multiple of 21.
TEST(SampleData, StallEveryTwentyFirstTick)
{
    for (qint64 tick = -42; tick <= 64; ++tick) {
        const AppSnapshot s = at(tick);
        const bool stalled = tick % 21 == 0;
        SCOPED_TRACE(tick);
        EXPECT_EQ(run1(s).status, stalled ? RunStatus::stalled : RunStatus::running);
        EXPECT_EQ(run1(s).health, stalled ? RunHealth::stalled : RunHealth::healthy);
        ASSERT_EQ(s.alerts.size(), 1);
        const KestrovAlert& alert = s.alerts[0];
        EXPECT_EQ(alert.title, stalled ? u"Throughput dip" : u"Checkpoint saved");
        EXPECT_EQ(alert.severity, stalled ? AlertSeverity::warning : AlertSeverity::info);
        EXPECT_EQ(alert.timestamp, stalled ? now : now.addSecs(-420));
        EXPECT_EQ(alert.id,
                  StableID::uuid(stalled ? QStringLiteral("sample-alert:throughput-dip")
                                         : QStringLiteral("sample-alert:checkpoint-saved")));
        EXPECT_EQ(alert.runName, u"llama-7b-sft-run-042");
    }
}

TEST(SampleData, IdentitiesDoNotMoveWithTheTick)
{
    const AppSnapshot a = at(3);
    const AppSnapshot b = at(4711);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(a.servers[i].id, b.servers[i].id);
        EXPECT_EQ(a.runs[i].id, b.runs[i].id);
    }
    EXPECT_EQ(a.runs[0].id, StableID::uuid(QStringLiteral("sample-run:llama-7b-sft-run-042")));
    EXPECT_EQ(a.runs[1].id, StableID::uuid(QStringLiteral("sample-run:vision-ablation-b32")));
    EXPECT_EQ(a.runs[0].checkpoints[0].id, StableID::uuid(QStringLiteral("sample-checkpoint:llama-previous")));
    EXPECT_EQ(b.runs[0].checkpoints[1].id, StableID::uuid(QStringLiteral("sample-checkpoint:llama-best")));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(a.runs[0].checkpoints[i].id, b.runs[0].checkpoints[i].id);
    EXPECT_EQ(a.alerts[0].id, b.alerts[0].id);
    EXPECT_EQ(a.labEvents[0].id, u"sample-lab-event:gpu-memory");
    EXPECT_EQ(at(3), at(3));
}

TEST(SampleData, CheckpointNamesAndLogTailFollowTheStep)
{
    const TrainingRun zero = run1(at(0));
    EXPECT_EQ(zero.checkpoints[0].name, u"ckpt-0");
    EXPECT_EQ(zero.checkpoints[1].name, u"ckpt-80");
    EXPECT_FALSE(zero.checkpoints[0].isBest);
    EXPECT_TRUE(zero.checkpoints[1].isBest);

    const TrainingRun ten = run1(at(10));
    EXPECT_EQ(ten.checkpoints[0].name, u"ckpt-80");
    EXPECT_EQ(ten.checkpoints[1].name, u"ckpt-280");
    const QStringList lines = ten.logTail.split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], u"step=296 loss=2.3608 throughput=1566 samples/s");
    EXPECT_TRUE(lines[1].endsWith(u"280"));
    EXPECT_EQ(ten.metrics.first().step, 200);
    EXPECT_EQ(ten.metrics.last().step, 295);

    // Steps never go below 0, also for negative ticks, while the log tail says what it computes.
    const TrainingRun negative = run1(at(-3));
    EXPECT_EQ(negative.metrics.first().step, 0);
    EXPECT_EQ(negative.metrics.last().step, 35);
    EXPECT_EQ(negative.checkpoints[0].name, u"ckpt-0");
    EXPECT_EQ(negative.checkpoints[1].name, u"ckpt-20");
    EXPECT_TRUE(negative.logTail.startsWith(u"step=36 "));
}

TEST(SampleData, ValidationPointsGrowToSeven)
{
    const auto val = [](qint64 tick) { return run1(at(tick)).valMetrics; };
    ASSERT_EQ(val(0).size(), 1);
    EXPECT_EQ(val(0)[0].step, 0);
    EXPECT_EQ(val(0)[0].loss, 1.8);
    EXPECT_EQ(val(0)[0].timestamp, now.addSecs(-24 * 60));
    EXPECT_EQ(val(3).size(), 4);
    EXPECT_EQ(val(6).size(), 7);
    EXPECT_EQ(val(500).size(), 7);
    EXPECT_TRUE(val(-1).isEmpty());

    const QList<TrainingMetric> full = val(10);
    EXPECT_EQ(full.first().step, 176);
    EXPECT_EQ(full.last().step, 200);
    EXPECT_EQ(full.last().timestamp, now);
    EXPECT_EQ(full.last().loss, 0.6);
    EXPECT_EQ(full.last().throughput, 0.0);
}

TEST(SampleData, ETAShrinksToItsFloor)
{
    const auto eta = [](qint64 tick) { return run1(at(tick)).etaSeconds.value(); };
    EXPECT_EQ(eta(0), 14200);
    EXPECT_EQ(eta(10), 13900);
    EXPECT_EQ(eta(266), 6220);
    EXPECT_EQ(eta(267), 6200);
    EXPECT_EQ(eta(1000000), 6200);
    EXPECT_EQ(eta(-1), 14230);
}

TEST(SampleData, LossesStayAboveTheirFloors)
{
    double lowestLoss = 10;
    double lowestValLoss = 10;
    for (qint64 tick = 0; tick < 3000; tick += 7) {
        const TrainingRun run = run1(at(tick));
        for (const TrainingMetric& m : run.metrics)
            lowestLoss = std::min(lowestLoss, m.loss);
        for (const TrainingMetric& m : run.valMetrics)
            lowestValLoss = std::min(lowestValLoss, m.loss);
    }
    EXPECT_GE(lowestLoss, 0.055);
    EXPECT_LT(lowestLoss, 0.056);
    EXPECT_EQ(lowestValLoss, 0.6);
}

TEST(SampleData, SecondServerSharesTheFirstTwoGPUs)
{
    for (qint64 tick : {0, 1, 17}) {
        const AppSnapshot s = at(tick);
        EXPECT_EQ(s.servers[1].gpus, s.servers[0].gpus.mid(0, 2));
    }
}

TEST(SampleData, ProcessesAreBusiestFirstAtEveryTick)
{
    const QList<qint64> expected{38421, 38422, 7133, 6128, 1849, 922};
    for (qint64 tick = -30; tick <= 300; ++tick) {
        QList<qint64> pids;
        for (const ProcessStat& p : at(tick).processes)
            pids.append(p.pid);
        ASSERT_EQ(pids, expected) << "tick " << tick;
    }
}

TEST(SampleData, ExtremeTicksSaturateInsteadOfOverflowing)
{
    const TrainingRun top = run1(at(std::numeric_limits<qint64>::max()));
    EXPECT_EQ(top.metrics.last().step, std::numeric_limits<qint64>::max());
    EXPECT_EQ(top.etaSeconds, 6200);
    EXPECT_EQ(top.valMetrics.size(), 7);
    EXPECT_TRUE(top.logTail.startsWith(u"step=9223372036854775807 "));

    const TrainingRun bottom = run1(at(std::numeric_limits<qint64>::min()));
    EXPECT_EQ(bottom.metrics.last().step, 0);
    EXPECT_EQ(bottom.checkpoints[1].name, u"ckpt-0");
    EXPECT_EQ(bottom.etaSeconds, static_cast<double>(std::numeric_limits<qint64>::max()));
    EXPECT_TRUE(bottom.valMetrics.isEmpty());
}

} // namespace
