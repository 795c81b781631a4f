#include "support/ParserFixtures.h"

#include "parsers/ProcessStatParser.h"
#include "text/TextRules.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

const QDateTime capturedAt = QDateTime::fromSecsSinceEpoch(1'714'651'200, Qt::UTC);

QList<ProcessStat> parse(const QString& text)
{
    return ProcessStatParser::parse(text, u"atlas"_s, capturedAt);
}

// The collector's process query: ten columns, no header, busiest first.
const QString collectorCommand
    = u"ps -eo pid=,ppid=,user:32=,stat:8=,pcpu:8=,pmem:6=,etime:16=,rss:12=,comm:15=,args= --sort=-pcpu"_s;

// Every line of a ps table must come back as a row with the pid it starts with.
void expectEveryLineRead(const QString& table, const QList<ProcessStat>& rows)
{
    const QList<QStringView> lines = TextRules::lines(table);
    ASSERT_EQ(rows.size(), lines.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringView firstToken = TextRules::trimmed(lines[i]).split(u' ').first();
        EXPECT_EQ(QString::number(rows[i].pid), firstToken) << "row " << i;
    }
}

TEST(ProcessStatParser, ReadsARow)
{
    const QList<ProcessStat> rows
        = parse(u"31337  4100 nerith   Rl+  398.2 12.5 1-02:03:04 20971520 python3  torchrun --nproc 4 train.py\n"_s);
    ASSERT_EQ(rows.size(), 1);
    ProcessStat expected;
    expected.serverName = u"atlas"_s;
    expected.pid = 31337;
    expected.parentPID = 4100;
    expected.owner = u"nerith"_s;
    expected.state = u"Rl+"_s;
    expected.cpuPercent = 398.2;
    expected.memoryPercent = 12.5;
    expected.elapsed = u"1-02:03:04"_s;
    expected.residentMemoryKB = 20971520;
    expected.executable = u"python3"_s;
    expected.command = u" torchrun --nproc 4 train.py"_s; // two blanks before it: the second belongs to it
    expected.kind = ProcessKind::training;
    expected.capturedAt = capturedAt;
    EXPECT_EQ(rows[0], expected);
}

TEST(ProcessStatParser, ReadsTheCollectorsTableOfThisMachine)
{
    const QString table = parserFixture("ps-collector-order.txt");
    const QList<ProcessStat> rows = parse(table);
    expectEveryLineRead(table, rows);

    const auto row = [&](qint64 pid) -> ProcessStat {
        for (const ProcessStat& r : rows) {
            if (r.pid == pid)
                return r;
        }
        ADD_FAILURE() << "no row for pid " << pid;
        return {};
    };
    EXPECT_EQ(row(2).executable, u"kthreadd");
    EXPECT_EQ(row(2).command, u"       [kthreadd]");
    EXPECT_EQ(row(2).parentPID, 0);
    EXPECT_EQ(row(2).kind, ProcessKind::system); // owned by root
    EXPECT_EQ(row(2).elapsed, u"38:06");
    EXPECT_EQ(row(26186).kind, ProcessKind::training); // python3 .../train.py --epochs 3
    EXPECT_EQ(row(26190).owner, u"nobody");
    EXPECT_EQ(row(26190).kind, ProcessKind::other);
    // ps pads the name column to 15 characters; the command keeps that padding but the separating blank.
    EXPECT_EQ(row(26192).command, QString(12, u' ') + u"padded   args 40"_s);
    // A blank inside the executable name ("tmux: server") shifts the rest into the command.
    EXPECT_EQ(row(26188).executable, u"tmux:");
    EXPECT_TRUE(row(26188).command.startsWith(u"server    /root/"));
}

TEST(ProcessStatParser, SplitsIntoTenFields)
{
    // n blanks between the executable and the command leave n - 1 of them in front of the command.
    EXPECT_EQ(parse(u"1 0 u S 0 0 00:01 10 bash ls"_s).first().command, u"ls");
    EXPECT_EQ(parse(u"1 0 u S 0 0 00:01 10 bash    ls  -la  "_s).first().command, u"   ls  -la  ");
    EXPECT_EQ(parse(u"1 0 u S 0 0 00:01 10 bash\t\tls"_s).first().command, u"\tls");
    EXPECT_EQ(parse(u"\t  1 \t0 u S 0 0 00:01 10 bash a b c d e f"_s).first().command, u"a b c d e f");

    // Nine fields, or a ninth field followed by nothing but its separator, give no row.
    EXPECT_TRUE(parse(u"1 0 u S 0 0 00:01 10 bash"_s).isEmpty());
    EXPECT_TRUE(parse(u"1 0 u S 0 0 00:01 10 bash "_s).isEmpty());
    // Any further text, even blanks only, is a command.
    EXPECT_EQ(parse(u"1 0 u S 0 0 00:01 10 bash   "_s).first().command, u"  ");
}

TEST(ProcessStatParser, SkipsUnreadableLinesAndDefaultsNumbers)
{
    const QList<ProcessStat> rows = parse(u"    PID    PPID USER STAT %CPU %MEM ELAPSED RSS COMMAND COMMAND\n"
                                          u"7 x u S 0 0 00:01 10 bash bash\n"
                                          u"8 1 u S - 1,5 00:01 big bash bash\r\n"
                                          u"9 1 u S nan inf 00:01 -4 bash bash\n"_s);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].pid, 8);
    EXPECT_EQ(rows[0].cpuPercent, 0);
    EXPECT_EQ(rows[0].memoryPercent, 0);
    EXPECT_EQ(rows[0].residentMemoryKB, 0);
    EXPECT_EQ(rows[1].cpuPercent, 0); // non-finite readings are no numbers
    EXPECT_EQ(rows[1].memoryPercent, 0);
    EXPECT_EQ(rows[1].residentMemoryKB, -4);
    EXPECT_TRUE(parse(u""_s).isEmpty());
}

