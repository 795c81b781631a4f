#include "screens/hardware/SensorsRowFigures.h"

#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"
#include "screens/hardware/HardwareFigures.h"
#include "text/NumberText.h"

#include <algorithm>
#include <cmath>

namespace kestrov::SensorsRowFigures {

namespace {

// The largest rate, or 1 when none is above 1, so idle devices are not blown up to full bars.
double scale(const QList<SystemSensors>& sensors, double DiskIORate::*rate)
{
    double largest = 0;
    for (const SystemSensors& record : sensors) {
        for (const DiskIORate& disk : record.diskIO)
            largest = std::max(largest, disk.*rate);
    }
    return largest > 1.0 ? largest : 1.0;
}

double share(double value, double scale)
{
    const double fraction = value / scale;
    return std::isnan(fraction) ? 0 : fraction;
}

ODThermalLine thermalLine(const CPUTemperature& reading)
{
    return {reading.label, reading.celsius, fixedDecimalText(reading.celsius, 0) + QStringLiteral("°C"),
            HardwareFigures::temperatureTint(reading.celsius), thermalFraction(reading.celsius)};
}

} // namespace

QString diskRateText(double kbps)
{
    if (kbps >= 1024)
        return fixedDecimalText(kbps / 1024, 1) + QStringLiteral(" MB/s");
    return fixedDecimalText(kbps, 0) + QStringLiteral(" KB/s");
}

double thermalFraction(double celsius)
{
    return std::isnan(celsius) ? 0 : std::clamp(celsius / 100, 0.0, 1.0);
}

QColor loadColor(qsizetype position)
{
    return position == 0 ? ODColor::teal : ODColor::textTertiary;
}

ODSensorsRowModel model(const QList<SystemSensors>& sensors)
{
    ODSensorsRowModel model;
    model.empty = sensors.isEmpty();
    // Server names label the thermals and the disks whenever several records arrive, whatever they hold.
    const bool multiServer = sensors.size() >= 2;
    model.readScale = scale(sensors, &DiskIORate::readKBps);
    model.writeScale = scale(sensors, &DiskIORate::writeKBps);
    for (const SystemSensors& record : sensors) {
        if (!record.cpuTemperatures.isEmpty()) {
            ODThermalBlock block{record.serverName, {}, {}};
            if (multiServer)
                block.serverLabel = record.serverName.toUpper();
            for (const CPUTemperature& reading : record.cpuTemperatures)
                block.lines.append(thermalLine(reading));
            model.thermals.append(block);
        }
        for (const DiskIORate& disk : record.diskIO) {
            const QString name = multiServer ? record.serverName + u'/' + disk.device : disk.device;
            model.disks.append({name,
                                QStringLiteral("r ") + diskRateText(disk.readKBps) + QStringLiteral(" · w ")
                                    + diskRateText(disk.writeKBps),
                                share(disk.readKBps, model.readScale), share(disk.writeKBps, model.writeScale)});
        }
        if (!record.loadAverage.isEmpty()) {
            ODLoadBlock block{record.serverName, {}};
            for (const double load : record.loadAverage.first(std::min<qsizetype>(record.loadAverage.size(), 3)))
                block.figures.append(fixedDecimalText(load, 1));
            model.loads.append(block);
            if (!model.newestLoadCapture || record.capturedAt > *model.newestLoadCapture)
                model.newestLoadCapture = record.capturedAt;
        }
    }
    // The large figures follow the records that carry loads, not all records.
    model.singleLoad = model.loads.size() == 1;
    return model;
}

QString capturedText(const QDateTime& capturedAt, const QDateTime& now)
{
    return QStringLiteral("captured ") + ODFmt::ago(capturedAt, now);
}

ODSensorsEmptyText emptyText()
{
    return {QStringLiteral("No sensor telemetry reported"),
            QStringLiteral("CPU thermals, disk I/O, and load average will appear once the agent reports system "
                           "sensors.")};
}

} // namespace kestrov::SensorsRowFigures
