#include "slurm/SlurmQueueParser.h"

#include "slurm/SlurmText.h"
#include "text/TextRules.h"

namespace kestrov::SlurmQueueParser {

namespace {

constexpr qsizetype fieldCount = 8;
// Fields after the name: state, generic resources, node list, time used, time left.
constexpr qsizetype trailingFields = 5;

qint64 countAt(QStringView text)
{
    const QStringView run = SlurmText::leadingNumberRun(text);
    if (run.isEmpty())
        return 0;
    return TextRules::readInt64(run).value_or(0);
}

} // namespace

QList<SlurmJob> parse(QStringView output)
{
    QList<SlurmJob> jobs;
    for (const QStringView line : TextRules::lines(output)) {
        if (auto job = parseLine(line))
            jobs.append(std::move(*job));
    }
    return jobs;
}

std::optional<SlurmJob> parseLine(QStringView line)
{
    const QStringView text = TextRules::trimmed(line);
    if (text.isEmpty())
        return std::nullopt;
    const QList<QStringView> fields = text.split(u'|');
    if (fields.size() < fieldCount)
        return std::nullopt;
    const auto field = [&](qsizetype index) { return TextRules::trimmed(fields[index]).toString(); };
    const QString id = field(0);
    if (id.isEmpty())
        return std::nullopt;

    const qsizetype tail = fields.size() - trailingFields;
    // The name runs from the third field to the one before the state, "|" and all.
    const QStringView rawName = text.sliced(fields[2].data() - text.data(),
                                            fields[tail - 1].data() + fields[tail - 1].size() - fields[2].data());
    SlurmJob job;
    job.id = id;
    job.user = field(1);
    job.name = TextRules::trimmed(rawName).toString();
    job.state = slurmJobState(fields[tail]);
    job.gpus = gpuCount(fields[tail + 1]);
    job.node = field(tail + 2);
    job.elapsed = field(tail + 3);
    job.timeLeft = field(tail + 4);
    return job;
}

qint64 gpuCount(QStringView field)
{
    const QStringView text = TextRules::trimmed(field);
    const qsizetype at = text.lastIndexOf(u"gpu:");
    if (at < 0)
        return 0;
    const QStringView rest = text.sliced(at + 4);
    if (!SlurmText::leadingNumberRun(rest).isEmpty())
        return countAt(rest);
    // Typed: "a100:2"; the count follows the type's ":".
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != u':' && rest[end] != u',' && rest[end] != u'(')
        ++end;
    if (end == 0 || end == rest.size() || rest[end] != u':')
        return 0;
    return countAt(rest.sliced(end + 1));
}

} // namespace kestrov::SlurmQueueParser
