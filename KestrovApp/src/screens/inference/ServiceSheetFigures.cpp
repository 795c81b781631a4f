#include "screens/inference/ServiceSheetFigures.h"

#include "design/tokens/ODColor.h"
#include "screens/inference/InferencePageFigures.h"
#include "screens/inference/ServiceLogLines.h"

#include <QStringList>

namespace kestrov::ServiceSheetFigures {

QString subtitle(const Service& service)
{
    return service.scope == Service::Scope::local ? QStringLiteral("local service")
                                                  : QStringLiteral("quarn · remote service");
}

QList<ODKPITile> statusTiles(const ODServiceRow& row)
{
    const ServiceStatus::State state = row.status.state;
    const QString word = state == ServiceStatus::State::up ? QStringLiteral("UP")
        : state == ServiceStatus::State::down              ? QStringLiteral("DOWN")
                                                           : QStringLiteral("UNKNOWN");
    const QColor color = state == ServiceStatus::State::up ? ODColor::green
        : state == ServiceStatus::State::down              ? ODColor::red
                                                           : ODColor::textDim;
    return {
        {QStringLiteral("Status"), word, std::nullopt, color},
        {QStringLiteral("Port"), InferencePageFigures::portLabel(row.service), std::nullopt, ODColor::textData},
        {QStringLiteral("Probe latency"), row.latencyMs ? QString::number(*row.latencyMs) : QStringLiteral("—"),
         row.latencyMs ? std::optional(QStringLiteral("ms")) : std::nullopt, ODColor::teal},
        {QStringLiteral("Scope"),
         row.service.scope == Service::Scope::local ? QStringLiteral("local") : QStringLiteral("quarn"), std::nullopt,
         ODColor::textData},
    };
}

QList<ODEndpointRow> endpointRows(const Service& service)
{
    QList<ODEndpointRow> rows;
    const Service::Kind& kind = service.kind;
    const auto add = [&rows](const char* label, const QString& value) {
        rows.append({QString::fromLatin1(label), value, ODColor::textData});
    };
    switch (kind.which) {
    case Service::Kind::Case::http:
        add("endpoint", kind.url.toString());
        if (kind.summaryKey)
            add("summary key", *kind.summaryKey);
        break;
    case Service::Kind::Case::sshSystemdUser:
        add("host", kind.host);
        add("unit", QStringLiteral("systemctl --user ") + kind.unit);
        break;
    case Service::Kind::Case::fromStatus:
        add("status field", kind.path);
        add("label", kind.label);
        break;
    case Service::Kind::Case::discovered:
        add("discovered id", kind.snapshotID);
        break;
    }
    if (service.clientURL)
        rows.append({QStringLiteral("open url"), service.clientURL->toString(), ODColor::teal});
    return rows;
}

std::optional<QList<ODKPITile>> healthTiles(qint64 total, qint64 errors, qint64 warns)
{
    if (total < 1)
        return std::nullopt;
    const double errorRate = double(errors) / double(total) * 100;
    const double availability = 100 - errorRate;
    const QColor availabilityColor = availability > 95 ? ODColor::green
        : availability > 80                            ? ODColor::amber
                                                       : ODColor::red;
    return QList<ODKPITile>{
        {QStringLiteral("Availability proxy"), QString::asprintf("%.0f", availability), QStringLiteral("%"),
         availabilityColor, availability},
        {QStringLiteral("Error rate"), QString::asprintf("%.1f", errorRate), QStringLiteral("%"),
         errors < 1 ? ODColor::textData : ODColor::red, errorRate},
        {QStringLiteral("Warn lines"), QString::number(warns), std::nullopt, ODColor::amber, 0},
        {QStringLiteral("Lines sampled"), QString::number(total), std::nullopt, ODColor::textData, 0},
    };
}

QString healthHint()
{
    return QStringLiteral("No log lines sampled yet — availability/error-rate derive once the log pane below loads.");
}

QString healthSentence(qint64 total)
{
    return QStringLiteral("Availability proxy = 100% − error-rate across the last %1 sampled log line(s) — a "
                          "log-derived signal, not a monitored uptime SLA.")
        .arg(total);
}

QString paneHeader(qsizetype fileCount)
{
    return QStringLiteral("LOG TAIL · %1 source%2").arg(fileCount).arg(fileCount == 1 ? "" : "s");
}

QList<ODServiceComponent> components(const Service& service)
{
    QList<ODServiceComponent> rows;
    for (const Service::LogFile& file : service.logFiles) {
        const Service::LogFile::Location& at = file.location;
        rows.append(
            {file.id, file.label,
             at.which == Service::LogFile::Location::Case::local ? at.path : at.host + QStringLiteral(": ") + at.path});
    }
    return rows;
}

ODServiceLogSample sample(QStringView text, const Service& service, const Service::LogFile& file)
{
    const QList<LogLine> kept = ServiceLogLines::lastLines(text, linesPerFile);
    ODServiceLogSample result;
    result.total = kept.size();
    for (const LogLine& line : kept) {
        if (line.level == LogLevel::error)
            ++result.errors;
        else if (line.level == LogLevel::warn)
            ++result.warns;
    }
    result.lines = ServiceLogLines::displayLines(kept, file.id, ServiceLogLines::labelPrefix(service, file));
    return result;
}

ODServiceLogs publish(const QList<ODServiceLogSample>& samples, const QStringList& failures)
{
    ODServiceLogs logs;
    for (const ODServiceLogSample& one : samples) {
        logs.lines += one.lines;
        logs.total += one.total;
        logs.errors += one.errors;
        logs.warns += one.warns;
    }
    if (!logs.lines.isEmpty()) {
        if (!failures.isEmpty())
            logs.note = QStringLiteral("Some sources unavailable: ") + failures.join(QStringLiteral("; "));
    } else {
        logs.note = failures.isEmpty() ? QStringLiteral("No log output yet.") : failures.first();
    }
    return logs;
}

ODServiceLogs withoutLogFiles()
{
    ODServiceLogs logs;
    logs.note = QStringLiteral("No log files configured for this service.");
    return logs;
}

} // namespace kestrov::ServiceSheetFigures
