// Prints how fast the collector's two heaviest parsers run:
//   ps_rows_per_s: rows of a 5000-row process table read per second;
//   logtail_us: microseconds to read one 120-line training-log tail.

#include "BenchTiming.h"
#include "parsers/ProcessStatParser.h"
#include "parsers/TrainingLogParser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <cstdio>

using namespace kestrov;
using kestrov::bench::nanosecondsPerRun;

namespace {

// Rows shaped like the collector's ps query on a busy lab server.
QString processTable(int rows)
{
    const char* const commands[] = {
        "python3         python3 -m torch.distributed.run --nproc_per_node 8 train.py --config cfg/llama.yaml",
        "python          /opt/conda/envs/lab/bin/python -m ipykernel_launcher -f /run/user/1000/kernel.json",
        "sshd            sshd: nerith@pts/3",
        "bash            -bash",
        "kworker/3:1-eve [kworker/3:1-events]",
        "nvidia-smi      nvidia-smi --query-gpu=index,name,utilization.gpu --format=csv,noheader,nounits",
        "slurmstepd      slurmstepd: [41022.batch]",
        "tmux: server    tmux new -s exp",
    };
    const char* const users[] = {"nerith", "root", "ana", "daemon", "u1042"};
    QString text;
    for (int i = 0; i < rows; ++i) {
        text += QString::asprintf("%7d %7d %-32s %-4s %5.1f %4.1f %11s %8d %s\n", 1000 + i, 1 + i % 97, users[i % 5],
                                  i % 3 ? "Sl" : "R+", 99.9 - (i % 1000) / 10.0, (i % 50) / 10.0, "1-02:03:04",
                                  1024 * (i % 4096), commands[i % 8]);
    }
    return text;
}

// A tail in the shape of a plain-print training script with a progress bar and validation lines.
QString logTail(int lines)
{
    QString text;
    for (int i = 0; i < lines; ++i) {
        const int step = 4000 + i * 10;
        switch (i % 6) {
        case 0:
            text += QString::asprintf("step %d | val_loss: %.4f | val_ppl %.2f\n", step, 2.9 - i / 1000.0, 19.7);
            break;
        case 1:
            text += QString::asprintf(" %d%%|████▌     | %d/11250 [03:41<1:19:02,  2.27it/s]\r %d%%|████▌     | "
                                      "%d/11250 [03:42<1:19:01,  2.31it/s]\n",
                                      step / 113, step, step / 113, step + 1);
            break;
        case 2:
            text += QString::asprintf("{'loss': %.4f, 'grad_norm': 1.734, 'learning_rate': 4.9e-05, 'epoch': 0.13}\n",
                                      2.3 - i / 1000.0);
            break;
        case 3:
            text += QString::asprintf(
                "[2024-05-03 09:12:%02d] config: batch_size=12 lr=6e-4 optimizer=AdamW seed=1337\n", i % 60);
            break;
        case 4:
            text += QString::asprintf("iter %d: loss %.4f, time 101.87ms, mfu 38.05%%, 11840 tok/s\n", step,
                                      2.94 - i / 1000.0);
            break;
        default:
            text += QString::asprintf("step %d | train_loss: %.4f | lr 6.01e-05 | grad_norm 0.412\n", step,
                                      2.93 - i / 1000.0);
            break;
        }
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);

    constexpr int rows = 5000;
    const QString table = processTable(rows);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    qsizetype parsedRows = 0;
    const double tableNs
        = nanosecondsPerRun([&] { parsedRows = ProcessStatParser::parse(table, QStringLiteral("atlas"), now).size(); });
    if (parsedRows != rows) {
        std::fprintf(stderr, "process table: %lld of %d rows read\n", static_cast<long long>(parsedRows), rows);
        return 1;
    }

    const QString tail = logTail(120);
    qsizetype points = 0;
    const double tailNs = nanosecondsPerRun([&] { points = TrainingLogParser::parse(tail).valMetrics.size(); });
    if (points == 0) {
        std::fprintf(stderr, "log tail: no validation points read\n");
        return 1;
    }

    std::printf("ps_rows_per_s: %.0f\n", rows / (tableNs / 1e9));
    std::printf("logtail_us: %.0f\n", tailNs / 1e3);
    return 0;
}
