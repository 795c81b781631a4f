// Prints what the drifting backdrop costs behind a window full of cards (1180 x 780, the main window's size):
//   backdrop_cpu_pct: the process's CPU time over 10 s of drift, as a percentage of one core;
//   backdrop_cpu_pct_reduce_motion: the same with "reduceMotion" on (the backdrop stands still);
//   backdrop_fps: frames the window painted per second while drifting (a frame is drawn only once a glow has
//     moved visibly, at most 12 a second);
//   window_repaint_ms: one full repaint of that window, the work each frame does, measured on its own so the
//     percentage can be read against this machine's speed.
// The window draws on the platform QT_QPA_PLATFORM names (offscreen when unset).

#include "BenchTiming.h"
#include "design/DesignSystem.h"
#include "design/components/ODConfigGrid.h"
#include "design/components/ODEyebrow.h"
#include "design/components/ODLogTail.h"
#include "design/layout/FillGridLayout.h"
#include "design/settings/Preferences.h"
#include "design/surfaces/ODBackground.h"
#include "design/surfaces/ODCard.h"
#include "design/tokens/ODColor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <sys/resource.h>

#include <cstdio>

using namespace kestrov;

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class PaintCounter : public QObject {
public:
    int frames = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++frames;
        return QObject::eventFilter(watched, event);
    }
};

ODCard* card(int index)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ODEyebrow({QStringLiteral("card %1").arg(index), QStringLiteral("42.0 %"), ODColor::teal}));
    column->addWidget(new ODConfigGrid({{{QStringLiteral("host"), QStringLiteral("gpu-node-%1").arg(index)},
                                         {QStringLiteral("gpus"), QStringLiteral("8 × A100")},
                                         {QStringLiteral("load"), QStringLiteral("87 %")},
                                         {QStringLiteral("user"), QStringLiteral("student42")}},
                                        2}));
    column->addWidget(new ODLogTail(
        {{{QStringLiteral("1"), QStringLiteral("12:00"), QStringLiteral("epoch 3"), ODColor::textData}}, 40}));
    auto* result = new ODCard(16, true);
    result->setContent(body);
    return result;
}

// CPU percentage of one core over `seconds` of the event loop.
double cpuPercentOver(int seconds)
{
    const double before = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    QApplication::exec();
    return 100.0 * (cpuSeconds() - before) / (double(wall.nsecsElapsed()) / 1e9);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    Preferences preferences(scratch.filePath(QStringLiteral("bench.conf")));
    startDesignSystem(preferences);

    ODBackground window(preferences, 1.15);
    auto* page = new QVBoxLayout(&window);
    page->setContentsMargins(24, 24, 24, 24);
    auto* cards = new QWidget;
    auto* grid = new FillGridLayout(ODFillGridLayout{260, 12, {}}, cards);
    for (int i = 0; i < 12; ++i)
        grid->addWidget(card(i));
    page->addWidget(cards);
    window.resize(1180, 780);
    window.show();
    PaintCounter counter;
    window.installEventFilter(&counter);
    QApplication::processEvents();

    const double repaintNs = bench::nanosecondsPerRun([&] { window.repaint(); }, 500'000'000);

    counter.frames = 0;
    const double drifting = cpuPercentOver(10);
    const double fps = counter.frames / 10.0;
    preferences.setReduceMotion(true);
    QApplication::processEvents();
    const double still = cpuPercentOver(10);

    std::printf("backdrop_cpu_pct: %.2f\n", drifting);
    std::printf("backdrop_cpu_pct_reduce_motion: %.2f\n", still);
    std::printf("backdrop_fps: %.1f\n", fps);
    std::printf("window_repaint_ms: %.2f\n", repaintNs / 1e6);
    return 0;
}
