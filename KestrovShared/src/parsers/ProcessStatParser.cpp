#include "parsers/ProcessStatParser.h"

#include "text/TextRules.h"

#include <QSet>

namespace kestrov::ProcessStatParser {

namespace {

constexpr qsizetype fieldCount = 10;

bool isSeparator(QChar c)
{
    return c == u' ' || c == u'\t';
}

const QSet<QString>& systemOwners()
{
    static const QSet<QString> owners{QStringLiteral("root"), QStringLiteral("daemon"), QStringLiteral("messagebus"),
                                      QStringLiteral("systemd-network"), QStringLiteral("systemd-resolve")};
    return owners;
}

bool containsAny(const QString& text, std::initializer_list<const char16_t*> keywords)
{
    for (const char16_t* keyword : keywords) {
        if (text.contains(QStringView(keyword)))
            return true;
    }
    return false;
}

// Keywords come before owners: root's training job is training, not system.
ProcessKind classify(QStringView executable, QStringView command, QStringView owner)
{
    const QString text = (executable.toString() + u' ' + command.toString()).toLower();
    if (containsAny(text,
                    {u"torchrun", u"deepspeed", u"accelerate", u"train.py", u"trainer", u"pytorch", u"tensorflow"}))
        return ProcessKind::training;
    if (containsAny(text, {u"nvidia-smi", u"nvtop", u"dcgm", u"cuda"}))
        return ProcessKind::gpu;
    if (containsAny(text, {u"slurm", u"srun", u"sbatch", u"ray::", u"raylet"}))
        return ProcessKind::scheduler;
    if (containsAny(text, {u"jupyter", u"ipykernel", u"notebook", u"labapp"}))
        return ProcessKind::notebook;
    if (systemOwners().contains(owner.toString()) || containsAny(text, {u"systemd", u"sshd:"}))
        return ProcessKind::system;
    return ProcessKind::other;
}

} // namespace

QList<ProcessStat> parse(QStringView text, const QString& serverName, const QDateTime& capturedAt)
{
    return TextRules::parseEachLine(text, [&](QStringView line) -> std::optional<ProcessStat> {
        // ps pads the comm column, so the command line (the rest of the line after the one blank that
        // ends the executable name) keeps that padding and its own blanks.
        const QList<QStringView> f = TextRules::splitRuns(line, isSeparator, fieldCount);
        if (f.size() < fieldCount)
            return std::nullopt;
        const std::optional<qint64> pid = TextRules::readInt64(f[0]);
        const std::optional<qint64> parentPID = TextRules::readInt64(f[1]);
        if (!pid || !parentPID)
            return std::nullopt;
        ProcessStat row;
        row.serverName = serverName;
        row.pid = *pid;
        row.parentPID = *parentPID;
        row.owner = f[2].toString();
        row.state = f[3].toString();
        row.cpuPercent = TextRules::readDouble(f[4]).value_or(0);
        row.memoryPercent = TextRules::readDouble(f[5]).value_or(0);
        row.elapsed = f[6].toString();
        row.residentMemoryKB = TextRules::readInt64(f[7]).value_or(0);
        row.executable = f[8].toString();
        row.command = f[9].toString();
        row.kind = classify(f[8], f[9], f[2]);
        row.capturedAt = capturedAt;
        return row;
    });
}

} // namespace kestrov::ProcessStatParser
