// Prints what rendering one lab mail costs on the main thread, without an AI answer:
//   mail_render_ms: milliseconds for one failed-run mail whose run has 5,000 metrics and 3,000 recorder points, its
//   three charts drawn and encoded, the blocks composed;
//   bare_png_ms: milliseconds to encode three blank 1248 × 408 images as PNG, the floor the charts pay.

#include "BenchTiming.h"
#include "concurrent/ReadyFuture.h"
#include "mail/EmailRenderer.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include <cmath>
#include <cstdio>

using namespace kestrov;
using kestrov::bench::nanosecondsPerRun;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QDateTime start = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
    TrainingRun run;
    run.name = QStringLiteral("ana · train.py");
    run.serverName = QStringLiteral("gpu-lab-a");
    for (qint64 step = 1; step <= 5000; ++step) {
        TrainingMetric metric;
        metric.step = step;
        metric.loss = 2.5 * std::exp(-double(step) / 1500) + 0.05 * std::sin(double(step) / 40);
        run.metrics.append(metric);
    }
    for (int i = 0; i < 3000; ++i) {
        RecorderLogPoint point;
        point.phase = QStringLiteral("snapshot");
        point.t = start.addSecs(i * 2);
        point.vramMB = 40000 + 2000 * std::sin(i / 90.0);
        point.dcgm = DCGMSample{};
        point.dcgm->tflopsAchieved = 400 + 60 * std::sin(i / 70.0);
        run.recorderPoints.append(point);
    }
    LabDanthEvent event;
    event.kind = LabDanthEventKind::anomalyOOM;
    event.serverName = run.serverName;
    event.runName = run.name;
    event.timestamp = start;
    // No kind's template draws all three charts: a failed run's (the loss and VRAM) with TFLOPS added.
    EmailTemplate every = EmailTemplates::templateFor(LabDanthEventKind::runFailed);
    every.showTFLOPSChart = true;
    const EmailRenderer::Ask none = [](const QString&) { return readyFuture(std::optional<QString>()); };

    int charts = 0;
    const double renderNs = nanosecondsPerRun([&] {
        QMap<EmailRenderer::Chart, QString> images;
        for (const EmailRenderer::Chart chart :
             {EmailRenderer::Chart::tflops, EmailRenderer::Chart::loss, EmailRenderer::Chart::vram}) {
            if (const auto png = EmailRenderer::drawChart(chart, EmailRenderer::chartPoints(chart, run)))
                images.insert(chart, QString::fromLatin1(png->toBase64()));
        }
        charts = int(images.size());
        const QString narrative = EmailRenderer::fallbackNarrative(event, run);
        const QString html = EmailRenderer::composeHTML(event, run, every, narrative, images);
        const QString text = EmailRenderer::composeText(event, narrative);
        if (html.isEmpty() || text.isEmpty())
            std::abort();
    });
    // The whole render as the mailer calls it, once, so the benchmark also covers its path; its answer comes through
    // the event loop.
    const QFuture<EmailRenderer::Rendered> rendered = EmailRenderer::render(event, run, none);
    while (!rendered.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (rendered.result().html.isEmpty() || charts != 3)
        return 1;

    const double pngNs = nanosecondsPerRun([] {
        for (int i = 0; i < 3; ++i) {
            QImage blank(1248, 408, QImage::Format_ARGB32_Premultiplied);
            blank.fill(Qt::white);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            blank.save(&buffer, "PNG");
        }
    });
    std::printf("mail_render_ms: %.2f\n", renderNs / 1e6);
    std::printf("bare_png_ms: %.2f\n", pngNs / 1e6);
    return 0;
}
