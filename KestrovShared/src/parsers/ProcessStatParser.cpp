#include "parsers/ProcessStatParser.h"

#include "text/NeedleSet.h"
#include "text/TextRules.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace kestrov::ProcessStatParser {

namespace {

constexpr qsizetype fieldCount = 10;
// The widths of psColumns that the positional reading relies on.
constexpr qsizetype etimeWidth = 16;
constexpr qsizetype rssWidth = 12;
constexpr qsizetype commWidth = 15;
// Where comm's column ends, counted from the end of pmem's: a blank and etime, a blank and rss, a blank and comm.
constexpr qsizetype commEndAfterPmem = 1 + etimeWidth + 1 + rssWidth + 1 + commWidth;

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
ProcessKind classify(QStringView executable, QStringView command, const QString& owner)
{
    const QList<bool> found = allKeywords().foundIn({executable, command});
    qsizetype needle = 0;
    for (const KindKeywords& kind : kindKeywords()) {
        const qsizetype first = needle;
        needle += kind.keywords.size();
        const bool any = std::any_of(found.cbegin() + first, found.cbegin() + needle, [](bool f) { return f; });
        if (kind.kind == ProcessKind::system && systemOwners().contains(owner))
            return ProcessKind::system;
        if (any)
            return kind.kind;
    }
    return ProcessKind::other;
}

// The executable name in psColumns' layout: its end, or none when the row is not in that layout or the name is
// too long for the room an overflow left it. procps keeps every column ending where its width puts it: a value wider
// than its column pushes the next ones right, and the padding of the columns after it takes the overflow back. An
// elapsed time of thousands of millions of days is wider than etime's 16, so rss (or, past rss's padding, comm) starts
// later, but comm's column still ends at the same place and the command still starts one blank after it.
std::optional<qsizetype>
nameEndInCollectorsLayout(QStringView line, QStringView pmem, QStringView etime, QStringView rss)
{
    const qsizetype pmemEnd = pmem.data() + pmem.size() - line.data();
    const qsizetype etimeEnd = etime.data() + etime.size() - line.data();
    const qsizetype rssEnd = rss.data() + rss.size() - line.data();
    const qsizetype commEnd = pmemEnd + commEndAfterPmem;
    // etime and rss are right-aligned: each ends at its column's end or, pushed by an overflow, after it.
    if (etimeEnd < pmemEnd + 1 + etimeWidth || rssEnd < pmemEnd + 1 + etimeWidth + 1 + rssWidth)
        return std::nullopt;
    const qsizetype nameStart = rssEnd + 1;
    if (nameStart > commEnd || line.size() <= commEnd || line[rssEnd] != u' ' || line[commEnd] != u' ')
        return std::nullopt;
    qsizetype nameEnd = commEnd;
    while (nameEnd > nameStart && line[nameEnd - 1] == u' ')
        --nameEnd;
    return nameEnd;
}

// The texts that many rows share (owners, states, executable names), made once per table: a busy server's
// table repeats a few of each hundreds of times, and every row would otherwise hold copies of its own.
class SharedTexts {
public:
    QString text(QStringView view)
    {
        const auto it = m_texts.constFind(view);
        if (it != m_texts.cend())
            return *it;
        QString made = view.toString();
        m_texts.insert(view, made);
        return made;
    }

private:
    QHash<QStringView, QString> m_texts;
};

// splitRuns(line, isSeparator, fieldCount) without a list made for every row: the parts, and how many.
qsizetype splitFields(QStringView line, std::array<QStringView, fieldCount>& fields)
{
    qsizetype count = 0;
    qsizetype start = 0;
    const qsizetype size = line.size();
    for (qsizetype i = 0; i < size && count < fieldCount - 1; ++i) {
        if (!isSeparator(line[i]))
            continue;
        if (i > start)
            fields[count++] = line.sliced(start, i - start);
        start = i + 1;
    }
    if (start < size && count < fieldCount)
        fields[count++] = line.sliced(start);
    return count;
}

} // namespace

QList<ProcessStat> parse(QStringView text, const QString& serverName, const QDateTime& capturedAt)
{
    SharedTexts shared;
    std::array<QStringView, fieldCount> f;
    return TextRules::parseEachLine(text, [&](QStringView line) -> std::optional<ProcessStat> {
        // ps pads the comm column, so the command line (the rest of the line after the one blank that
        // ends the executable name) keeps that padding and its own blanks.
        if (splitFields(line, f) < fieldCount)
            return std::nullopt;
        const std::optional<qint64> pid = TextRules::readInt64(f[0]);
        const std::optional<qint64> parentPID = TextRules::readInt64(f[1]);
        if (!pid || !parentPID)
            return std::nullopt;
        ProcessStat row;
        row.serverName = serverName;
        row.pid = *pid;
        row.parentPID = *parentPID;
        row.owner = shared.text(f[2]);
        row.state = shared.text(f[3]);
        row.cpuPercent = TextRules::readDouble(f[4]).value_or(0);
        row.memoryPercent = TextRules::readDouble(f[5]).value_or(0);
        row.elapsed = f[6].toString();
        row.residentMemoryKB = TextRules::readInt64(f[7]).value_or(0);
        QStringView executable = f[8];
        QStringView command = f[9];
        // A name with a blank ("sshd x") would otherwise give its first word as the executable and shift the rest
        // into the command line. The command keeps the padding after the name, as the split leaves it.
        if (const std::optional<qsizetype> nameEnd = nameEndInCollectorsLayout(line, f[5], f[6], f[7])) {
            const qsizetype nameStart = f[7].data() + f[7].size() - line.data() + 1;
            executable = line.sliced(nameStart, *nameEnd - nameStart);
            command = line.sliced(*nameEnd + 1);
        }
        row.executable = shared.text(executable);
        row.command = command.toString();
        row.kind = classify(executable, command, row.owner);
        row.capturedAt = capturedAt;
        return row;
    });
}

} // namespace kestrov::ProcessStatParser
