#include "parsers/NVIDIASMIParser.h"

#include "text/CheckedNumber.h"
#include "text/TextRules.h"

namespace kestrov::NVIDIASMIParser {

namespace {

// Units and not-available markers out, in this order; "250W" (no blank) is left as it is.
QString clean(QStringView field)
{
    QString text = field.toString();
    for (const char16_t* noise : {u"%", u"MiB", u"MHz", u" W", u"[Not Supported]", u"[N/A]"})
        text.remove(QString::fromUtf16(noise));
    return TextRules::trimmed(text).toString();
}

double requiredNumber(QStringView field)
{
    return TextRules::readDouble(clean(field)).value_or(0);
}

// The cleaned column; none past the end of the line or when nothing is left.
std::optional<QString> cleanedColumn(const QList<QStringView>& fields, qsizetype i)
{
    if (i >= fields.size())
        return std::nullopt;
    QString v = clean(fields[i]);
    if (v.isEmpty())
        return std::nullopt;
    return v;
}

std::optional<double> optionalNumber(const QList<QStringView>& fields, qsizetype i)
{
    const std::optional<QString> v = cleanedColumn(fields, i);
    return v ? TextRules::readDouble(*v) : std::nullopt;
}

std::optional<qint64> optionalInt(const QList<QStringView>& fields, qsizetype i)
{
    const std::optional<QString> v = cleanedColumn(fields, i);
    if (!v)
        return std::nullopt;
    if (const auto integer = TextRules::readInt64(*v))
        return integer;
    // A decimal reading is truncated; "nan", "inf" and values beyond 64 bits give nothing, while a
    // text that is no number at all ("N/A") reads as 0.
    const std::optional<double> decimal = TextRules::readStrtod(*v);
    if (!decimal)
        return 0;
    return checkedInt64(*decimal);
}

std::optional<QString> optionalString(const QList<QStringView>& fields, qsizetype i)
{
    if (i >= fields.size())
        return std::nullopt;
    const QStringView s = fields[i];
    if (s.isEmpty() || s == u"[N/A]" || s == u"[Not Supported]")
        return std::nullopt;
    return s.toString();
}

std::optional<GPUStat> parseLine(QStringView line)
{
    const QList<QStringView> fields = TextRules::splitTrimmed(line, u',');
    if (fields.size() < 8)
        return std::nullopt;
    const std::optional<qint64> index = TextRules::readInt64(fields[0]);
    if (!index)
        return std::nullopt;
    GPUStat gpu;
    gpu.index = *index;
    gpu.name = fields[1].toString();
    gpu.utilizationPercent = requiredNumber(fields[2]);
    gpu.memoryUsedMB = requiredNumber(fields[3]);
    gpu.memoryTotalMB = requiredNumber(fields[4]);
    gpu.temperatureC = requiredNumber(fields[5]);
    gpu.powerDrawW = requiredNumber(fields[6]);
    gpu.powerLimitW = requiredNumber(fields[7]);
    gpu.fanSpeedPercent = optionalNumber(fields, 8);
    gpu.smClockMHz = optionalNumber(fields, 9);
    gpu.memClockMHz = optionalNumber(fields, 10);
    gpu.eccErrorsTotal = optionalInt(fields, 11);
    gpu.pcieLinkGen = optionalInt(fields, 12);
    gpu.pcieLinkWidth = optionalInt(fields, 13);
    gpu.pstate = optionalString(fields, 14);
    gpu.busID = optionalString(fields, 15);
    return gpu;
}

} // namespace

QList<GPUStat> parseCSV(QStringView text)
{
    return TextRules::parseEachLine(text, parseLine);
}

} // namespace kestrov::NVIDIASMIParser
