#include "parsers/DiskIOParser.h"

#include "text/TextRules.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace kestrov::DiskIOParser {

namespace {

struct Sectors {
    double read = 0;
    double written = 0;
};

// Devices in the order they first appear, so that equal totals keep a stable order.
struct Sample {
    QHash<QString, Sectors> byDevice;
    QStringList order;

    void store(const QString& device, Sectors sectors)
    {
        if (!byDevice.contains(device))
            order.append(device);
        byDevice.insert(device, sectors);
    }
};

// A rate below 0 (a counter reset) or one that is not a finite number means no traffic measured.
double rate(double delta, double sectorSizeBytes, double interval)
{
    const double kiBps = delta * (sectorSizeBytes / 1024) / interval;
    return std::isfinite(kiBps) && kiBps > 0 ? kiBps : 0;
}

} // namespace

QList<DiskIORate> parse(QStringView text, double sectorSizeBytes, double intervalSeconds)
{
    const double interval = std::max(intervalSeconds, 0.001);
    enum class Section { none, first, second, ended } section = Section::none;
    Sample first;
    Sample second;

    for (QStringView rawLine : TextRules::lines(text)) {
        const QStringView line = TextRules::trimmed(rawLine);
        if (line == u"---DPRE---") {
            section = Section::first;
            continue;
        }
        if (line == u"---DMID---") {
            section = Section::second;
            continue;
        }
        if (line == u"---DEND---") {
            section = Section::ended;
            continue;
        }
        if (section != Section::first && section != Section::second)
            continue;
        const QList<QStringView> fields = TextRules::splitRuns(line, [](QChar c) { return c.isSpace(); });
        if (fields.size() < 11)
            continue;
        const std::optional<double> read = TextRules::readDouble(fields[5]);
        const std::optional<double> written = TextRules::readDouble(fields[9]);
        if (!read || !written)
            continue;
        const QStringView device = fields[2];
        if (device.startsWith(u"loop") || device.startsWith(u"ram"))
            continue;
        (section == Section::first ? first : second).store(device.toString(), {*read, *written});
    }

    QList<DiskIORate> rates;
    for (const QString& device : second.order) {
        const auto before = first.byDevice.constFind(device);
        if (before == first.byDevice.cend())
            continue;
        const Sectors after = second.byDevice.value(device);
        const double readKBps = rate(after.read - before->read, sectorSizeBytes, interval);
        const double writeKBps = rate(after.written - before->written, sectorSizeBytes, interval);
        if (readKBps == 0 && writeKBps == 0)
            continue;
        rates.append({device, readKBps, writeKBps, std::nullopt});
    }
    std::stable_sort(rates.begin(), rates.end(), [](const DiskIORate& a, const DiskIORate& b) {
        return a.readKBps + a.writeKBps > b.readKBps + b.writeKBps;
    });
    return rates;
}

} // namespace kestrov::DiskIOParser
