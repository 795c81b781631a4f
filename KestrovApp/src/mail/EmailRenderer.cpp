#include "mail/EmailRenderer.h"

#include "ai/AIInvoker.h"
#include "concurrent/Chain.h"
#include "design/paint/ChartImage.h"
#include "json/ISODate.h"
#include "mail/NarrativeSanitizer.h"
#include "model/LossPointStep.h"
#include "text/CheckedNumber.h"
#include "text/NumberText.h"
#include "text/TextRules.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kestrov::EmailRenderer {

namespace {

using namespace Qt::StringLiterals;

constexpr qsizetype hyperparametersShown = 8;
constexpr qsizetype stackFramesShown = 5;
constexpr qsizetype logTailCharacters = 2500;

const QString captionStyle
    = u"font-size: 11px; color: #57606a; text-transform: uppercase; letter-spacing: 0.8px; margin-bottom: 6px;"_s;
const QString whiteSection = u"padding: 10px 22px; background: #ffffff;"_s;
const QString tableStyle = u"border-collapse: collapse; width: 100%; font-size: 13px;"_s;
const QString preStyle = u"background: #f6f8fa; padding: 10px 12px; border-radius: 4px; font-size: "_s;

QString div(const QString& style, const QString& inside)
{
    return u"<div style=\""_s + style + u"\">"_s + inside + u"</div>"_s;
}

// An element whose content stands on its own lines, two blanks further in.
QString section(const QString& style, const QString& content)
{
    return u"<div style=\""_s + style + u"\">\n  "_s + content + u"\n</div>"_s;
}

// A figure cut toward zero, or "—" when it has none.
QString whole(double value)
{
    return wholeNumberText(value);
}

// Rounded half away from zero; none when the figure has no whole value.
std::optional<qint64> rounded(double value)
{
    return checkedInt64(std::round(value));
}

QString decimals(const std::optional<double>& value, int places)
{
    return value && std::isfinite(*value) ? fixedDecimalText(*value, places) : u"\u2014"_s;
}

QString row(const QString& label, const QString& value)
{
    return u"<tr><td style=\"padding: 4px 8px; background: #f6f8fa; color: #57606a; width: 36%;\">"_s + label
        + u"</td><td style=\"padding: 4px 8px;\">"_s + value + u"</td></tr>"_s;
}

QString table(const QStringList& rows, const QString& separator)
{
    return u"<table style=\""_s + tableStyle + u"\">\n    "_s + rows.join(separator) + u"\n  </table>"_s;
}

QString header(const LabDanthEvent& event)
{
    static const QMap<LabDanthSeverity, QString> icons{{LabDanthSeverity::info, u"\u25B6"_s},
                                                       {LabDanthSeverity::warning, u"\u26A0\uFE0E"_s},
                                                       {LabDanthSeverity::critical, u"\u25A0"_s}};
    const auto line = [](const QString& style, const QString& text) {
        return u"  <div style=\""_s + style + u"\">\n    "_s + text + u"\n  </div>"_s;
    };
    return u"<div style=\"border-left: 4px solid "_s + hex(event.severity)
        + u"; padding: 18px 22px; background: #ffffff;\">\n"_s
        + line(u"font-size: 10px; letter-spacing: 1.4px; color: #57606a; text-transform: uppercase; font-weight: 600;"_s,
               u"LAB&nbsp;DANTH &nbsp;\u00B7&nbsp; "_s + escaped(event.serverName) + u" &nbsp;\u00B7&nbsp; "_s
                   + (event.owner ? escaped(*event.owner) : u"\u2014"_s))
        + u'\n' + line(u"margin-top: 4px; font-size: 11px; color: #8c959f;"_s, isoDateText(event.timestamp)) + u'\n'
        + line(u"margin-top: 14px; font-size: 20px; font-weight: 700; color: #1f2328;"_s,
               icons.value(event.severity) + u' ' + escaped(title(event.kind)) + u" \u00B7 "_s
                   + escaped(event.runName.value_or(event.serverName)))
        + u'\n' + line(u"margin-top: 6px; font-size: 13px; color: #57606a;"_s, escaped(event.summary)) + u"\n</div>"_s;
}

QString imageBlock(const QString& caption, const QString& base64)
{
    return u"<div style=\""_s + whiteSection + u"\">\n  "_s + div(captionStyle, escaped(caption)) + u"\n  <img alt=\""_s
        + escaped(caption)
        + u"\" style=\"width: 100%; max-width: 600px; border-radius: 4px;\" src=\"data:image/png;base64,"_s + base64
        + u"\"/>\n</div>"_s;
}

QString telemetryTable(const TrainingRun& run)
{
    const QStringList rows{
        row(u"Run"_s, escaped(run.name)),
        row(u"Server"_s, escaped(run.serverName) + u" \u00B7 "_s + escaped(run.framework)),
        row(u"GPU / Power"_s, whole(run.gpuUtilization) + u"% \u00B7 "_s + whole(run.powerDrawW) + u" W"_s),
        row(u"VRAM"_s, whole(run.vramUsedGB) + u" / "_s + whole(run.vramTotalGB) + u" GB"_s),
        row(u"Throughput / Loss"_s, whole(run.throughput) + u" \u00B7 "_s + decimals(run.currentLoss, 4)),
        row(u"TFLOPS"_s, decimals(run.dcgmTFLOPsAchieved, 0) + u" / "_s + decimals(run.dcgmTFLOPsPeak, 0)),
    };
    return u"<div style=\""_s + whiteSection + u"\">\n  "_s + table(rows, u"\n    "_s) + u"\n</div>"_s;
}

QString hyperparametersTable(const TrainingRun& run)
{
    // QMap keeps its names in ascending order.
    QStringList rows;
    for (auto it = run.hyperparameters.cbegin(); it != run.hyperparameters.cend() && rows.size() < hyperparametersShown;
         ++it)
        rows << row(escaped(it.key()), escaped(it.value()));
    return u"<div style=\"padding: 4px 22px 10px 22px; background: #ffffff;\">\n  "_s
        + div(captionStyle, u"Hyperparameters"_s) + u"\n  "_s + table(rows, u"\n"_s) + u"\n</div>"_s;
}

QString bar(const QString& label, std::optional<qint64> percent, const QString& colour)
{
    const qint64 value = percent.value_or(0);
    return u"<div style=\"display: flex; align-items: center; font-size: 12px; color: #57606a; margin: 3px 0;\">\n"_s
           u"  <div style=\"width: 50px;\">"_s
        + escaped(label)
        + u"</div>\n  <div style=\"flex: 1; height: 10px; background: #eaeef2; border-radius: 3px; overflow: hidden;\">"_s
          u"<div style=\"width: "_s
        + QString::number(std::clamp<qint64>(value, 0, 100)) + u"%; height: 100%; background: "_s + colour
        + u";\"></div></div>\n  <div style=\"width: 40px; text-align: right;\">"_s
        + (percent ? QString::number(*percent) : u"\u2014"_s) + u"%</div>\n</div>"_s;
}

QString rooflineBlock(const TrainingRun& run, double achieved, double peak)
{
    const std::optional<qint64> share = rounded(achieved * 100 / peak);
    const auto activity = [](const std::optional<double>& value) { return rounded(value.value_or(0.0) * 100); };
    const QStringList bars{bar(u"tensor"_s, activity(run.dcgmTensorActive), u"#1f883d"_s),
                           bar(u"fp32"_s, activity(run.dcgmFP32Active), u"#bf8700"_s),
                           bar(u"dram"_s, activity(run.dcgmDRAMActive), u"#0969da"_s)};
    return u"<div style=\""_s + whiteSection + u"\">\n  "_s
        + div(u"font-size: 11px; color: #57606a; text-transform: uppercase; letter-spacing: 0.8px; margin-bottom: 8px;"_s,
              u"Compute roofline \u00B7 "_s + (share ? QString::number(*share) : u"\u2014"_s) + u"% of peak"_s)
        + u"\n  "_s + bars.join(u"\n  "_s) + u"\n</div>"_s;
}

QString stackBlock(const StackFrame& stack)
{
    QStringList lines{escaped(stack.thread)};
    for (const QString& frame : stack.frames.first(std::min(stack.frames.size(), stackFramesShown)))
        lines << escaped(frame);
    return u"<div style=\""_s + whiteSection + u"\">\n  "_s + div(captionStyle, u"Stack (py-spy)"_s)
        + u"\n  <pre style=\""_s + preStyle + u"12px; margin: 0; overflow-x: auto;\">"_s + lines.join(u"\n  "_s)
        + u"</pre>\n</div>"_s;
}

QString logTailBlock(QStringView tail)
{
    return u"<div style=\""_s + whiteSection + u"\">\n  "_s + div(captionStyle, u"Log tail"_s) + u"\n  <pre style=\""_s
        + preStyle + u"11px; margin: 0; overflow-x: auto; max-height: 320px;\">"_s + escaped(tail)
        + u"</pre>\n</div>"_s;
}

QString finalStatsBlock(const TrainingRun& run)
{
    const QStringList rows{row(u"Final loss"_s, decimals(run.currentLoss, 4)),
                           row(u"Sustained TFLOPS"_s, decimals(run.dcgmTFLOPsAchieved, 0)),
                           row(u"Peak VRAM"_s, whole(run.vramUsedGB) + u" GB"_s)};
    return u"<div style=\""_s + whiteSection + u"\">\n  "_s + div(captionStyle, u"Final stats"_s) + u"\n  "_s
        + table(rows, u"\n    "_s) + u"\n</div>"_s;
}

QStringView logTail(const TrainingRun& run)
{
    return QStringView(run.logTail).sliced(TextRules::lastCharactersStart(run.logTail, logTailCharacters));
}

QJsonValue optionalNumber(const std::optional<double>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue optionalText(const std::optional<QString>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonObject eventJson(const LabDanthEvent& event, const std::optional<TrainingRun>& run)
{
    QJsonObject context;
    for (auto it = event.context.cbegin(); it != event.context.cend(); ++it)
        context.insert(it.key(), it.value().toJson());
    QJsonObject object{
        {u"kind"_s, rawValue(event.kind)},
        {u"severity"_s, rawValue(event.severity)},
        {u"serverName"_s, event.serverName},
        {u"runName"_s, optionalText(event.runName)},
        {u"owner"_s, optionalText(event.owner)},
        {u"title"_s, event.title},
        {u"summary"_s, event.summary},
        {u"timestamp"_s, isoDateText(event.timestamp)},
        {u"context"_s, context},
    };
    if (run) {
        QJsonObject hyperparameters;
        for (auto it = run->hyperparameters.cbegin(); it != run->hyperparameters.cend(); ++it)
            hyperparameters.insert(it.key(), it.value());
        QJsonValue stack(QJsonValue::Null);
        if (run->lastStackSample)
            stack = QJsonObject{{u"thread"_s, run->lastStackSample->thread},
                                {u"frames"_s, QJsonArray::fromStringList(run->lastStackSample->frames)}};
        object.insert(u"run"_s,
                      QJsonObject{{u"currentLoss"_s, optionalNumber(run->currentLoss)},
                                  {u"throughput"_s, run->throughput},
                                  {u"gpuUtilization"_s, run->gpuUtilization},
                                  {u"vramUsedGB"_s, run->vramUsedGB},
                                  {u"vramTotalGB"_s, run->vramTotalGB},
                                  {u"powerDrawW"_s, run->powerDrawW},
                                  {u"dcgmTFLOPsAchieved"_s, optionalNumber(run->dcgmTFLOPsAchieved)},
                                  {u"dcgmTFLOPsPeak"_s, optionalNumber(run->dcgmTFLOPsPeak)},
                                  {u"hyperparameters"_s, hyperparameters},
                                  {u"lastStack"_s, stack}});
    }
    return object;
}

} // namespace

QList<QPointF> chartPoints(Chart chart, const TrainingRun& run)
{
    QList<QPointF> points;
    const auto seconds = [](const QDateTime& t) { return static_cast<double>(t.toMSecsSinceEpoch()) / 1000.0; };
    if (chart == Chart::loss) {
        for (const TrainingMetric& metric : run.metrics) {
            if (metric.loss > 0)
                points.append(QPointF(
                    static_cast<double>(LossPointStep::isPrinted(metric) ? metric.step : LossPointStep::number(metric)),
                    metric.loss));
        }
        return points;
    }
    for (const RecorderLogPoint& point : run.recorderPoints) {
        if (point.phase != u"snapshot"_s)
            continue;
        if (chart == Chart::tflops && point.dcgm && point.dcgm->tflopsAchieved)
            points.append(QPointF(seconds(point.t), *point.dcgm->tflopsAchieved));
        if (chart == Chart::vram && point.vramMB)
            points.append(QPointF(seconds(point.t), *point.vramMB / 1024.0));
    }
    return points;
}

qsizetype fewestPoints(Chart chart)
{
    return chart == Chart::tflops ? 1 : 2;
}

std::optional<QByteArray> drawChart(Chart chart, const QList<QPointF>& points)
{
    ChartImageStyle style;
    style.size = QSizeF(600, 180);
    style.timeAxis = chart != Chart::loss;
    style.line = chart == Chart::tflops ? QColor(52, 199, 89)
        : chart == Chart::loss          ? QColor(255, 149, 0)
                                        : QColor(175, 82, 222);
    // One point is still a chart: a level line across its moment.
    QList<QPointF> drawn = points;
    if (drawn.size() == 1)
        drawn.append(drawn.first());
    return ChartImage::png(drawn, style);
}

QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            out += u"&amp;"_s;
        else if (c == u'<')
            out += u"&lt;"_s;
        else if (c == u'>')
            out += u"&gt;"_s;
        else
            out += c;
    }
    return out;
}

