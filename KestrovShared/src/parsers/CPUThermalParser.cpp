#include "parsers/CPUThermalParser.h"

#include "text/TextRules.h"

namespace kestrov::CPUThermalParser {

namespace {

std::optional<CPUTemperature> parseLine(QStringView line)
{
    const QList<QStringView> parts = TextRules::splitTrimmed(line, u'\t');
    if (parts.size() < 2)
        return std::nullopt;
    const std::optional<double> milli = TextRules::readDouble(parts[1]);
    if (!milli || parts[0].isEmpty())
        return std::nullopt;
    const double celsius = *milli / 1000;
    // Outside this range a zone reports an error code or an unconnected sensor, not a temperature.
    if (!(celsius > -50 && celsius < 200))
        return std::nullopt;
    return CPUTemperature{parts[0].toString(), celsius};
}

} // namespace

QList<CPUTemperature> parse(QStringView text)
{
    return TextRules::parseEachLine(text, parseLine);
}

} // namespace kestrov::CPUThermalParser
