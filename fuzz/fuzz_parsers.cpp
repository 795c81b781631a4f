#include "FuzzCheck.h"
#include "json/JsonText.h"
#include "parsers/CPUThermalParser.h"
#include "parsers/DiskIOParser.h"
#include "parsers/GPUProcessStatParser.h"
#include "parsers/LoadAvgParser.h"
#include "parsers/NVIDIASMIParser.h"
#include "parsers/ProcessStatParser.h"
#include "parsers/RecorderLineParser.h"
#include "parsers/TrainingLogParser.h"

#include <QJsonObject>

#include <cmath>
#include <cstddef>
#include <cstdint>

using namespace kestrov;

namespace {

// What a parser produces ends up in the snapshot cache: it must be writable JSON.
template <typename R>
void writable(const QList<R>& records)
{
    for (const R& record : records)
        FUZZ_CHECK(!JsonText::nonFiniteNumberPath(record.toJson()));
}

} // namespace

// Every parser sees the same text from a server: none may crash, hang or hand on a number JSON cannot carry.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

    const QList<GPUStat> gpus = NVIDIASMIParser::parseCSV(text);
    writable(gpus);
    for (const GPUStat& gpu : gpus)
        FUZZ_CHECK(gpu.memoryFraction() >= 0 && gpu.memoryFraction() <= 1);
    writable(GPUProcessStatParser::parse(text));
    writable(ProcessStatParser::parse(text, QStringLiteral("fuzz"), now));
    const QList<CPUTemperature> temperatures = CPUThermalParser::parse(text);
    writable(temperatures);
    for (const CPUTemperature& t : temperatures)
        FUZZ_CHECK(t.celsius > -50 && t.celsius < 200);
    for (double load : LoadAvgParser::parse(text))
        FUZZ_CHECK(std::isfinite(load));
    const QList<DiskIORate> rates = DiskIOParser::parse(text, 512.0, 1.0);
    writable(rates);
    for (const DiskIORate& rate : rates)
        FUZZ_CHECK(rate.readKBps >= 0 && rate.writeKBps >= 0);

    const Clock fixed = [now] { return now; };
    const ParsedLogSignals logSignals = TrainingLogParser::parse(text, fixed);
    if (logSignals.loss)
        FUZZ_CHECK(std::isfinite(*logSignals.loss));

    writable(logSignals.valMetrics);
    const QList<RecorderLogPoint> points = RecorderLineParser::parse(text);
    writable(points);
    for (const RecorderLogPoint& point : points)
        FUZZ_CHECK(RecorderLogPoint::fromJson(point.toJson()).has_value());
    RecorderLineParser::latestSnapshot(text);
    RecorderLineParser::latestStack(text);
    return 0;
}