QString prompt(const LabDanthEvent& event, const std::optional<TrainingRun>& run)
{
    return u"You are writing the narrative paragraph for a LAB DANTH alert email. The visual chrome (header, charts, "
           u"tables, severity band) is already rendered around what you write \u2014 so produce ONLY the body "
           u"paragraph(s) as an HTML fragment. No <html>, <head>, or wrapping <div>. Inline CSS only if you need it. "
           u"Aim for 60-140 words total.\n\nSpecific guidance for this event kind: "_s
        + EmailTemplates::templateFor(event.kind).aiPromptHint
        + u"\n\nHard rules:\n- Do not invent metrics that are not in the event JSON.\n- Do not include links, "
          u"footers, or sign-offs.\n- Be calm and factual; opinionated only if telemetry warrants it.\n\nEvent "
          u"JSON:\n\n"_s
        + QString::fromUtf8(QJsonDocument(eventJson(event, run)).toJson(QJsonDocument::Compact));
}

QString fallbackNarrative(const LabDanthEvent& event, const std::optional<TrainingRun>& run)
{
    QString text = u"<p>"_s + escaped(event.summary) + u"</p>"_s;
    if (run)
        text += u"<p style=\"color:#57606a;font-size:12px;\">No AI narrative available (claude/gemini not on PATH). "
                u"Telemetry: GPU "_s
            + whole(run->gpuUtilization) + u"%, VRAM "_s + whole(run->vramUsedGB) + u'/' + whole(run->vramTotalGB)
            + u" GB, throughput "_s + whole(run->throughput) + u".</p>"_s;
    return text;
}

