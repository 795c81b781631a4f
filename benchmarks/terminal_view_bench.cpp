// Prints how the terminal view keeps up with a large output and with typing, one run each, against bare
// baselines, at 100 x 28 cells over the same 8 MB training log (megabytes are 10^6 bytes as the terminal
// received them):
//   bare_vterm_mb_per_s: the output fed from memory to a bare libvterm with its screen layer and callbacks
//                        that do nothing; bare_vterm_state_mb_per_s: its state layer alone;
//   screen_feed_mb_per_s: the same through TerminalScreen (scrollback included);
//   pty_bare_vterm_mb_per_s: a `cat` of the log on a PtyProcess into the bare libvterm;
//   terminal_view_mb_per_s: the same `cat` through a shown TerminalView until its last byte is painted, with
//                           view_paints_per_s meanwhile;
//   view_repaint_ms: one whole paint of 160 x 48 cells of coloured, bold and wide text, against
//                    bare_text_paint_ms, the same text drawn line by line in one colour;
//   echo_ms: a key press on the view over /bin/cat until its echo is painted, against bare_echo_ms, a byte
//            through the pty and back.
// The goals are printed as figures too: screen_vs_bare_vterm (above 0.8), view_vs_bare_path (above 0.7),
// repaint_vs_bare_text (below 1.5), view_paints_per_s (below 61) and echo_over_bare_ms (below 17).

#include "TrainingLog.h"

#include "design/tokens/ODFont.h"
#include "terminal/PtyProcess.h"
#include "terminal/TerminalEnvironment.h"
#include "terminal/TerminalScreen.h"
#include "terminal/TerminalView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <vterm.h>

#include <cstdio>
#include <functional>

using namespace kestrov;

namespace {

constexpr int columns = 100;
constexpr int rows = 28;
constexpr qsizetype chunk = 64 * 1024;

double megabytesPerSecond(qsizetype bytes, qint64 nanoseconds)
{
    return double(bytes) / 1e6 / (double(nanoseconds) / 1e9);
}

// A bare libvterm: its screen layer with callbacks that do nothing, or its state layer alone.
class BareVTerm {
public:
    explicit BareVTerm(bool withScreen)
    {
        m_vterm = vterm_new(rows, columns);
        vterm_set_utf8(m_vterm, 1);
        if (withScreen) {
            VTermScreen* screen = vterm_obtain_screen(m_vterm);
            vterm_screen_set_callbacks(screen, &callbacks, nullptr);
            vterm_screen_reset(screen, 1);
        } else {
            vterm_state_reset(vterm_obtain_state(m_vterm), 1);
        }
    }
    ~BareVTerm() { vterm_free(m_vterm); }
    BareVTerm(const BareVTerm&) = delete;
    BareVTerm& operator=(const BareVTerm&) = delete;

    void feed(QByteArrayView bytes) { vterm_input_write(m_vterm, bytes.data(), std::size_t(bytes.size())); }

private:
    static int nothing(VTermRect, void*) { return 1; }
    static int pushLine(int, const VTermScreenCell*, void*) { return 1; }
    static constexpr VTermScreenCallbacks callbacks{
        .damage = nothing,
        .moverect = nullptr,
        .movecursor = nullptr,
        .settermprop = nullptr,
        .bell = nullptr,
        .resize = nullptr,
        .sb_pushline = pushLine,
        .sb_popline = nullptr,
    };

    VTerm* m_vterm = nullptr;
};

template <class Feed>
qint64 feedFromMemory(const QByteArray& output, Feed feed)
{
    QElapsedTimer timer;
    timer.start();
    for (qsizetype at = 0; at < output.size(); at += chunk)
        feed(QByteArrayView(output).sliced(at, std::min(chunk, output.size() - at)));
    return timer.nsecsElapsed();
}

QStringList environment()
{
    return TerminalEnvironment::defaultEnvironment(QStringLiteral("xterm-256color"), true);
}

qint64 catIntoBareVTerm(const QString& path, qsizetype expected)
{
    PtyProcess pty;
    pty.resize(columns, rows);
    BareVTerm vterm(true);
    qsizetype received = 0;
    QObject::connect(&pty, &PtyProcess::outputReceived, [&](const QByteArray& bytes) {
        received += bytes.size();
        vterm.feed(bytes);
    });
    QEventLoop loop;
    QObject::connect(&pty, &PtyProcess::finished, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    if (!pty.start(QStringLiteral("/bin/cat"), {path}, environment()))
        return -1;
    loop.exec();
    return received == expected ? timer.nsecsElapsed() : -1;
}

// Counts the view's paints; the last one's time is when the screen last reached the window.
class PaintCounter : public QObject {
public:
    int paints = 0;
    QElapsedTimer lastPaint;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            lastPaint.start();
        }
        return false;
    }
};

