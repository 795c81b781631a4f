#include "parsers/GPUProcessStatParser.h"

#include "text/TextRules.h"

#include <QRegularExpression>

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

// nvidia-smi's own form of a PCI bus id, as in "00000000:07:00.0".
bool isBusID(QStringView field)
{
    static const QRegularExpression form(
        QStringLiteral(R"re(\A[0-9A-Fa-f]{4,8}:[0-9A-Fa-f]{2}:[0-9A-Fa-f]{2}\.[0-9A-Fa-f]\z)re"));
    return form.match(field).hasMatch();
}

std::optional<GPUProcessStat> parseLine(QStringView line)
{
    const QList<QStringView> raw = line.split(u',');
    if (raw.size() < 3)
        return std::nullopt;
    const std::optional<qint64> pid = TextRules::readInt64(TextRules::trimmed(raw[0]));
    if (!pid)
        return std::nullopt;
    GPUProcessStat process;
    process.pid = *pid;
    const QStringView last = TextRules::trimmed(raw.last());
    if (raw.size() >= 4 && isBusID(last)) {
        // The process name is the one column its owner chooses, commas and all: the memory and bus id
        // are read from the right, where nvidia-smi alone writes.
        const QStringView first = raw[1];
        const QStringView end = raw[raw.size() - 3];
        process.processName = TextRules::trimmed(QStringView(first.data(), end.data() + end.size())).toString();
        process.usedMemoryMB = number(raw[raw.size() - 2]);
        process.gpuBusID = last.toString();
        return process;
    }
    process.processName = TextRules::trimmed(raw[1]).toString();
    process.usedMemoryMB = number(raw[2]);
    if (raw.size() >= 4 && !TextRules::trimmed(raw[3]).isEmpty())
        process.gpuBusID = TextRules::trimmed(raw[3]).toString();
    return process;
}

} // namespace

QList<GPUProcessStat> parse(QStringView text)
{
    return TextRules::parseEachLine(text, parseLine);
}

} // namespace kestrov::GPUProcessStatParser
