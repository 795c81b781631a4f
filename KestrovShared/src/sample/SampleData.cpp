#include "sample/SampleData.h"

#include "model/GPUTotals.h"
#include "model/StableID.h"
#include "text/CheckedNumber.h"

#include <QHash>
#include <QtNumeric>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kestrov::SampleData {

namespace {

// The figures that grow with the tick are 64-bit integers; for ticks near the limits they stop at
// the limit instead of wrapping around.
qint64 plus(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (qAddOverflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

qint64 minus(qint64 a, qint64 b)
{
    qint64 difference = 0;
    if (qSubOverflow(a, b, &difference))
        return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return difference;
}

qint64 times(qint64 a, qint64 b)
{
    qint64 product = 0;
    if (qMulOverflow(a, b, &product))
        return (a < 0) != (b < 0) ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return product;
}

QDateTime before(const QDateTime& now, qint64 seconds)
{
    return now.addSecs(-seconds);
}

QString ckpt(qint64 number)
{
    return QStringLiteral("ckpt-") + QString::number(number);
}

const QString labA = QStringLiteral("gpu-lab-a");
const QString labB = QStringLiteral("gpu-lab-b");
const QString run1Name = QStringLiteral("llama-7b-sft-run-042");
const QString run2Name = QStringLiteral("vision-ablation-b32");
const QString labName = QStringLiteral("ORIV-LAB: QUARN");

// The campus network of the first connection is deployment data: any campus label and place serve.
const QString campusLabel = QStringLiteral("University campus network");
constexpr double campusLat = 40.0;
constexpr double campusLon = -83.0;

// Where the sample's processes sit: GPU i of either server is on the i-th of these buses.
QString sampleBusID(qint64 gpuIndex)
{
    static const std::array buses{"1B", "3B", "5E", "86"};
    return QStringLiteral("00000000:%1:00.0").arg(QLatin1String(buses.at(static_cast<std::size_t>(gpuIndex))));
}

QList<GPUStat> labAGPUs(double T)
{
    QList<GPUStat> gpus;
    for (qint64 i = 0; i < 4; ++i) {
        const double U = T + static_cast<double>(i);
        gpus.append(GPUStat{
            .index = i,
            .name = QStringLiteral("NVIDIA H100"),
            .utilizationPercent = 72 + 18 * std::sin(U / 4),
            .memoryUsedMB = 52000 + 1200 * static_cast<double>(i) + 2800 * std::sin(T / 5),
            .memoryTotalMB = 80000,
            .temperatureC = 64 + 5 * std::sin(U / 6),
            .powerDrawW = 510 + 45 * std::sin(U / 3),
            .powerLimitW = 700,
            .fanSpeedPercent = 60 + 10 * std::sin(U / 5),
            .smClockMHz = 1830 + 60 * std::sin(U / 3),
            .memClockMHz = 1593,
            .eccErrorsTotal = 0,
            .pcieLinkGen = 5,
            .pcieLinkWidth = 16,
            .pstate = QStringLiteral("P0"),
            .busID = sampleBusID(i),
        });
    }
    return gpus;
}

ServerSummary
server(const QString& name, const QString& host, QList<GPUStat> gpus, double diskFreeGB, const QDateTime& now)
{
    return ServerSummary{
        .id = StableID::uuid(QStringLiteral("sample-server:") + name),
        .name = name,
        .host = host,
        .state = ServerConnectionState::demo,
        .gpus = std::move(gpus),
        .activeRuns = 1,
        .diskFreeGB = diskFreeGB,
        .lastSeen = now,
    };
}

QList<TrainingMetric> run1Metrics(qint64 tick, double T, const QDateTime& now)
{
    QList<TrainingMetric> metrics;
    for (qint64 k = 0; k < 96; ++k) {
        const qint64 s = std::max<qint64>(plus(times(20, tick), k), 0);
        const double kd = static_cast<double>(k);
        metrics.append(TrainingMetric{
            .step = s,
            .timestamp = before(now, (96 - k) * 60),
            .loss = std::max(2.8 * std::exp(-static_cast<double>(s) / 1800), 0.08) + 0.025 * std::sin(kd / 8),
            .throughput = 1550 + 120 * std::sin(T / 5 + kd / 7),
            .flopsTFLOPs = 820 + 40 * std::sin(kd / 10),
            .gpuUtilization = 78 + 12 * std::sin(kd / 6),
        });
    }
    return metrics;
}

QList<TrainingMetric> run1ValMetrics(qint64 tick, const QDateTime& now)
{
    QList<TrainingMetric> points;
    if (tick < 0)
        return points;
    const qint64 last = std::min<qint64>(times(4, tick), 24);
    for (qint64 x = 0; x <= last; x += 4) {
        const double xd = static_cast<double>(x);
        points.append(TrainingMetric{
            .step = std::max<qint64>(minus(times(20, tick), 24 - x), 0),
            .timestamp = before(now, (24 - x) * 60),
            .loss = std::max(1.8 - 0.05 * xd + 0.02 * std::sin(xd), 0.6),
            .throughput = 0,
            .flopsTFLOPs = 0,
            .gpuUtilization = 0,
        });
    }
    return points;
}

// Run 2 follows the last 48 points of run 1 in time, with its own step numbers and figures.
QList<TrainingMetric> run2Metrics(const QList<TrainingMetric>& run1)
{
    QList<TrainingMetric> metrics;
    const qsizetype first = run1.size() - 48;
    for (qint64 j = 0; j < 48; ++j) {
        const double jd = static_cast<double>(j);
        metrics.append(TrainingMetric{
            .step = j,
            .timestamp = run1[first + j].timestamp,
            .loss = 1.5 - 0.002 * jd,
            .throughput = 610 + 35 * std::sin(jd / 4),
            .flopsTFLOPs = 240,
            .gpuUtilization = 54 + 8 * std::sin(jd / 5),
        });
    }
    return metrics;
}

QMap<QString, QString> run1Hyperparameters()
{
    return {
        {QStringLiteral("d_model"), QStringLiteral("4096")},
        {QStringLiteral("n_layers"), QStringLiteral("32")},
        {QStringLiteral("n_heads"), QStringLiteral("32")},
        {QStringLiteral("lr"), QStringLiteral("1.5e-4")},
        {QStringLiteral("batch_size"), QStringLiteral("1024")},
        {QStringLiteral("dropout"), QStringLiteral("0.1")},
        {QStringLiteral("weight_decay"), QStringLiteral("0.01")},
        {QStringLiteral("warmup_steps"), QStringLiteral("2000")},
        {QStringLiteral("optimizer"), QStringLiteral("AdamW")},
        {QStringLiteral("seed"), QStringLiteral("1337")},
    };
}

TrainingRun run1(qint64 tick, double T, bool stalled, const QList<GPUStat>& gpus, const QDateTime& now)
{
    QList<TrainingMetric> metrics = run1Metrics(tick, T, now);
    const TrainingMetric last = metrics.last();

    const GPUTotals totals = GPUTotals::of(gpus);

    const QString logTail = QStringLiteral("step=") + QString::number(plus(times(20, tick), 96))
        + QStringLiteral(" loss=") + QString::asprintf("%.4f", last.loss) + QStringLiteral(" throughput=")
        + QString::number(checkedInt64(last.throughput, 0)) + QStringLiteral(" samples/s\ncheckpoint saved: ")
        + ckpt(plus(times(20, tick), 80)) + QStringLiteral("\ngpu utilization stable, dataloader queue healthy");

    const QList<CheckpointSummary> checkpoints{
        CheckpointSummary{
            .id = StableID::uuid(QStringLiteral("sample-checkpoint:llama-previous")),
            .name = ckpt(std::max<qint64>(minus(times(20, tick), 120), 0)),
            .timestamp = before(now, 3600),
            .sizeGB = 18.4,
            .isBest = false,
        },
        CheckpointSummary{
            .id = StableID::uuid(QStringLiteral("sample-checkpoint:llama-best")),
            .name = ckpt(std::max<qint64>(plus(times(20, tick), 80), 0)),
            .timestamp = before(now, 420),
            .sizeGB = 18.8,
            .isBest = true,
        },
    };

    return TrainingRun{
        .id = StableID::uuid(QStringLiteral("sample-run:") + run1Name),
        .name = run1Name,
        .serverName = labA,
        .framework = QStringLiteral("PyTorch + Accelerate"),
        .status = stalled ? RunStatus::stalled : RunStatus::running,
        .health = stalled ? RunHealth::stalled : RunHealth::healthy,
        .startedAt = before(now, 18400),
        .etaSeconds = static_cast<double>(minus(14200, std::min<qint64>(times(30, tick), 8000))),
        .currentLoss = last.loss,
        .throughput = last.throughput,
        .flopsTFLOPs = last.flopsTFLOPs,
        .gpuUtilization = totals.meanUtilizationPercent(),
        .vramUsedGB = totals.memoryUsedMB / 1024,
        .vramTotalGB = totals.memoryTotalMB / 1024,
        .powerDrawW = totals.powerDrawW,
        .logTail = logTail,
        .metrics = std::move(metrics),
        .checkpoints = checkpoints,
        .hyperparameters = run1Hyperparameters(),
        .datasetName = QStringLiteral("RedPajama-1T"),
        .modelName = QStringLiteral("llama-7b"),
        .checkpointPath = QStringLiteral("/scratch/runs/llama-7b-sft-run-042/ckpts"),
        .valMetrics = run1ValMetrics(tick, now),
    };
}

TrainingRun run2(const QList<TrainingMetric>& run1Series, const QDateTime& now)
{
    return TrainingRun{
        .id = StableID::uuid(QStringLiteral("sample-run:") + run2Name),
        .name = run2Name,
        .serverName = labB,
        .framework = QStringLiteral("Lightning"),
        .status = RunStatus::warmingUp,
        .health = RunHealth::warmingUp,
        .startedAt = before(now, 2200),
        .etaSeconds = 31000,
        .currentLoss = 1.42,
        .throughput = 620,
        .flopsTFLOPs = 240,
        .gpuUtilization = 54,
        .vramUsedGB = 38,
        .vramTotalGB = 96,
        .powerDrawW = 620,
        .logTail = QStringLiteral("warmup epoch 0 loss=1.420 throughput=620 samples/s"),
        .metrics = run2Metrics(run1Series),
    };
}

KestrovAlert alert(bool stalled, const QDateTime& now)
{
    if (stalled) {
        return KestrovAlert{
            .id = StableID::uuid(QStringLiteral("sample-alert:throughput-dip")),
            .severity = AlertSeverity::warning,
            .title = QStringLiteral("Throughput dip"),
            .message = QStringLiteral("Training throughput is down 18 percent over the last window."),
            .serverName = labA,
            .runName = run1Name,
            .timestamp = now,
        };
    }
    return KestrovAlert{
        .id = StableID::uuid(QStringLiteral("sample-alert:checkpoint-saved")),
        .severity = AlertSeverity::info,
        .title = QStringLiteral("Checkpoint saved"),
        .message = QStringLiteral("A new best checkpoint was written 7 minutes ago."),
        .serverName = labA,
        .runName = run1Name,
        .timestamp = before(now, 420),
    };
}

// The six processes of the process table, in table order (not yet sorted).
QList<ProcessStat> processTable(double T, const QDateTime& now)
{
    const auto row = [&](const QString& serverName, qint64 pid, qint64 parentPID, const char* owner, const char* state,
                         double cpu, double memory, qint64 rssKB, std::optional<double> gpuMB, const char* elapsed,
                         const char* executable, const char* command, ProcessKind kind) {
        return ProcessStat{
            .serverName = serverName,
            .pid = pid,
            .parentPID = parentPID,
            .owner = QString::fromUtf8(owner),
            .state = QString::fromUtf8(state),
            .cpuPercent = cpu,
            .memoryPercent = memory,
            .residentMemoryKB = rssKB,
            .gpuMemoryMB = gpuMB,
            .elapsed = QString::fromUtf8(elapsed),
            .executable = QString::fromUtf8(executable),
            .command = QString::fromUtf8(command),
            .kind = kind,
            .capturedAt = now,
        };
    };
    QList<ProcessStat> table{
        row(labA, 38421, 38110, "kolbe", "R", 388.4 + 18 * std::sin(T / 4), 18.2, 15940000, 42000, "05:12:42", "python",
            "python train.py --model llama-7b --dataset sft-v4 --bf16", ProcessKind::training),
        row(labA, 38422, 38110, "kolbe", "S", 176.1 + 12 * std::sin(T / 5), 12.9, 10880000, 10400, "05:12:38",
            "torchrun", "torchrun --nproc_per_node=4 train.py --config configs/sft.yaml", ProcessKind::training),
        row(labB, 1849, 1, "nerith", "S", 22.4, 4.7, 2310000, 6200, "01:08:04", "jupyter-lab",
            "jupyter-lab --no-browser --port 8888", ProcessKind::notebook),
        row(labA, 6128, 6100, "gusdo", "S", 64.2 + 8 * std::sin(T / 6), 6.3, 3710000, 0, "00:43:19", "python",
            "python preprocess.py --dataset raw-videos --workers 12", ProcessKind::other),
        row(labB, 7133, 7102, "tremon", "R", 142.8 + 10 * std::sin(T / 5), 9.1, 7840000, 18600, "02:17:06",
            "accelerate", "accelerate launch train_diffusion.py --config configs/ablation.yaml", ProcessKind::training),
        row(labA, 922, 1, "root", "S", 2.1, 0.2, 82000, std::nullopt, "9-03:44:02", "sshd", "/usr/sbin/sshd -D",
            ProcessKind::system),
    };
    // The GPU nvidia-smi places each GPU process on.
    const QHash<qint64, qint64> gpuOf{{38421, 0}, {38422, 1}, {1849, 0}, {6128, 2}, {7133, 1}};
    for (ProcessStat& process : table) {
        if (gpuOf.contains(process.pid))
            process.gpuBusID = sampleBusID(gpuOf.value(process.pid));
    }
    return table;
}

QList<LabEvent> labEvents(const QDateTime& now)
{
    return {
        LabEvent{
            .id = QStringLiteral("sample-lab-event:gpu-memory"),
            .timestamp = before(now, 240),
            .severity = AlertSeverity::warning,
            .category = QStringLiteral("gpu"),
            .title = QStringLiteral("Notebook holding GPU memory"),
            .message = QStringLiteral("nerith has a notebook process holding 6.1 GB of GPU memory on gpu-lab-b."),
            .serverName = labB,
            .username = QStringLiteral("nerith"),
            .processPID = 1849,
            .command = QStringLiteral("jupyter-lab --no-browser --port 8888"),
        },
        LabEvent{
            .id = QStringLiteral("sample-lab-event:checkpoint"),
            .timestamp = before(now, 420),
            .severity = AlertSeverity::info,
            .category = QStringLiteral("training"),
            .title = QStringLiteral("Checkpoint saved"),
            .message = QStringLiteral("kolbe wrote a new best checkpoint for llama-7b-sft-run-042."),
            .serverName = labA,
            .username = QStringLiteral("kolbe"),
            .processPID = 38421,
            .command = QStringLiteral("python train.py --model llama-7b --dataset sft-v4 --bf16"),
        },
    };
}

// `table` is the process table in its own order; the students' commands name its rows.
UsageSummary usageSummary(const QList<ProcessStat>& table, const QDateTime& now)
{
    const auto command = [&](int number) { return table[number - 1].command; };
    const auto student
        = [](const char* username, qint64 processes, qint64 training, double cpu, double memory, double gpuMemory,
             qint64 logins, const char* lastLogin, QList<QString> active, QList<QString> recent) {
              return StudentUsage{
                  .username = QString::fromUtf8(username),
                  .processCount = processes,
                  .trainingProcessCount = training,
                  .cpuPercent = cpu,
                  .memoryGB = memory,
                  .gpuMemoryGB = gpuMemory,
                  .loginCount = logins,
                  .lastLogin = QString::fromUtf8(lastLogin),
                  .activeCommands = std::move(active),
                  .recentCommands = std::move(recent),
              };
          };

    StudentUsage orvanetti = student("orvanetti", 0, 0, 0, 0, 0, 8, "Sat May 2 12:02 - still logged in", {},
                                     {QStringLiteral("sudo systemctl status kestrov-agent")});
    orvanetti.connectionSources.append(ConnectionSource{
        .source = QStringLiteral("100.64.7.21"),
        .displayName = QStringLiteral("100.64.7.21"),
        .kind = ConnectionSourceKind::vpnLikely,
        .vpnProbability = 0.85,
        .evidence = QStringLiteral("Endpoint is in the 100.64.0.0/10 CGNAT range commonly used by mesh VPN clients."),
        .isCurrent = true,
    });

    return UsageSummary{
        .serverName = labName,
        .generatedAt = now,
        .days = 14,
        .summary = QStringLiteral(
            "Advisor read: kolbe and tremon are actively using GPUs for training; nerith is holding notebook GPU "
            "memory; gusdo is CPU-bound on preprocessing. No critical intervention is required, but nerith's "
            "notebook should be checked if it remains idle."),
        .summarySource = QStringLiteral("kestrov-advisor-rules"),
        .students = {
            student("kolbe", 2, 2, 564.5, 25.6, 51.2, 6, "Sat May 2 11:08 - 12:41", {command(2), command(1)},
                    {QStringLiteral("git pull"), QStringLiteral("python eval.py --ckpt ckpt-2400"), command(2)}),
            student("tremon", 1, 1, 142.8, 7.5, 18.2, 3, "Sat May 2 10:22 - still logged in", {command(5)},
                    {QStringLiteral("nvidia-smi"), command(5)}),
            student("nerith", 1, 1, 22.4, 2.2, 6.1, 4, "Sat May 2 09:47 - still logged in", {command(3)},
                    {QStringLiteral("python notebook_export.py"), command(3)}),
            student("gusdo", 1, 0, 64.2, 3.5, 0, 2, "Fri May 1 18:12 - 21:03", {command(4)},
                    {QStringLiteral("rsync -av data/"), command(4)}),
            student("haldor", 0, 0, 0, 0, 0, 1, "Thu Apr 30 14:20 - 15:01", {}, {QStringLiteral("conda env list")}),
            orvanetti,
        },
    };
}

NetworkConnectionStat connection(const char* protocol,
                                 const char* state,
                                 const char* local,
                                 const char* remote,
                                 std::optional<QString> process,
                                 std::optional<QString> user,
                                 std::optional<qint64> pid,
                                 double lat,
                                 double lon,
                                 const char* countryCode,
                                 const char* countryName,
                                 const QString& network,
                                 double threatScore,
                                 const char* threatLabel)
{
    return NetworkConnectionStat{
        .protocolName = QString::fromUtf8(protocol),
        .state = QString::fromUtf8(state),
        .localAddress = QString::fromUtf8(local),
        .remoteAddress = QString::fromUtf8(remote),
        .processName = std::move(process),
        .username = std::move(user),
        .pid = pid,
        .lat = lat,
        .lon = lon,
        .countryCode = QString::fromUtf8(countryCode),
        .countryName = QString::fromUtf8(countryName),
        .asnLabel = network,
        .threatScore = threatScore,
        .threatLabel = QString::fromUtf8(threatLabel),
    };
}

PacketThreatAnalysis analysis(
    const NetworkConnectionStat& of, double score, const char* classification, const char* range, const char* reasoning)
{
    return PacketThreatAnalysis{
        .connectionKey = of.protocolName + u'-' + of.remoteAddress + u'-' + of.localAddress,
        .threatScore = score,
        .classification = QString::fromUtf8(classification),
        .ipRangeInfo = QString::fromUtf8(range),
        .reasoning = QString::fromUtf8(reasoning),
    };
}

NetworkSummary networkSummary(const QDateTime& now)
{
    const QString sshd = QStringLiteral("sshd");
    const QString orvane = QStringLiteral("orvane");
    const QList<NetworkConnectionStat> connections{
        connection("tcp", "ESTAB", "192.0.2.42:22", "198.51.100.52:51204", sshd, QStringLiteral("jsmith"), 2831,
                   campusLat, campusLon, "US", "United States", campusLabel, 0, "Normal"),
        connection("tcp", "ESTAB", "192.0.2.42:22", "203.0.113.149:41022", {}, {}, {}, 35.9, 104.2, "CN", "China",
                   QStringLiteral("Public internet"), 0.65, "High"),
        connection("tcp", "ESTAB", "192.0.2.42:22", "198.51.100.22:38810", sshd, orvane, 3012, 60.1, 18.6, "SE",
                   "Sweden", QStringLiteral("Hetzner Cloud"), 0, "Normal"),
        connection("tcp", "ESTAB", "192.0.2.42:443", "198.51.100.25:12882", QStringLiteral("python3"), orvane, 4421,
                   38.0, -97.0, "US", "United States", QStringLiteral("Google Cloud"), 0, "Normal"),
        connection("tcp", "ESTAB", "192.0.2.42:22", "203.0.113.47:58340", {}, {}, {}, 51.2, 10.5, "DE", "Germany",
                   QStringLiteral("Tor exit node"), 0.5, "Medium"),
        connection("tcp", "ESTAB", "192.0.2.42:22", "203.0.113.60:49122", {}, {}, {}, 61.5, 105.3, "RU", "Russia",
                   QStringLiteral("Yandex LLC"), 0.65, "High"),
        connection("udp", "UNCONN", "192.0.2.42:123", "198.51.100.35:123", QStringLiteral("ntpd"),
                   QStringLiteral("ntp"), 892, 38.0, -97.0, "US", "United States", QStringLiteral("Google NTP"), 0,
                   "Normal"),
        connection("tcp", "ESTAB", "192.0.2.42:8080", "203.0.113.156:62100", {}, {}, {}, 38.0, -97.0, "US",
                   "United States", QStringLiteral("Linode"), 0.15, "Low"),
    };

    return NetworkSummary{
        .serverName = labA,
        .generatedAt = now,
        .totalRxBytes = 8420000000,
        .totalTxBytes = 1230000000,
        .interfaces = {
            NetworkInterfaceStat{
                .name = QStringLiteral("eth0"),
                .kind = QStringLiteral("ethernet"),
                .addressSummary = QStringLiteral("192.0.2.42/24"),
                .rxBytes = 8420000000,
                .txBytes = 1230000000,
                .rxPackets = 5800000,
                .txPackets = 1200000,
            },
            NetworkInterfaceStat{
                .name = QStringLiteral("lo"),
                .kind = QStringLiteral("loopback"),
                .addressSummary = QStringLiteral("127.0.0.1/8"),
                .rxBytes = 920000,
                .txBytes = 920000,
                .rxPackets = 8200,
                .txPackets = 8200,
            },
        },
        .connections = connections,
        .insights = {
            NetworkInsight{
                .id = QStringLiteral("demo-ssh"),
                .severity = AlertSeverity::warning,
                .title = QStringLiteral("Suspicious SSH probe"),
                .detail = QStringLiteral(
                    "2 SSH connections from high-risk countries (CN, RU) with no matched process name."),
            },
            NetworkInsight{
                .id = QStringLiteral("demo-tor"),
                .severity = AlertSeverity::warning,
                .title = QStringLiteral("Tor exit node observed"),
                .detail = QStringLiteral("203.0.113.47 is a known Tor exit node. Review access logs."),
            },
            NetworkInsight{
                .id = QStringLiteral("demo-normal"),
                .severity = AlertSeverity::info,
                .title = QStringLiteral("Training traffic normal"),
                .detail = QStringLiteral("Outbound ML API traffic to Google Cloud appears legitimate."),
            },
        },
        .aiSummary = QStringLiteral(
            "Demo server gpu-lab-a has 8 sampled connections. Two inbound SSH attempts from high-risk sources "
            "(China, Russia) with no process owner match \u2014 likely automated probes. One Tor exit-node "
            "connection warrants log review. Remaining traffic is legitimate campus, cloud, and NTP traffic."),
        .summarySource = QStringLiteral("kestrov-demo"),
        .packetAnalyses = {
            analysis(connections[1], 0.65, "high", "Public internet / China Telecom",
                     "Inbound SSH from Chinese telecom IP with no matching process owner. Consistent with "
                     "automated credential-stuffing probe."),
            analysis(connections[4], 0.5, "medium", "Tor exit node / Germany",
                     "Source is a known Tor exit relay. Anonymised origin prevents attribution. Treat as "
                     "untrusted."),
            analysis(connections[5], 0.65, "high", "Yandex LLC / Russia",
                     "Inbound SSH from Russian CDN provider with no owning process. Likely scanner or bot "
                     "infrastructure."),
            analysis(connections[7], 0.15, "low", "Linode / United States",
                     "US-hosted cloud IP on non-standard port. No process name; worth monitoring but low "
                     "confidence of malice."),
        },
        .rawAuthLog = QString(),
        .sshLogStatus = QStringLiteral("unknown"),
    };
}

AgentStatus agentStatus(const QDateTime& now)
{
    return AgentStatus{
        .serverName = labName,
        .ok = true,
        .version = QStringLiteral("0.5.0"),
        .startedAt = before(now, 3600),
        .generatedAt = now,
        .cacheGeneratedAt = now,
        .intervalSeconds = 0.5,
        .processLimit = 500,
    };
}

QList<SystemSensors> sensors(double T, const QDateTime& now)
{
    const auto temperature = [](const char* label, double celsius) {
        return CPUTemperature{QString::fromUtf8(label), celsius};
    };
    const auto disk = [](const char* device, double read, double write) {
        return DiskIORate{QString::fromUtf8(device), read, write, std::nullopt};
    };
    return {
        SystemSensors{
            .serverName = labA,
            .capturedAt = now,
            .cpuTemperatures = {temperature("x86_pkg_temp", 64 + 4 * std::sin(T / 5)),
                                temperature("coretemp_core_0", 61 + 3 * std::sin((T + 1) / 4)),
                                temperature("coretemp_core_1", 63 + 3 * std::sin((T + 2) / 4)),
                                temperature("nvme_composite", 51 + 2 * std::sin(T / 6))},
            .diskIO = {disk("nvme0n1", 280000 + 80000 * std::sin(T / 3), 95000 + 30000 * std::sin(T / 4)),
                       disk("nvme1n1", 12000, 42000), disk("sda", 800, 6400)},
            .loadAverage = {12.4 + std::sin(T / 7), 11.1, 9.8},
        },
        SystemSensors{
            .serverName = labB,
            .capturedAt = now,
            .cpuTemperatures = {temperature("x86_pkg_temp", 58), temperature("coretemp_core_0", 55)},
            .diskIO = {disk("nvme0n1", 18000, 9500)},
            .loadAverage = {4.2, 4.8, 5.1},
        },
    };
}

} // namespace

AppSnapshot snapshot(qint64 tick, const Clock& clock)
{
    const QDateTime now = clock();
    const double T = static_cast<double>(tick);
    // The float form of the tick decides, as every moving figure is a function of it.
    const bool stalled = std::fmod(T, 21.0) == 0.0;

    const QList<GPUStat> gpusA = labAGPUs(T);
    const TrainingRun first = run1(tick, T, stalled, gpusA, now);
    const QList<ProcessStat> table = processTable(T, now);

    // Busiest first; rows with equal CPU keep their table order.
    QList<ProcessStat> processes = table;
    std::stable_sort(processes.begin(), processes.end(),
                     [](const ProcessStat& a, const ProcessStat& b) { return a.cpuPercent > b.cpuPercent; });

    return AppSnapshot{
        .timestamp = now,
        .servers = {server(labA, QStringLiteral("192.0.2.42"), gpusA, 1220, now),
                    server(labB, QStringLiteral("192.0.2.51"), gpusA.mid(0, 2), 680, now)},
        .runs = {first, run2(first.metrics, now)},
        .alerts = {alert(stalled, now)},
        .processes = processes,
        .usageSummaries = {usageSummary(table, now)},
        .networkSummaries = {networkSummary(now)},
        .agentStatuses = {agentStatus(now)},
        .labEvents = labEvents(now),
        .labEventStores = {},
        .sensors = sensors(T, now),
        .recorderHealth = {},
        .modelManagers = {},
    };
}

} // namespace kestrov::SampleData