QFont benchFont()
{
    return ODFont::mono(12);
}

struct ViewRun {
    qint64 nanoseconds = -1;
    double paintsPerSecond = 0;
};

ViewRun catThroughView(const QString& path, qsizetype expected)
{
    TerminalView view;
    view.setTerminalFont(benchFont());
    view.resize(int(12 + columns * view.cellSize().width()) + 1, int(12 + rows * view.cellSize().height()) + 1);
    view.show();
    PaintCounter counter;
    view.installEventFilter(&counter);
    qsizetype received = 0;
    // Counted beside the view's own connection, which feeds the screen first.
    QObject::connect(&view.process(), &PtyProcess::outputReceived,
                     [&](const QByteArray& bytes) { received += bytes.size(); });
    QEventLoop loop;
    bool ended = false;
    QObject::connect(&view, &TerminalView::processTerminated, [&] { ended = true; });
    QTimer poll;
    QElapsedTimer timer;
    // The run is over once the child has ended and a paint has followed the last frame's wait.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (ended && counter.lastPaint.isValid() && counter.lastPaint.elapsed() > 60)
            loop.quit();
    });
    poll.start(5);
    timer.start();
    if (!view.startProcess(QStringLiteral("/bin/cat"), {path}, environment()))
        return {};
    loop.exec();
    const qint64 nanoseconds = timer.nsecsElapsed() - counter.lastPaint.nsecsElapsed();
    if (received != expected || view.columns() != columns || view.rows() != rows) {
        std::fprintf(stderr, "view: %lld of %lld bytes at %d x %d\n", static_cast<long long>(received),
                     static_cast<long long>(expected), view.columns(), view.rows());
        return {};
    }
    return {nanoseconds, counter.paints / (double(nanoseconds) / 1e9)};
}

QByteArray richScreen(int width, int height)
{
    QByteArray text;
    for (int row = 0; row < height; ++row) {
        if (row > 0)
            text += "\r\n";
        int column = 0;
        for (int piece = 0; column < width - 12; ++piece) {
            switch (piece % 4) {
            case 0:
                text += QStringLiteral("\x1b[1;38;5;%1mbold ").arg(16 + (row * 7 + piece) % 200).toUtf8();
                column += 5;
                break;
            case 1:
                text += QStringLiteral("\x1b[0;38;2;%1;200;120mtrue ").arg((row * 9 + piece * 13) % 255).toUtf8();
                column += 5;
                break;
            case 2:
                text += "\x1b[0;33m\xe8\xae\xad\xe7\xbb\x83 ";
                column += 5;
                break;
            default:
                text += "\x1b[0;44;37mcell\x1b[0m ";
                column += 5;
                break;
            }
        }
    }
    return text;
}

double averageMilliseconds(const std::function<void()>& run, int times)
{
    run();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < times; ++i)
        run();
    return double(timer.nsecsElapsed()) / 1e6 / times;
}

double bareEchoMilliseconds(int times)
{
    PtyProcess pty;
    if (!pty.start(QStringLiteral("/bin/cat"), {}, environment()))
        return -1;
    QByteArray seen;
    QObject::connect(&pty, &PtyProcess::outputReceived, [&](const QByteArray& bytes) { seen += bytes; });
    QElapsedTimer timer;
    qint64 total = 0;
    for (int i = 0; i < times; ++i) {
        seen.clear();
        timer.start();
        pty.write("x");
        while (!seen.contains('x'))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        total += timer.nsecsElapsed();
    }
    pty.terminate();
    return double(total) / 1e6 / times;
}

