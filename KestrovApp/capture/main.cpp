// The screen-capture harness: a test utility that takes a picture of every screen and sheet of the program over
// the demo lab, one PNG each, so they can be looked at without a GPU server.
//   kestrov_capture [--out DIR] [--only PATTERN] [--size WxH] [--theme ID] [--list]
// It draws off screen unless QT_QPA_PLATFORM names another platform (xcb under Xvfb for the real window system).

#include "CaptureStage.h"
#include "ScreenCaptures.h"
#include "concurrent/Chain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace kestrov;

namespace {

// How long a picture is given to settle (layouts, deferred deletions, queued updates) before it is taken.
constexpr int settleMs = 150;

struct Run {
    QList<ScreenCapture> captures;
    QDir out;
    std::unique_ptr<CaptureStage> stage;
    int failures = 0;
};

void takeNext(Run& run, qsizetype index)
{
    if (index == run.captures.size()) {
        std::printf("captures written to %s\n", qPrintable(run.out.absolutePath()));
        QCoreApplication::exit(run.failures == 0 ? 0 : 1);
        return;
    }
    const ScreenCapture& capture = run.captures[index];
    run.stage->reset();
    QWidget* window = capture.show(*run.stage);
    window->show();
    QTimer::singleShot(settleMs, [&run, index, window] {
        const QString file = run.out.filePath(run.captures[index].name + QStringLiteral(".png"));
        if (window->grab().save(file, "PNG")) {
            std::printf("%s\n", qPrintable(file));
        } else {
            std::fprintf(stderr, "kestrov_capture: could not write %s\n", qPrintable(file));
            ++run.failures;
        }
        window->hide();
        takeNext(run, index + 1);
    });
}

std::optional<QSize> parseSize(const QString& text)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^(\\d{3,4})x(\\d{3,4})$")).match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return QSize(match.captured(1).toInt(), match.captured(2).toInt());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("OrivDanth"));
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({QStringLiteral("out"), QStringLiteral("Folder the pictures go to."), QStringLiteral("dir"),
                       QStringLiteral("captures")});
    options.addOption({QStringLiteral("only"), QStringLiteral("Takes only the pictures whose name matches."),
                       QStringLiteral("pattern")});
    options.addOption({QStringLiteral("size"), QStringLiteral("Size of the main window."), QStringLiteral("WxH"),
                       QStringLiteral("1180x780")});
    options.addOption({QStringLiteral("theme"), QStringLiteral("Accent theme of the pictures."), QStringLiteral("id")});
    options.addOption({QStringLiteral("list"), QStringLiteral("Lists the pictures' names and exits.")});
    options.process(app);

    Run run;
    const QRegularExpression only(options.value(QStringLiteral("only")));
    if (!only.isValid()) {
        std::fprintf(stderr, "kestrov_capture: --only is not a valid pattern\n");
        return 2;
    }
    for (const ScreenCapture& capture : screenCaptures()) {
        if (only.match(capture.name).hasMatch())
            run.captures.append(capture);
    }
    if (options.isSet(QStringLiteral("list"))) {
        for (const ScreenCapture& capture : run.captures)
            std::printf("%s\n", qPrintable(capture.name));
        return 0;
    }
    const std::optional<QSize> size = parseSize(options.value(QStringLiteral("size")));
    if (!size) {
        std::fprintf(stderr, "kestrov_capture: --size must read like 1180x780\n");
        return 2;
    }
    run.out = QDir(options.value(QStringLiteral("out")));
    if (!run.out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "kestrov_capture: cannot make %s\n", qPrintable(run.out.absolutePath()));
        return 1;
    }

    run.stage = std::make_unique<CaptureStage>(*size, options.value(QStringLiteral("theme")));
    // A future that has already finished runs its continuation at once, inside this call; the pictures wait for
    // the event loop, so the window has taken in the store's last snapshot (queued by the shell) first.
    kestrov::chain(run.stage->warmUp()).then(&app, [&run](bool) {
        QTimer::singleShot(0, [&run] { takeNext(run, 0); });
    });
    return QApplication::exec();
}
