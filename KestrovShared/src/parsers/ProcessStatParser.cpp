#include "parsers/ProcessStatParser.h"

#include "text/NeedleSet.h"
#include "text/TextRules.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrov::ProcessStatParser {

namespace {

constexpr qsizetype fieldCount = 10;
// The widths of psColumns that the positional reading relies on.
constexpr qsizetype rssWidth = 12;
constexpr qsizetype commWidth = 15;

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

// The keywords of each kind, in the order the kinds are tried.
struct KindKeywords {
    ProcessKind kind;
    QStringList keywords;
};

const QList<KindKeywords>& kindKeywords()
{
    static const QList<KindKeywords> table{
        {ProcessKind::training,
         {u"torchrun"_s, u"deepspeed"_s, u"accelerate"_s, u"train.py"_s, u"trainer"_s, u"pytorch"_s, u"tensorflow"_s}},
        {ProcessKind::gpu, {u"nvidia-smi"_s, u"nvtop"_s, u"dcgm"_s, u"cuda"_s}},
        {ProcessKind::scheduler, {u"slurm"_s, u"srun"_s, u"sbatch"_s, u"ray::"_s, u"raylet"_s}},
        {ProcessKind::notebook, {u"jupyter"_s, u"ipykernel"_s, u"notebook"_s, u"labapp"_s}},
        {ProcessKind::system, {u"systemd"_s, u"sshd:"_s}},
    };
    return table;
}

// Every keyword at once, so that a row's long command line is read once rather than once per keyword.
const NeedleSet& allKeywords()
{
    static const NeedleSet set = [] {
        QStringList keywords;
        for (const KindKeywords& kind : kindKeywords())
            keywords << kind.keywords;
        return NeedleSet(keywords, Qt::CaseInsensitive);
    }();
    return set;
}

// Keywords come before owners: root's training job is training, not system. No keyword holds a blank, so
// looking in the executable and the command apart finds what looking in the two joined by one would.
ProcessKind classify(QStringView executable, QStringView command, QStringView owner)
{
    const QList<bool> found = allKeywords().foundIn({executable, command});
    qsizetype needle = 0;
    for (const KindKeywords& kind : kindKeywords()) {
        const qsizetype first = needle;
        needle += kind.keywords.size();
        const bool any = std::any_of(found.cbegin() + first, found.cbegin() + needle, [](bool f) { return f; });
        if (kind.kind == ProcessKind::system && systemOwners().contains(owner.toString()))
            return ProcessKind::system;
        if (any)
            return kind.kind;
    }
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
        QStringView executable = f[8];
        QStringView command = f[9];
        // A name with a blank ("sshd x") would otherwise give its first word as the executable and shift the rest
        // into the command line. The command keeps the padding after the name, as the split leaves it.
        const qsizetype rssEnd = f[7].data() + f[7].size() - line.data();
        const qsizetype etimeEnd = f[6].data() + f[6].size() - line.data();
        const QStringView rest = line.sliced(rssEnd);
        if (rssEnd - etimeEnd == 1 + rssWidth && rest.size() > commWidth + 1 && rest[0] == u' '
            && rest[commWidth + 1] == u' ') {
            qsizetype nameEnd = commWidth;
            while (nameEnd > 0 && rest[nameEnd] == u' ')
                --nameEnd;
            executable = rest.sliced(1, nameEnd);
            command = rest.sliced(nameEnd + 2);
        }
        row.executable = executable.toString();
        row.command = command.toString();
        row.kind = classify(executable, command, f[2]);
        row.capturedAt = capturedAt;
        return row;
    });
}

} // namespace kestrov::ProcessStatParser