double viewEchoMilliseconds(int times)
{
    TerminalView view;
    view.setTerminalFont(benchFont());
    view.show();
    PaintCounter counter;
    view.installEventFilter(&counter);
    if (!view.startProcess(QStringLiteral("/bin/cat"), {}, environment()))
        return -1;
    QElapsedTimer timer;
    qint64 total = 0;
    for (int i = 0; i < times; ++i) {
        // Each key lands on a quiet view, as typing does.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 40)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const int paints = counter.paints;
        const QString expected = QString(i % 60 + 1, u'x');
        timer.start();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(&view, &key);
        while (view.screen().lineText(0).size() < expected.size() || counter.paints == paints)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        total += timer.nsecsElapsed();
        if (i % 60 == 59)
            view.write("\r\x1b[2K");
    }
    view.terminate();
    return double(total) / 1e6 / times;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);

    QTemporaryDir folder;
    const QByteArray log = bench::trainingLog(8'000'000);
    QFile file(folder.filePath(QStringLiteral("train.log")));
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(log) != log.size()) {
        std::fprintf(stderr, "could not write the log\n");
        return 1;
    }
    file.close();
    QByteArray output = log;
    output.replace("\n", "\r\n");

    BareVTerm bare(true);
    const qint64 bareNs = feedFromMemory(output, [&](QByteArrayView bytes) { bare.feed(bytes); });
    BareVTerm state(false);
    const qint64 stateNs = feedFromMemory(output, [&](QByteArrayView bytes) { state.feed(bytes); });
    TerminalScreen screen(columns, rows);
    const qint64 screenNs = feedFromMemory(output, [&](QByteArrayView bytes) { screen.feed(bytes); });
    const qint64 ptyNs = catIntoBareVTerm(file.fileName(), output.size());
    const ViewRun view = catThroughView(file.fileName(), output.size());
    if (ptyNs < 0 || view.nanoseconds < 0)
        return 1;

    // One screen of rich text painted whole, against the same characters in one colour, line by line.
    TerminalView rich;
    rich.setTerminalFont(benchFont());
    rich.resize(int(12 + 160 * rich.cellSize().width()) + 1, int(12 + 48 * rich.cellSize().height()) + 1);
    rich.screen().feed(richScreen(160, 48));
    QImage canvas(rich.size(), QImage::Format_ARGB32_Premultiplied);
    const double repaintMs = averageMilliseconds([&] { rich.render(&canvas); }, 20);
    QStringList lines;
    for (int row = 0; row < rich.rows(); ++row)
        lines << rich.screen().lineText(row);
    const double bareTextMs = averageMilliseconds(
        [&] {
            QPainter painter(&canvas);
            painter.fillRect(canvas.rect(), Qt::black);
            painter.setFont(benchFont());
            painter.setPen(Qt::white);
            for (int row = 0; row < lines.size(); ++row)
                painter.drawText(QPointF(6, 6 + 12 + row * rich.cellSize().height()), lines[row]);
        },
        20);

    const double bareEchoMs = bareEchoMilliseconds(100);
    const double echoMs = viewEchoMilliseconds(100);

    const double bareMb = megabytesPerSecond(output.size(), bareNs);
    const double screenMb = megabytesPerSecond(output.size(), screenNs);
    const double ptyMb = megabytesPerSecond(output.size(), ptyNs);
    const double viewMb = megabytesPerSecond(output.size(), view.nanoseconds);
    std::printf("bare_vterm_mb_per_s: %.1f\n", bareMb);
    std::printf("bare_vterm_state_mb_per_s: %.1f\n", megabytesPerSecond(output.size(), stateNs));
    std::printf("screen_feed_mb_per_s: %.1f\n", screenMb);
    std::printf("pty_bare_vterm_mb_per_s: %.1f\n", ptyMb);
    std::printf("terminal_view_mb_per_s: %.1f\n", viewMb);
    std::printf("view_paints_per_s: %.1f\n", view.paintsPerSecond);
    std::printf("view_repaint_ms: %.2f\n", repaintMs);
    std::printf("bare_text_paint_ms: %.2f\n", bareTextMs);
    std::printf("echo_ms: %.2f\n", echoMs);
    std::printf("bare_echo_ms: %.2f\n", bareEchoMs);
    std::printf("screen_vs_bare_vterm: %.2f\n", screenMb / bareMb);
    std::printf("view_vs_bare_path: %.2f\n", viewMb / ptyMb);
    std::printf("repaint_vs_bare_text: %.2f\n", repaintMs / bareTextMs);
    std::printf("echo_over_bare_ms: %.2f\n", echoMs - bareEchoMs);
    return 0;
}
