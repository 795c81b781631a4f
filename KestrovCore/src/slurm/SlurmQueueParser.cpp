#include "slurm/SlurmQueueParser.h"

#include "slurm/SlurmText.h"
#include "text/TextRules.h"

#include <algorithm>
#include <array>
#include <limits>

namespace kestrov::SlurmQueueParser {

namespace {

// Fields before the name: id, user, state, generic resources, node list, time used, time left, partition.
constexpr qsizetype leadingFields = 8;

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
    job.partition = fields[7].toString();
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

qint64 gpuTotal(QStringView field)
{
    qint64 total = 0;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= field.size(); ++i) {
        const bool end = i == field.size();
        if (!end && field[i] == u'(')
            ++depth;
        else if (!end && field[i] == u')')
            depth = std::max(depth - 1, 0);
        if (end || (field[i] == u',' && depth == 0)) {
            const qint64 count = gpuCount(field.sliced(start, i - start));
            if (count > 0 && total <= std::numeric_limits<qint64>::max() - count)
                total += count;
            start = i + 1;
        }
    }
    return total;
}

} // namespace kestrov::SlurmQueueParser
