#pragma once

#include "model/SystemSensors.h"

#include <QColor>
#include <QDateTime>
#include <QList>

#include <array>
#include <optional>

namespace kestrov {

// One CPU thermal reading as its line shows it.
struct ODThermalLine {
    QString label;
    double celsius = 0;
    QString valueText; // "64°C"
    QColor tint;
    double fraction = 0; // of the bar, 0...1
    bool operator==(const ODThermalLine&) const = default;
};

// One server's thermal readings, named above them when the row shows several servers.
struct ODThermalBlock {
    QString serverName;
    std::optional<QString> serverLabel; // upper-cased
    QList<ODThermalLine> lines;
    bool operator==(const ODThermalBlock&) const = default;
};

// One disk device: its name, its rates and its shares of the row's shared read and write scales.
struct ODDiskLine {
    QString name; // "sda", or "node1/sda" when several servers show
    QString ratesText; // "r 512 KB/s · w 1.5 MB/s"
    double readFraction = 0;
    double writeFraction = 0;
    bool operator==(const ODDiskLine&) const = default;
};

// One server's load averages: its name (shown when several servers report loads) and up to three figures.
struct ODLoadBlock {
    QString serverName;
    QList<QString> figures; // "%.1f", at most three
    bool operator==(const ODLoadBlock&) const = default;
};

// Everything the sensors row shows, derived from the snapshot's sensor records.
struct ODSensorsRowModel {
    bool empty = true; // no sensor record at all
    QList<ODThermalBlock> thermals;
    QList<ODDiskLine> disks;
    double readScale = 1;
    double writeScale = 1;
    QList<ODLoadBlock> loads;
    // One server's figures shown large; else one line per server.
    bool singleLoad = false;
    std::optional<QDateTime> newestLoadCapture;
    bool operator==(const ODSensorsRowModel&) const = default;
};

// What the row says when no server's sensors reach it.
struct ODSensorsEmptyText {
    QString title;
    QString hint;
    bool operator==(const ODSensorsEmptyText&) const = default;
};

namespace SensorsRowFigures {

inline const std::array<QString, 3> loadLabels{QStringLiteral("1 MIN"), QStringLiteral("5 MIN"),
                                               QStringLiteral("15 MIN")};

// "512 KB/s" below 1024 KB/s, else "1.5 MB/s".
QString diskRateText(double kbps);
// The reading over 100, limited to 0...1.
double thermalFraction(double celsius);
// The 1-minute figure in the accent colour, the others in secondary text, whatever the value.
QColor loadColor(qsizetype position);

ODSensorsRowModel model(const QList<SystemSensors>& sensors);
// The empty card's words: the agent has reported nothing (every view, the user's too, keeps the sensors).
ODSensorsEmptyText emptyText();
// "captured 5s ago", the load card's footer: the age of the newest load reading at `now`.
QString capturedText(const QDateTime& capturedAt, const QDateTime& now);

} // namespace SensorsRowFigures

} // namespace kestrov
