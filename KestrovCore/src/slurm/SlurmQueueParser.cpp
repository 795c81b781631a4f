#include "slurm/SlurmQueueParser.h"

#include "slurm/SlurmText.h"
#include "text/TextRules.h"

#include <array>

namespace kestrov::SlurmQueueParser {

namespace {

// Fields before the name: id, user, state, generic resources, node list, time used, time left.
constexpr qsizetype leadingFields = 7;

qint64 countAt(QStringView text)
{
    const QStringView run = SlurmText::leadingNumberRun(text);
    if (run.isEmpty())
        return 0;
    return TextRules::readInt64(run).value_or(0);
}

} // namespace

QList<SlurmJob> parse(QStringView output, QStringView rowToken)
{
    QList<SlurmJob> jobs;
    if (rowToken.isEmpty())
        return jobs;
    const QString rowStart = u'\n' + rowToken.toString();
    qsizetype start = output.startsWith(rowToken) ? 0 : output.indexOf(rowStart);
    if (start > 0)
        ++start;
    while (start >= 0) {
        const qsizetype next = output.indexOf(rowStart, start + rowToken.size());
        const qsizetype end = next < 0 ? output.size() : next;
        const qsizetype fieldsStart = start + rowToken.size();
        if (auto job = parseRow(output.sliced(fieldsStart, end - fieldsStart)))
            jobs.append(std::move(*job));
        start = next < 0 ? -1 : next + 1;
    }
    return jobs;
}

std::optional<SlurmJob> parseRow(QStringView row)
{
    const QStringView text = TextRules::trimmed(row);
    std::array<QStringView, leadingFields> fields;
    qsizetype start = 0;
    for (QStringView& field : fields) {
        const qsizetype bar = text.indexOf(u'|', start);
        if (bar < 0)
            return std::nullopt;
        field = TextRules::trimmed(text.sliced(start, bar - start));
        start = bar + 1;
    }
    if (!SlurmText::isJobID(fields[0]))
        return std::nullopt;

    SlurmJob job;
    job.id = fields[0].toString();
    job.user = fields[1].toString();
    job.state = slurmJobState(fields[2]);
    job.gpus = gpuCount(fields[3]);
    job.node = fields[4].toString();
    job.elapsed = fields[5].toString();
    job.timeLeft = fields[6].toString();
    job.name = TextRules::trimmed(text.sliced(start)).toString();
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