QString composeHTML(const LabDanthEvent& event,
                    const std::optional<TrainingRun>& run,
                    const EmailTemplate& mailTemplate,
                    const QString& narrative,
                    const QMap<Chart, QString>& charts)
{
    QStringList blocks{header(event)};
    const std::pair<Chart, QString> captions[]
        = {{Chart::tflops, u"Achieved TFLOPS"_s}, {Chart::loss, u"Loss"_s}, {Chart::vram, u"VRAM (GB)"_s}};
    for (const auto& [chart, caption] : captions) {
        if (charts.contains(chart))
            blocks << imageBlock(caption, charts.value(chart));
    }
    blocks << section(u"padding: 14px 22px; background: #ffffff; font-size: 14px; line-height: 1.55; color: #1f2328;"_s,
                      NarrativeSanitizer::sanitized(narrative));
    if (run) {
        blocks << telemetryTable(*run);
        if (mailTemplate.showHyperparams && !run->hyperparameters.isEmpty())
            blocks << hyperparametersTable(*run);
        if (mailTemplate.showRoofline && run->dcgmTFLOPsAchieved && run->dcgmTFLOPsPeak && *run->dcgmTFLOPsPeak > 0)
            blocks << rooflineBlock(*run, *run->dcgmTFLOPsAchieved, *run->dcgmTFLOPsPeak);
        if (mailTemplate.showStack && run->lastStackSample)
            blocks << stackBlock(*run->lastStackSample);
        if (mailTemplate.showLogTail && !logTail(*run).isEmpty())
            blocks << logTailBlock(logTail(*run));
        if (mailTemplate.showFinalStats)
            blocks << finalStatsBlock(*run);
    }
    if (mailTemplate.showWatchingNote)
        blocks << section(u"padding: 12px 22px; background: #f6f8fa; color: #57606a; font-size: 12px;"_s,
                          u"<em>What we\u2019re watching:</em> the recorder will keep streaming snapshots; you\u2019ll "
                          u"get a follow-up if anything anomalous fires."_s);
    blocks << section(
        u"padding: 14px 22px; border-top: 1px solid #d0d7de; font-size: 11px; color: #8c959f; background: #ffffff;"_s,
        u"ORIV Danth \u00B7 "_s + escaped(event.serverName) + u" \u00B7 sent by your lab telemetry agent"_s);
    return u"<div style=\"font-family: -apple-system, BlinkMacSystemFont, 'Segoe UI', sans-serif; max-width: 680px; "
           u"margin: 0 auto; background: #f6f8fa; border-radius: 8px; overflow: hidden; border: 1px solid #d0d7de;\">"
           u"\n  "_s
        + blocks.join(u'\n') + u"\n</div>"_s;
}

