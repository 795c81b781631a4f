#include "screens/runs/ODRunStats.h"

#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"
#include "text/NumberText.h"

namespace kestrov::ODRunStats {

QString lossText(std::optional<double> loss)
{
    return loss ? fixedDecimalText(*loss, 4) : ODFmt::dash.toString();
}

QString vramText(const TrainingRun& run)
{
    return fixedDecimalText(run.vramUsedGB, 1) + QStringLiteral(" / ") + fixedDecimalText(run.vramTotalGB, 1)
        + QStringLiteral(" G");
}

QString wholeText(double value)
{
    return fixedDecimalText(value, 0);
}

ODRunStatCell loss(const TrainingRun& run)
{
    return {QStringLiteral("LOSS"), lossText(run.currentLoss), ODColor::cyan};
}

ODRunStatCell samplesPerSecond(const TrainingRun& run)
{
    return {QStringLiteral("SAMPLES/S"), wholeText(run.throughput), ODColor::teal};
}

ODRunStatCell tflops(const TrainingRun& run)
{
    return {QStringLiteral("TFLOPS"), wholeText(run.flopsTFLOPs), ODColor::purple};
}

ODRunStatCell gpu(const TrainingRun& run, const QString& label)
{
    return {label, ODFmt::percent(run.gpuUtilization) + u'%', ODColor::amber};
}

ODRunStatCell vram(const TrainingRun& run)
{
    return {QStringLiteral("VRAM"), vramText(run), ODColor::pink};
}

ODRunStatCell power(const TrainingRun& run)
{
    return {QStringLiteral("POWER"), wholeText(run.powerDrawW) + u'W', ODColor::orange};
}

ODRunStatCell eta(const TrainingRun& run)
{
    return {QStringLiteral("ETA"), ODFmt::eta(run.etaSeconds), ODColor::textData};
}

ODRunStatCell uptime(const TrainingRun& run, const QDateTime& now)
{
    return {QStringLiteral("UPTIME"), ODFmt::uptime(double(run.startedAt.msecsTo(now)) / 1000.0), ODColor::textData};
}

QList<ODRunStatCell> training(const TrainingRun& run)
{
    return {loss(run), samplesPerSecond(run), tflops(run), gpu(run, QStringLiteral("GPU UTIL")), vram(run), eta(run)};
}

QList<ODRunStatCell> workload(const TrainingRun& run, const QDateTime& now)
{
    return {gpu(run, QStringLiteral("GPU UTIL")), vram(run), power(run), tflops(run), uptime(run, now)};
}

} // namespace kestrov::ODRunStats
