#include "story/LabStoryChapter.h"

#include "design/paint/ChartImage.h"
#include "design/tokens/SystemPalette.h"
#include "json/ISODate.h"
#include "json/JsonCodec.h"
#include "text/NumberText.h"
#include "text/TextRules.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

namespace kestrov::LabStoryChapter {

namespace {

using namespace Qt::StringLiterals;

QJsonValue optionalNumber(const std::optional<double>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonObject runObject(const TrainingRun& run)
{
    return QJsonObject{
        {u"name"_s, run.name},
        {u"owner"_s, owner(run.name)},
        {u"framework"_s, run.framework},
        {u"gpuUtilization"_s, run.gpuUtilization},
        {u"vramUsedGB"_s, run.vramUsedGB},
        {u"vramTotalGB"_s, run.vramTotalGB},
        {u"powerDrawW"_s, run.powerDrawW},
        {u"throughput"_s, run.throughput},
        {u"currentLoss"_s, optionalNumber(run.currentLoss)},
        {u"dcgmTFLOPsAchieved"_s, optionalNumber(run.dcgmTFLOPsAchieved)},
        {u"dcgmTFLOPsPeak"_s, optionalNumber(run.dcgmTFLOPsPeak)},
    };
}

QJsonValue recorderObject(const AppSnapshot& snapshot, const QString& serverName)
{
    for (const RecorderHealth& recorder : snapshot.recorderHealth) {
        if (recorder.serverName != serverName)
            continue;
        return QJsonObject{
            {u"diskUsageGB"_s, recorder.diskUsageGB},      {u"capGB"_s, recorder.capGB},
            {u"activePids"_s, recorder.activePids.size()}, {u"pySpyAvailable"_s, recorder.pySpyAvailable},
            {u"dcgmAvailable"_s, recorder.dcgmAvailable},
        };
    }
    return QJsonValue(QJsonValue::Null);
}

QString homeAbbreviated(const QString& path)
{
    const QString home = QDir::homePath();
    if (!home.isEmpty() && home != u"/"_s && path.startsWith(home + u'/'))
        return u'~' + path.sliced(home.size());
    return path;
}

} // namespace

std::optional<double> bytesCoveredMB(const LabDanthEvent& event)
{
    const auto found = event.context.constFind(u"bytesCoveredMB"_s);
    if (found == event.context.cend())
        return std::nullopt;
    if (const double* value = found->as<double>())
        return *value;
    return std::nullopt;
}

QString owner(QStringView runName)
{
    for (const QStringView piece : runName.split(u'\u00B7')) {
        const QStringView trimmed = TextRules::trimmedSpacesAndTabs(piece);
        if (!trimmed.isEmpty())
            return trimmed.toString();
    }
    return {};
}

QList<TrainingRun> serverRuns(const AppSnapshot& snapshot, const QString& serverName)
{
    QList<TrainingRun> runs;
    for (const TrainingRun& run : snapshot.runs) {
        if (run.serverName == serverName)
            runs.append(run);
    }
    return runs;
}

QList<AppSnapshot> window(const QList<AppSnapshot>& history)
{
    return history.size() > windowSamples ? history.last(windowSamples) : history;
}

QJsonObject aggregate(const QString& serverName,
                      const AppSnapshot& snapshot,
                      const QList<AppSnapshot>& history,
                      std::optional<double> bytesCoveredMB,
                      const QDateTime& now)
{
    QJsonArray runs;
    for (const TrainingRun& run : serverRuns(snapshot, serverName))
        runs.append(runObject(run));
    QJsonArray alerts;
    for (const KestrovAlert& alert : snapshot.alerts) {
        if (alerts.size() == aggregateAlerts)
            break;
        if (alert.serverName == serverName)
            alerts.append(QJsonObject{{u"title"_s, alert.title}, {u"severity"_s, rawValue(alert.severity)}});
    }
    const QDateTime windowStart
        = history.isEmpty() ? now : history.at(std::max<qsizetype>(history.size() - windowSamples, 0)).timestamp;
    return QJsonObject{
        {u"serverName"_s, serverName},
        {u"bytesCoveredMB"_s, optionalNumber(bytesCoveredMB)},
        {u"windowStartedAt"_s, isoDateText(windowStart)},
        {u"windowEndedAt"_s, isoDateText(snapshot.timestamp)},
        {u"activeRunCount"_s, runs.size()},
        {u"runs"_s, runs},
        {u"alerts"_s, alerts},
        {u"recorder"_s, recorderObject(snapshot, serverName)},
    };
}

QByteArray aggregateJson(const QJsonObject& aggregate)
{
    // QJsonObject keeps its keys sorted, and its writer puts null where a number is not finite.
    return QJsonDocument(aggregate).toJson(QJsonDocument::Compact);
}

const QString& promptPreamble()
{
    static const QString text = QStringLiteral(
        "You are summarizing the last window of telemetry from a GPU server in a research lab. Write a "
        "five-paragraph narrative for the lab admin to read later \u2014 call it a \"Lab Story\" entry, not an "
        "alert.\n"
        "\n"
        "Structure:\n"
        "1. Overall posture in this window (busy? idle? mixed? compute or memory bound?).\n"
        "2. The most interesting single run (name + what made it interesting).\n"
        "3. Anomalies that fired in this window and whether they resolved themselves.\n"
        "4. Compute efficiency vs peak (use DCGM achieved/peak TFLOPS where present).\n"
        "5. What to watch next: one specific thing the admin should glance at on next login.\n"
        "\n"
        "Hard rules:\n"
        "- Do not invent metrics that are not in the JSON.\n"
        "- Plain prose, no bullet lists, no headers, no links.\n"
        "- 350-500 words total.\n"
        "- Be calm and factual.\n"
        "\n"
        "Aggregate JSON for the window:\n"
        "\n");
    return text;
}

QString prompt(const QByteArray& aggregateJson)
{
    return promptPreamble() + QString::fromUtf8(aggregateJson);
}

QString fallbackNarrative(const QJsonObject& aggregate, const QString& chapterFile)
{
    const QJsonValue server = aggregate.value(u"serverName"_s);
    const qsizetype runs = aggregate.value(u"runs"_s).toArray().size();
    return u"Telemetry snapshot for "_s + (server.isString() ? server.toString() : u"unknown"_s) + u". "_s
        + QString::number(runs) + (runs == 1 ? u" run"_s : u" runs"_s)
        + u" active in this window. This entry was generated without claude/gemini augmentation; install one of "
          u"those CLIs on your PATH to get a real narrative here. The raw aggregate is preserved in the lab-story "
          u"JSONL file at "_s
        + homeAbbreviated(chapterFile) + u'.';
}

QString title(const QString& serverName, std::optional<double> bytesCoveredMB)
{
    if (!bytesCoveredMB)
        return u"Lab snapshot \u00B7 "_s + serverName;
    return u"Lab snapshot \u00B7 "_s + fixedDecimalText(*bytesCoveredMB, 0) + u" MB \u00B7 "_s + serverName;
}

QList<QPointF> windowPoints(const QList<AppSnapshot>& window, const QString& serverName)
{
    QList<QPointF> points;
    for (const AppSnapshot& sample : window) {
        bool present = false;
        double tflops = 0;
        for (const TrainingRun& run : sample.runs) {
            if (run.serverName != serverName)
                continue;
            present = true;
            tflops += run.dcgmTFLOPsAchieved.value_or(0.0);
        }
        if (present)
            points.append(QPointF(static_cast<double>(sample.timestamp.toMSecsSinceEpoch()) / 1000.0, tflops));
    }
    return points;
}

std::optional<QByteArray> windowChartPNG(const QList<AppSnapshot>& window, const QString& serverName)
{
    ChartImageStyle style;
    style.size = QSizeF(600, 200);
    style.line = SystemPalette::green;
    style.areaTopOpacity = 0.5;
    style.areaBottomOpacity = 0.05;
    style.timeAxis = true;
    return ChartImage::png(windowPoints(window, serverName), style);
}

} // namespace kestrov::LabStoryChapter