QString composeText(const LabDanthEvent& event, const QString& narrative)
{
    static const QRegularExpression tags(u"<[^>]+>"_s);
    QString plain = narrative;
    plain.remove(tags).replace(u"&nbsp;"_s, u" "_s);
    return title(event.kind).toUpper() + u" \u2014 "_s + event.runName.value_or(event.serverName) + u'\n'
        + isoDateText(event.timestamp) + u"\n\n"_s + event.summary + u"\n\n"_s + plain;
}

QFuture<Rendered>
render(const LabDanthEvent& event, const std::optional<TrainingRun>& run, const Ask& ask, const DrawChart& draw)
{
    const EmailTemplate mailTemplate = EmailTemplates::templateFor(event.kind);
    const QString subject = mailTemplate.subjectPrefix + event.runName.value_or(event.serverName);
    QMap<Chart, QString> charts;
    if (run) {
        const std::pair<Chart, bool> wanted[]
            = {{Chart::tflops, mailTemplate.showTFLOPSChart && !run->recorderPoints.isEmpty()},
               {Chart::loss, mailTemplate.showLossChart && !run->metrics.isEmpty()},
               {Chart::vram, mailTemplate.showVRAMChart && !run->recorderPoints.isEmpty()}};
        for (const auto& [chart, shown] : wanted) {
            if (!shown)
                continue;
            const QList<QPointF> points = chartPoints(chart, *run);
            if (points.size() < fewestPoints(chart))
                continue;
            if (const std::optional<QByteArray> png = draw ? draw(chart, points) : drawChart(chart, points))
                charts.insert(chart, QString::fromLatin1(png->toBase64()));
        }
    }
    QFuture<std::optional<QString>> answer = ask ? ask(prompt(event, run)) : AIInvoker::invoke(prompt(event, run));
    return chain(answer)
        .then(QCoreApplication::instance(),
              [event, run, mailTemplate, subject, charts](const std::optional<QString>& text) {
                  const QString narrative = text ? *text : fallbackNarrative(event, run);
                  return Rendered{subject, composeHTML(event, run, mailTemplate, narrative, charts),
                                  composeText(event, narrative)};
              })
        .onCanceled(QCoreApplication::instance(), [event, run, mailTemplate, subject, charts] {
            const QString narrative = fallbackNarrative(event, run);
            return Rendered{subject, composeHTML(event, run, mailTemplate, narrative, charts),
                            composeText(event, narrative)};
        });
}

} // namespace kestrov::EmailRenderer
