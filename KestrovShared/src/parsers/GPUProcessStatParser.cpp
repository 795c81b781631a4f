#include "parsers/GPUProcessStatParser.h"

#include "text/TextRules.h"

namespace kestrov::GPUProcessStatParser {

namespace {

// Memory in MiB; units dropped and not-available markers read as 0.
double number(QStringView field)
{
    QString text = field.toString();
    text.remove(QStringLiteral("MiB"));
    text.replace(QStringLiteral("[N/A]"), QStringLiteral("0"));
    text.replace(QStringLiteral("N/A"), QStringLiteral("0"));
    return TextRules::readDouble(TextRules::trimmed(text)).value_or(0);
}

std::optional<GPUProcessStat> parseLine(QStringView line)
{
    const QList<QStringView> fields = TextRules::splitTrimmed(line, u',');
    if (fields.size() < 3)
        return std::nullopt;
    const std::optional<qint64> pid = TextRules::readInt64(fields[0]);
    if (!pid)
        return std::nullopt;
    GPUProcessStat process;
    process.pid = *pid;
    process.processName = fields[1].toString();
    process.usedMemoryMB = number(fields[2]);
    if (fields.size() >= 4 && !fields[3].isEmpty())
        process.gpuBusID = fields[3].toString();
    return process;
}

} // namespace

QList<GPUProcessStat> parse(QStringView text)
{
    return TextRules::parseEachLine(text, parseLine);
}

} // namespace kestrov::GPUProcessStatParser