struct KindCase {
    const char* owner;
    const char* executable;
    const char* command;
    ProcessKind kind;
};

class ProcessKinds : public ::testing::TestWithParam<KindCase> { };

TEST_P(ProcessKinds, FollowTheKeywordOrder)
{
    const KindCase& c = GetParam();
    const QString line = u"1 0 %1 S 0 0 00:01 10 %2 %3"_s.arg(
        QString::fromUtf8(c.owner), QString::fromUtf8(c.executable), QString::fromUtf8(c.command));
    const QList<ProcessStat> rows = parse(line);
    ASSERT_EQ(rows.size(), 1) << line.toStdString();
    EXPECT_EQ(rows[0].kind, c.kind) << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    ProcessKinds,
    ::testing::Values(KindCase{"root", "python", "python train.py", ProcessKind::training},
                      KindCase{"ana", "python3", "TorchRun --nproc_per_node 8 main.py", ProcessKind::training},
                      KindCase{"ana", "python3", "-m deepspeed.launcher.launch", ProcessKind::training},
                      KindCase{"ana", "nvidia-smi", "/usr/bin/nvidia-smi -l 1", ProcessKind::gpu},
                      KindCase{"ana", "nv-hostengine", "/usr/bin/nv-hostengine --dcgm", ProcessKind::gpu},
                      KindCase{"ana", "srun", "srun python main.py", ProcessKind::scheduler},
                      KindCase{"root", "slurmd", "/usr/sbin/slurmd -D", ProcessKind::scheduler},
                      KindCase{"ana", "python", "python -m ipykernel_launcher -f k.json", ProcessKind::notebook},
                      KindCase{"ana", "jupyter-lab", "/opt/conda/bin/jupyter-lab", ProcessKind::notebook},
                      KindCase{"nerith", "sshd", "sshd: nerith [priv]", ProcessKind::system},
                      KindCase{"ana", "systemd", "/lib/systemd/systemd --user", ProcessKind::system},
                      KindCase{"root", "cron", "/usr/sbin/cron -f", ProcessKind::system},
                      KindCase{"messagebus", "dbus-daemon", "/usr/bin/dbus-daemon --system", ProcessKind::system},
                      KindCase{"Root", "cron", "/usr/sbin/cron -f", ProcessKind::other},
                      KindCase{"ana", "bash", "-bash", ProcessKind::other},
                      KindCase{"ana", "python3", "python3 server.py", ProcessKind::other}));

// Any account can name its program "sshd x" or "tail -n 120": in the collector's layout the name is read whole, so a
// blank in it cannot pass the first word off as the executable and shift the rest into the command line.
TEST(ProcessStatParser, ANameWithBlanksIsReadWholeInTheCollectorsLayout)
{
    const QList<ProcessStat> rows = parse(
        u"   4242       1 kestrovother                     S             0.0    0.0            00:07     20971520 "
        "sshd x          /tmp/sshd x -D\n"
        "   4243       1 kestrovother                     S             0.0    0.0            00:07         1856 "
        "tail -n 120     /tmp/tail -n 120 x\n"
        "   4244       1 ana                              R+           99.0    0.1            00:07         1856 "
        "python3         python3 train.py\n"_s);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].executable, u"sshd x");
    EXPECT_EQ(rows[0].command, u"         /tmp/sshd x -D");
    EXPECT_EQ(rows[0].residentMemoryKB, 20971520);
    EXPECT_EQ(rows[1].executable, u"tail -n 120");
    EXPECT_EQ(rows[1].command, u"    /tmp/tail -n 120 x");
    EXPECT_EQ(rows[2].executable, u"python3");
    EXPECT_EQ(rows[2].command, u"        python3 train.py");
    EXPECT_EQ(rows[2].kind, ProcessKind::training);
}

