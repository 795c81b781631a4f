#pragma once

#include "design/components/ODKPITile.h"
#include "design/components/ODLogTail.h"
#include "registry/Service.h"
#include "screens/inference/ODServiceRow.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// One row of the endpoint card: an upper-cased label and a value cut in the middle.
struct ODEndpointRow {
    QString label;
    QString value;
    QColor tint;
    bool operator==(const ODEndpointRow&) const = default;
};

// One log source of the components card, keyed by its file's id so that two files sharing a label both show.
struct ODServiceComponent {
    QString id;
    QString name;
    QString detail;
    bool operator==(const ODServiceComponent&) const = default;
};

// What one log file gave the sheet: its newest lines as display lines, newest first, and their counts.
struct ODServiceLogSample {
    QList<ODLogLine> lines;
    qint64 total = 0;
    qint64 errors = 0;
    qint64 warns = 0;
    bool operator==(const ODServiceLogSample&) const = default;
};

// What the sheet publishes once every log file has been tried.
struct ODServiceLogs {
    QList<ODLogLine> lines;
    std::optional<QString> note;
    qint64 total = 0;
    qint64 errors = 0;
    qint64 warns = 0;
    bool operator==(const ODServiceLogs&) const = default;
};

// The service detail sheet's figures, from the page's row of the service and the sheet's reading of its logs.
namespace ServiceSheetFigures {

inline constexpr qsizetype linesPerFile = 80;

// "local service", or "quarn · remote service".
QString subtitle(const Service& service);

QList<ODKPITile> statusTiles(const ODServiceRow& row);

// The kind's rows, then "open url" in teal when the service has an address to open.
QList<ODEndpointRow> endpointRows(const Service& service);

// The health tiles, or none while no line has been sampled (the card shows its hint then).
std::optional<QList<ODKPITile>> healthTiles(qint64 total, qint64 errors, qint64 warns);
QString healthHint();
QString healthSentence(qint64 total);

QString paneHeader(qsizetype fileCount);

QList<ODServiceComponent> components(const Service& service);

// One file's text as the sheet keeps it: the last 80 non-blank lines, their levels counted (a line naming both an
// error and a warning is an error), newest first, with the file's label in front when the service has several.
ODServiceLogSample sample(QStringView text, const Service& service, const Service::LogFile& file);

// Every file's sample (in file order) and the failures' texts ("<label>: <description>") as the sheet shows them.
ODServiceLogs publish(const QList<ODServiceLogSample>& samples, const QStringList& failures);
// What a service without log files shows.
ODServiceLogs withoutLogFiles();

} // namespace ServiceSheetFigures

} // namespace kestrov
