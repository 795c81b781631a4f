// Prints how fast the terminal takes a large output, an 8 MB coloured training log, at 100 x 28 cells
// (the terminal view's starting frame of 720 x 420 points in a 12-point monospaced font):
//   vterm_mb_per_s: a `cat` of it on a pseudo-terminal, each chunk read fed through the emulator (the
//                   terminal's own path, scrollback included);
//   pty_read_mb_per_s: the same `cat` with the bytes only read: the bare baseline of pty and event loop;
//   screen_feed_mb_per_s: the same bytes fed from memory into the emulator alone, in 64 KiB chunks.
// Megabytes are 10^6 bytes as the terminal received them.

#include "BenchTiming.h"
#include "TrainingLog.h"

#include "terminal/PtyProcess.h"
#include "terminal/TerminalEnvironment.h"
#include "terminal/TerminalScreen.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace kestrov;

namespace {

constexpr int columns = 100;
constexpr int rows = 28;

// Runs `cat path` on a pseudo-terminal; false when bytes went missing.
bool catThroughPty(const QString& path, qint64 expectedBytes, bool throughScreen)
{
    PtyProcess pty;
    pty.resize(columns, rows);
    TerminalScreen screen(columns, rows);
    qint64 received = 0;
    QObject::connect(&pty, &PtyProcess::outputReceived, [&](const QByteArray& bytes) {
        received += bytes.size();
        if (throughScreen)
            screen.feed(bytes);
    });
    QEventLoop loop;
    QObject::connect(&pty, &PtyProcess::finished, &loop, &QEventLoop::quit);
    const auto started = pty.start(QStringLiteral("/bin/cat"), {path},
                                   TerminalEnvironment::defaultEnvironment(QStringLiteral("xterm-256color"), true));
    if (!started) {
        std::fprintf(stderr, "cat: %s\n", qPrintable(started.error()));
        return false;
    }
    loop.exec();
    if (received != expectedBytes) {
        std::fprintf(stderr, "cat: %lld of %lld bytes arrived\n", static_cast<long long>(received),
                     static_cast<long long>(expectedBytes));
        return false;
    }
    return true;
}

void feedFromMemory(const QByteArray& output)
{
    TerminalScreen screen(columns, rows);
    constexpr qsizetype chunk = 64 * 1024;
    for (qsizetype at = 0; at < output.size(); at += chunk)
        screen.feed(QByteArrayView(output).sliced(at, std::min(chunk, output.size() - at)));
}

double megabytesPerSecond(qsizetype bytes, double nanosecondsPerRun)
{
    return double(bytes) / 1e6 / (nanosecondsPerRun / 1e9);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);

    QTemporaryDir folder;
    const QByteArray log = bench::trainingLog(8'000'000);
    QFile file(folder.filePath(QStringLiteral("train.log")));
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(log) != log.size()) {
        std::fprintf(stderr, "could not write the log\n");
        return 1;
    }
    file.close();
    // The terminal turns every "\n" into "\r\n".
    QByteArray output = log;
    output.replace("\n", "\r\n");

    bool complete = true;
    const QString path = file.fileName();
    const double readNs = bench::nanosecondsPerRun([&] { complete &= catThroughPty(path, output.size(), false); });
    const double screenNs = bench::nanosecondsPerRun([&] { complete &= catThroughPty(path, output.size(), true); });
    const double memoryNs = bench::nanosecondsPerRun([&] { feedFromMemory(output); });
    if (!complete)
        return 1;

    std::printf("vterm_mb_per_s: %.1f\n", megabytesPerSecond(output.size(), screenNs));
    std::printf("pty_read_mb_per_s: %.1f\n", megabytesPerSecond(output.size(), readNs));
    std::printf("screen_feed_mb_per_s: %.1f\n", megabytesPerSecond(output.size(), memoryNs));
    return 0;
}