// procps can give a process started within the current second an elapsed time of thousands of millions of days,
// wider than etime's column. The columns after it start later until their padding took the overflow back, and the
// name is still read whole wherever it fits the room left before the end of comm's column.
struct OverflowCase {
    const char* name;
    const char16_t* line;
    const char16_t* executable;
    qsizetype commandBlanks; // before the arguments
    const char16_t* arguments;
    qint64 residentMemoryKB;
};

class OverflowingColumns : public ::testing::TestWithParam<OverflowCase> { };

TEST_P(OverflowingColumns, LeaveTheNameWhole)
{
    const OverflowCase& c = GetParam();
    const QList<ProcessStat> rows = parse(QString::fromUtf16(c.line));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].elapsed, u"2135039823-06:28:15");
    EXPECT_EQ(rows[0].residentMemoryKB, c.residentMemoryKB);
    EXPECT_EQ(rows[0].executable, QString::fromUtf16(c.executable));
    EXPECT_EQ(rows[0].command, QString(c.commandBlanks, u' ') + QString::fromUtf16(c.arguments));
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    OverflowingColumns,
    ::testing::Values(
        // rss's padding takes the three characters back
        OverflowCase{
            "RssPaddingTakesIt",
            u" 4242     1 kestrovother                     S             0.0    0.0 2135039823-06:28:15      1856 "
            u"sshd x          /tmp/sshd x -D",
            u"sshd x", 9, u"/tmp/sshd x -D", 1856},
        OverflowCase{
            "RssPaddingTakesItExactly",
            u" 4242     1 kestrovother                     S             0.0    0.0 2135039823-06:28:15 123456789 "
            u"sshd x          /tmp/sshd x -D",
            u"sshd x", 9, u"/tmp/sshd x -D", 123456789},
        // one character more than rss's padding: comm starts one later and has 14 characters of room
        OverflowCase{
            "CommPaddingTakesTheRest",
            u" 4242     1 kestrovother                     S             0.0    0.0 2135039823-06:28:15 1234567890 "
            u"tail -n 120    /tmp/tail -n 120 x",
            u"tail -n 120", 3, u"/tmp/tail -n 120 x", 1234567890},
        // procps sizes pid to the system's largest process id
        OverflowCase{"WiderProcessIds",
                     u"4194303 4194000 kestrovother                     S             0.0    0.0 2135039823-06:28:15  "
                     u"20971520 sshd x          /tmp/sshd x -D",
                     u"sshd x", 9, u"/tmp/sshd x -D", 20971520},
        // a name longer than the room left has no known end: the row is split at blanks
        OverflowCase{
            "NameLongerThanTheRoomLeft",
            u" 4242     1 kestrovother                     S             0.0    0.0 2135039823-06:28:15 1234567890 "
            u"tail -n 120 abc /tmp/t",
            u"tail", 0, u"-n 120 abc /tmp/t", 1234567890}),
    [](const ::testing::TestParamInfo<OverflowCase>& info) { return std::string(info.param.name); });

TEST(ProcessStatParser, ANameWithABlankIsReadWholeFromTheRealPs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(u"sshd x"_s);
    ASSERT_TRUE(QFile::copy(u"/bin/sleep"_s, program));
    QProcess named;
    named.start(program, {u"30"_s});
    ASSERT_TRUE(named.waitForStarted());
    const auto end = qScopeGuard([&] {
        named.kill();
        named.waitForFinished();
    });
    const QString table
        = shellOutput(u"ps -p %1 -o "_s.arg(named.processId()) + QLatin1StringView(ProcessStatParser::psColumns));
    const QList<ProcessStat> rows = parse(table);
    ASSERT_EQ(rows.size(), 1) << table.toStdString();
    EXPECT_EQ(rows[0].executable, u"sshd x");
    EXPECT_EQ(rows[0].command.trimmed(), program + u" 30"_s);
}

TEST(ProcessStatParser, ReadsTheRealPsOfThisMachineWithoutLoss)
{
    const QString table = shellOutput(collectorCommand + u" | head -n 5000"_s);
    const QList<ProcessStat> rows = parse(table);
    ASSERT_FALSE(rows.isEmpty());
    expectEveryLineRead(table, rows);

    const qint64 self = QCoreApplication::applicationPid();
    const auto own = std::find_if(rows.begin(), rows.end(), [&](const ProcessStat& r) { return r.pid == self; });
    ASSERT_NE(own, rows.end());
    EXPECT_TRUE(own->command.contains(QCoreApplication::applicationFilePath().section(u'/', -1)));
    EXPECT_GT(own->residentMemoryKB, 0);
}

} // namespace
