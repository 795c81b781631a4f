// The collection script and how scripts are run: the exact text, the sudo wrapper, where the sudo
// password comes from, and real shells running the line the way a server's login shell would.
#include "TestFiles.h"
#include "support/FakeRunner.h"
#include "support/ShellProbe.h"

#include "collection/TelemetryCommand.h"
#include "collector/TelemetryBundleCommand.h"
#include "collector/TelemetrySection.h"
#include "concurrent/WaitForResult.h"
#include "secrets/InMemorySecretStore.h"
#include "ssh/RemoteTimeLimit.h"
#include "text/ShellQuote.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

using namespace kestrov;
using namespace Qt::StringLiterals;
using kestrov::test::FakeRunner;
using kestrov::test::ShellProbe;

namespace {

const QString diskSample = QStringLiteral(
    "{ mapfile -t kestrov_d0 < /proc/diskstats; sleep 1; mapfile -t kestrov_d1 < /proc/diskstats; "
    "echo '---DPRE---'; [ ${#kestrov_d0[@]} -gt 0 ] && printf '%s\\n' \"${kestrov_d0[@]}\"; echo '---DMID---'; "
    "[ ${#kestrov_d1[@]} -gt 0 ] && printf '%s\\n' \"${kestrov_d1[@]}\"; echo '---DEND---'; } 2>/dev/null");

const QString scriptWithoutLog
    = QStringLiteral(
          "if [ \"$SRANDOM\" != \"$SRANDOM\" ]; then printf -v kestrov_mark '%08x%08x%08x%08x' \"$SRANDOM\" "
          "\"$SRANDOM\" \"$SRANDOM\" \"$SRANDOM\"; else kestrov_mark=$(od -An -N16 -tx1 /dev/urandom 2>/dev/null | "
          "tr -d ' \\n'); fi\n"
          "{ exec {kestrov_disk}< <(")
    + diskSample
    + QStringLiteral(
          "); } 2>/dev/null || kestrov_disk=\n"
          "printf '\\n%s %s\\n' '__KESTROV_SECTION_GPU__' \"$kestrov_mark\"\n"
          "command -v nvidia-smi >/dev/null 2>&1 && nvidia-smi --query-gpu=index,name,utilization.gpu,memory.used,"
          "memory.total,temperature.gpu,power.draw,power.limit,fan.speed,clocks.current.sm,clocks.current.memory,"
          "ecc.errors.uncorrected.aggregate.total,pcie.link.gen.current,pcie.link.width.current,pstate,pci.bus_id "
          "--format=csv,noheader,nounits || true\n"
          "printf '\\n%s %s\\n' '__KESTROV_SECTION_GPU_PROCESSES__' \"$kestrov_mark\"\n"
          "kestrov_gpu=$(command -v nvidia-smi >/dev/null 2>&1 && nvidia-smi --query-compute-apps=pid,process_name,"
          "used_memory,gpu_bus_id --format=csv,noheader,nounits 2>/dev/null || true); [ -z \"$kestrov_gpu\" ] || "
          "printf '%s\\n' \"$kestrov_gpu\"\n"
          "printf '\\n%s %s\\n' '__KESTROV_SECTION_PROCESSES__' \"$kestrov_mark\"\n"
          "printf '%s\\n' \"$kestrov_gpu\" | { (ps -eo pid=,ppid=,user:32=,stat:8=,pcpu:8=,pmem:6=,etime:16=,rss:12=,"
          "comm:15=,args= --sort=-pcpu 2>/dev/null || ps -axo "
          "pid=,ppid=,user=,stat=,%cpu=,%mem=,etime=,rss=,comm=,command= "
          "2>/dev/null || true) | awk 'BEGIN { while ((getline l < \"/dev/fd/3\") > 0) if (split(l, f, \",\") && "
          "f[1] ~ /^ *[0-9]+ *$/) held[f[1] + 0] = 1 } NR <= 300 || ($1 in held)'; } 3<&0\n"
          "printf '\\n%s %s\\n' '__KESTROV_SECTION_CPU_THERMAL__' \"$kestrov_mark\"\n"
          "for z in /sys/class/thermal/thermal_zone*; do t=; v=; read -r t < \"$z/type\"; read -r v < \"$z/temp\"; "
          "[ -n \"$t\" ] && [ -n \"$v\" ] && printf '%s\\t%s\\n' \"$t\" \"$v\"; done 2>/dev/null || true\n"
          "printf '\\n%s %s\\n' '__KESTROV_SECTION_DISK_IO__' \"$kestrov_mark\"\n"
          "if [ -n \"$kestrov_disk\" ]; then mapfile -t -u \"$kestrov_disk\" kestrov_dio; exec {kestrov_disk}<&-; "
          "[ ${#kestrov_dio[@]} -gt 0 ] && printf '%s\\n' \"${kestrov_dio[@]}\"; else ")
    + diskSample
    + QStringLiteral("; fi 2>/dev/null || true\n"
                     "printf '\\n%s %s\\n' '__KESTROV_SECTION_LOADAVG__' \"$kestrov_mark\"\n"
                     "{ read -r l < /proc/loadavg && printf '%s\\n' \"$l\"; } 2>/dev/null || true\n"
                     "printf '\\n%s %s\\n' '__KESTROV_SECTION_LOG__' \"$kestrov_mark\"");

ServerConfig server(QList<QString> logPaths = {}, qint64 processLimit = 300)
{
    ServerConfig s;
    s.name = QStringLiteral("gpu-a");
    s.host = QStringLiteral("10.0.0.5");
    s.user = QStringLiteral("ada");
    s.logPaths = std::move(logPaths);
    s.processLimit = processLimit;
    return s;
}

TEST(TelemetryBundleCommand, IsTheExactScriptWithTheFirstLogPathTrimmedAndQuoted)
{
    EXPECT_EQ(telemetryBundleCommand(server()), scriptWithoutLog);
    EXPECT_EQ(telemetryBundleCommand(server({QStringLiteral(" \t\n")})), scriptWithoutLog);
    EXPECT_EQ(
        telemetryBundleCommand(server({QStringLiteral("  /srv/runs/train.log\n"), QStringLiteral("/second.log")})),
        scriptWithoutLog
            + QStringLiteral("\n[ -f '/srv/runs/train.log' ] && tail -c 65536 -- '/srv/runs/train.log' 2>/dev/null | "
                             "tail -n 120 || true"));
    EXPECT_EQ(telemetryBundleCommand(server({QStringLiteral("/srv/bob's run.log")})),
              scriptWithoutLog
                  + QStringLiteral("\n[ -f '/srv/bob'\\''s run.log' ] && tail -c 65536 -- '/srv/bob'\\''s run.log' "
                                   "2>/dev/null | tail -n 120 || true"));
    // A blank first path leaves the LOG section empty even when a second path follows.
    EXPECT_EQ(telemetryBundleCommand(server({QString(), QStringLiteral("/second.log")})), scriptWithoutLog);
}

TEST(TelemetryBundleCommand, ProcessRowsAreCappedBetween25And5000)
{
    const auto headOf = [](qint64 limit) {
        const QString script = telemetryBundleCommand(server({}, limit));
        const qsizetype at = script.indexOf(QStringLiteral(" NR <= "));
        return script.mid(at + 7, script.indexOf(u' ', at + 7) - at - 7);
    };
    EXPECT_EQ(headOf(0), u"25");
    EXPECT_EQ(headOf(-7), u"25");
    EXPECT_EQ(headOf(25), u"25");
    EXPECT_EQ(headOf(301), u"301");
    EXPECT_EQ(headOf(5000), u"5000");
    EXPECT_EQ(headOf(100000), u"5000");
    EXPECT_EQ(headOf(std::numeric_limits<qint64>::max()), u"5000");
}

// With a pass token, ps carries it in its last column's heading (which --no-headers keeps from
// printing) and awk, which cuts the table instead of head, as a variable, beside the script's pid.
TEST(TelemetryBundleCommand, APassTokenGoesOnTheCommandLinesOfPsAndTheTableCut)
{
    const QString token = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString script = telemetryBundleCommand(server(), token);
    const QString plain = telemetryBundleCommand(server());
    const QString tableLine = QStringLiteral(
        "printf '%s\\n' \"$kestrov_gpu\" | { (ps -eo "
        "pid=,ppid=,user:32=,stat:8=,pcpu:8=,pmem:6=,etime:16=,rss:12=,comm:15=,args=0123456789abcdef0123456789abcdef "
        "--no-headers --sort=-pcpu 2>/dev/null || ps -axo pid=,ppid=,user=,stat=,%cpu=,%mem=,etime=,rss=,comm=,"
        "command= 2>/dev/null || true) | awk -v pass=0123456789abcdef0123456789abcdef -v self=$$ 'BEGIN { while "
        "((getline l < \"/dev/fd/3\") > 0) if (split(l, f, \",\") && f[1] ~ /^ *[0-9]+ *$/) held[f[1] + 0] = 1 } "
        "function anchor(p,   q, d) { q = p; for (d = 0; (q in up) && d < 256; d++) { "
        "if (comm[q] ~ /(^|\\/)(sshd|dropbear)/) return q; q = up[q] } return p } function within(p, top,   "
        "d) { for (d = 0; d < 256; d++) { if (p == top) return 1; if (!(p in up)) return 0; p = up[p] } "
        "return 0 } { row[NR] = $0; id[NR] = $1; up[$1] = $2; comm[$1] = $9 } index($0, pass) { carries[$1] "
        "= 1 } END { for (p = self; (p in up) && !(p in chain); p = up[p]) chain[p] = 1; top = anchor(self); "
        "own = \"\"; kept = 0; for (r = 1; r <= NR; r++) { p = id[r]; if (within(p, top) || ((p in carries) && "
        "(p in chain))) { if (p in carries) own = own \" \" p; continue } if (++kept <= 300 || (p in held)) "
        "print row[r] } print \"kestrov-pass \" pass own }'; } 3<&0");
    EXPECT_EQ(script.split(u'\n').count(tableLine), 1) << script.toStdString();
    QStringList others = script.split(u'\n');
    others.removeAll(tableLine);
    QStringList plainOthers = plain.split(u'\n');
    plainOthers.removeIf([](const QString& line) { return line.contains(u"(ps -eo "); });
    EXPECT_EQ(others, plainOthers) << "only the table's line differs";
}

// The table's last line, from a real shell and awk over a stand-in ps: the rows that carry the token
// in the script's own chain (its shell, a process that started the shell, one the shell started
// through another) are named and left out; rows that copy the token elsewhere, whoever owns them, and
// a row of the chain without the token stay, in their order.
TEST(TelemetryBundleCommand, TheTablesLastLineNamesOnlyTheScriptsOwnChainWhoseRowsStayOnTheServer)
{
    const QString token = QStringLiteral("0123456789abcdef0123456789abcdef");
    QString tableLine;
    for (const QString& line : telemetryBundleCommand(server(), token).split(u'\n')) {
        if (line.contains(u"(ps -eo "))
            tableLine = line;
    }
    ASSERT_FALSE(tableLine.isEmpty());
    const QString rows = QStringLiteral("printf ' %s 800 ada S 1.0 0.0 00:01 9 bash bash -lc T\\n' $$; "
                                        "printf ' 800 1 ada S 0.0 0.0 00:01 9 timeout timeout -k 2 13 bash -c T\\n'; "
                                        "printf ' 810 %s ada S 0.0 0.0 00:00 9 bash bash -lc T\\n' $$; "
                                        "printf ' 811 810 ada R 0.0 0.0 00:00 9 ps ps -eo args=T\\n'; "
                                        "printf ' 900 1 bob S 0.0 0.0 00:10 9 bash bash -c sleep T\\n'; "
                                        "printf ' 901 1 ada S 0.0 0.0 00:10 9 bash bash -c sleep T\\n'; "
                                        "printf ' 902 901 ada S 0.0 0.0 00:10 9 sleep sleep 600 T\\n'; "
                                        "printf ' 903 800 ada S 0.0 0.0 00:10 9 sleep sleep 600\\n'; return 0")
                             .replace(u'T', token);
    ShellProbe probe;

    const ShellProbe::Outcome outcome
        = probe.run(QStringLiteral("echo $$; ") + tableLine, {u"ps"_s}, {{u"ps"_s, rows}});

    const QStringList lines = outcome.output.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6) << outcome.output.toStdString() << outcome.error.toStdString();
    const QString shell = lines[0];
    QStringList kept;
    for (const QString& row : lines.mid(1, 4))
        kept << row.section(u' ', 1, 1);
    EXPECT_EQ(kept, (QStringList{u"900"_s, u"901"_s, u"902"_s, u"903"_s}));
    QStringList named = lines.last().split(u' ');
    ASSERT_GE(named.size(), 2);
    EXPECT_EQ(named.takeFirst(), u"kestrov-pass");
    EXPECT_EQ(named.takeFirst(), token);
    named.sort();
    QStringList expected{shell, u"800"_s, u"810"_s, u"811"_s};
    expected.sort();
    EXPECT_EQ(named, expected);
    EXPECT_EQ(passProcessIDs(outcome.output, token), (QSet<qint64>{shell.toLongLong(), 800, 810, 811}));
    EXPECT_TRUE(passProcessIDs(outcome.output, u"ffffffffffffffffffffffffffffffff"_s).isEmpty());
}

// From a real shell and awk over a stand-in ps of a server where the script runs in one of the program's session loops
// over the program's connection (an sshd process of its own), beside another session of that connection with its
// command, time limit and output cutter, and a one-off child on it. All of those leave the table before its cut, so
// they take none of its 25 rows; the user's own shell on another connection and the copies of the session loop that
// the user and another account run stay, as does the sshd above both connections.
TEST(TelemetryBundleCommand, TheProgramsOwnConnectionLeavesTheTableBeforeItsCutAndCopiesOfItsLoopStay)
{
    const QString token = QStringLiteral("0123456789abcdef0123456789abcdef");
    QString tableLine;
    for (const QString& line : telemetryBundleCommand(server({}, 25), token).split(u'\n')) {
        if (line.contains(u"(ps -eo "))
            tableLine = line;
    }
    ASSERT_FALSE(tableLine.isEmpty());
    const QString loop = u"/bin/sh -c loop=$(PATH=\"$PATH:/usr/bin:/bin\"; dd bs=1033 count=1 iflag=fullblock "
                         "2>/dev/null) || exit 125; eval \"$loop\" kestrov-session 9f3c"_s;
    const auto row = [](const QString& pid, int parent, const char* user, const char* comm, const QString& args) {
        return u"printf ' %s %d %s S 9.0 0.0 00:01 9 %s %s\\n' %1 %2 %3 %4 %5; "_s.arg(
            pid, QString::number(parent), QString::fromLatin1(user), QString::fromLatin1(comm),
            ShellQuote::quoted(args));
    };
    QString rows = row(u"600"_s, 500, "ada", "sh", loop) + row(u"512"_s, 511, "ada", "sh", loop)
        + row(u"610"_s, 500, "ada", "sh", loop) + row(u"900"_s, 1, "bob", "sh", loop)
        + row(u"611"_s, 610, "ada", "head", u"head -c 16777217"_s)
        + row(u"612"_s, 610, "ada", "timeout", u"/usr/bin/timeout -k 2 13 /bin/bash -c bash -lc 'umask 077'"_s)
        + row(u"511"_s, 510, "ada", "bash", u"-bash"_s)
        + row(u"613"_s, 612, "ada", "bash", u"bash -lc umask 077 DIR=/tmp/traffic"_s)
        + row(u"620"_s, 500, "ada", "timeout", u"timeout -k 2 9 /bin/bash -c bash -lc 'ss -tunap'"_s)
        + row(u"510"_s, 400, "ada", "sshd", u"sshd: ada@pts/0"_s) + row(u"$$"_s, 700, "ada", "bash", u"bash -lc T"_s)
        + row(u"700"_s, 600, "ada", "sh", loop) + row(u"500"_s, 400, "ada", "sshd", u"sshd: ada@notty"_s)
        + row(u"400"_s, 1, "root", "sshd", u"sshd: /usr/sbin/sshd -D"_s);
    for (int pid = 1000; pid < 1030; ++pid)
        rows += row(QString::number(pid), 1, "cy", "python3", u"python3 job.py"_s);
    rows += u"return 0"_s;
    rows.replace(u"bash -lc T"_s, u"bash -lc "_s + token);
    ShellProbe probe;

    const ShellProbe::Outcome outcome
        = probe.run(QStringLiteral("echo $$; ") + tableLine, {u"ps"_s}, {{u"ps"_s, rows}});

    QStringList lines = outcome.output.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2) << outcome.output.toStdString() << outcome.error.toStdString();
    const QString shell = lines.takeFirst();
    EXPECT_EQ(lines.takeLast(), u"kestrov-pass "_s + token + u' ' + shell) << "the script's shell carries the token";
    QStringList kept;
    for (const QString& line : lines)
        kept << line.section(u' ', 1, 1);
    QStringList expected{u"512"_s, u"900"_s, u"511"_s, u"510"_s, u"400"_s};
    for (int pid = 1000; pid < 1020; ++pid)
        expected << QString::number(pid);
    EXPECT_EQ(kept, expected);
}

// The GPU processes' section and the pids of the table's rows, as a real shell prints them with the bundle
// script's two lines over a stand-in nvidia-smi that runs `nvidiaSMI` (a sh script) and a stand-in ps of
// 40 busy processes of ada (pids 100 to 139, busiest first) and two idle ones of bob (905 and 906). The
// table is cut to 25 rows.
struct GPUTable {
    QString gpuSection;
    QStringList pids;
};

GPUTable gpuTable(const QByteArray& nvidiaSMI, const QString& token)
{
    QString ps;
    for (int pid = 100; pid < 140; ++pid)
        ps += u"printf ' %1 1 ada S %2.0 0.0 00:10 9 python3 python3 job.py\\n'; "_s.arg(pid).arg(200 - pid);
    ps += u"printf ' 905 1 bob S 0.0 0.0 09:10 9 python3 python3 -m ipykernel\\n'; "
          "printf ' 906 1 bob S 0.0 0.0 09:10 9 sleep sleep 600\\n'; return 0"_s;
    // nvidia-smi is no name a shell function may have: a stand-in program on the PATH.
    QTemporaryDir tools;
    EXPECT_TRUE(tools.isValid());
    QFile program(tools.filePath(u"nvidia-smi"_s));
    EXPECT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n" + nvidiaSMI);
    program.close();
    EXPECT_TRUE(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QStringList lines = telemetryBundleCommand(server({}, 25), token).split(u'\n');
    const qsizetype gpuMarker
        = lines.indexOf(u"printf '\\n%s %s\\n' '__KESTROV_SECTION_GPU_PROCESSES__' \"$kestrov_mark\""_s);
    EXPECT_GE(gpuMarker, 0);
    if (gpuMarker < 0)
        return {};
    const QString script = u"PATH="_s + ShellQuote::quoted(tools.path()) + u":$PATH\n"_s + lines[gpuMarker + 1]
        + u"\necho __TABLE__\n"_s + lines[gpuMarker + 3];
    ShellProbe probe;
    const ShellProbe::Outcome outcome = probe.run(script, {u"ps"_s}, {{u"ps"_s, ps}});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.error.toStdString();
    const QStringList sections = outcome.output.split(u"__TABLE__\n"_s);
    EXPECT_EQ(sections.size(), 2) << outcome.output.toStdString();
    if (sections.size() != 2)
        return {};
    GPUTable table{sections[0], {}};
    for (const QString& row : sections[1].split(u'\n', Qt::SkipEmptyParts)) {
        if (!row.startsWith(u"kestrov-pass"))
            table.pids << row.section(u' ', 1, 1);
    }
    return table;
}

QStringList busiestRowsAnd(const QStringList& more)
{
    QStringList pids;
    for (int pid = 100; pid < 125; ++pid)
        pids << QString::number(pid);
    return pids + more;
}

const QStringList withAndWithoutToken{QString(), u"0123456789abcdef0123456789abcdef"_s};

// The table keeps its 25 busiest rows and, below the cut, every process nvidia-smi names as holding GPU
// memory, with or without a pass token; the GPU section is what nvidia-smi printed.
TEST(TelemetryBundleCommand, EveryGPUProcessStaysInTheTableWhateverItsCPURank)
{
    for (const QString& token : withAndWithoutToken) {
        SCOPED_TRACE(token.isEmpty() ? "without a pass token" : "with a pass token");
        const GPUTable table = gpuTable("printf '905, /usr/bin/python3, 40960, 00000000:3B:00.0\\n"
                                        "120, /usr/bin/python3, 1024, 00000000:5E:00.0\\n'\n",
                                        token);
        EXPECT_EQ(table.gpuSection,
                  u"905, /usr/bin/python3, 40960, 00000000:3B:00.0\n120, /usr/bin/python3, 1024, 00000000:5E:00.0\n"_s);
        EXPECT_EQ(table.pids, busiestRowsAnd({u"905"_s}));
    }
}

// 20,000 GPU processes: their pids together are longer than the kernel lets one argument be (128 KiB),
// and the table must still come whole, with the one of them ps lists.
TEST(TelemetryBundleCommand, TwentyThousandGPUProcessesKeepTheTable)
{
    for (const QString& token : withAndWithoutToken) {
        SCOPED_TRACE(token.isEmpty() ? "without a pass token" : "with a pass token");
        const GPUTable table = gpuTable(
            "awk 'BEGIN { for (p = 200000; p < 220000; p++) printf \"%d, python3, 10, 00000000:3B:00.0\\n\", p; "
            "print \"906, sleep, 10, 00000000:3B:00.0\" }'\n",
            token);
        EXPECT_EQ(table.gpuSection.count(u'\n'), 20001);
        EXPECT_EQ(table.pids, busiestRowsAnd({u"906"_s}));
    }
}

// The thermal line in a real shell over a stand-in /sys/class/thermal: one row per zone that has both
// a type and a temperature, read without a process per zone.
TEST(TelemetryBundleCommand, TheThermalLineGivesARowPerZoneWithBothValues)
{
    ShellProbe probe;
    const QString zones = probe.folder() + u"/thermal"_s;
    for (const auto& [zone, type, temp] :
         {std::tuple{"thermal_zone0", "x86_pkg_temp\n", "45000\n"}, std::tuple{"thermal_zone1", "acpitz\n", ""},
          std::tuple{"thermal_zone2", "iwlwifi_1\n", "38000\n"}}) {
        ASSERT_TRUE(QDir().mkpath(zones + u'/' + QString::fromLatin1(zone)));
        ASSERT_TRUE(test::writeFile(zones + u'/' + QString::fromLatin1(zone) + u"/type"_s, type));
        if (*temp) {
            ASSERT_TRUE(test::writeFile(zones + u'/' + QString::fromLatin1(zone) + u"/temp"_s, temp));
        }
    }
    QString line;
    for (const QString& candidate : telemetryBundleCommand(server()).split(u'\n')) {
        if (candidate.contains(u"thermal_zone*"))
            line = candidate;
    }
    ASSERT_FALSE(line.isEmpty());

    const ShellProbe::Outcome outcome = probe.run(QString(line).replace(u"/sys/class/thermal"_s, zones), {u"cat"_s});

    EXPECT_EQ(outcome.output, u"x86_pkg_temp\t45000\niwlwifi_1\t38000\n"_s);
    EXPECT_TRUE(outcome.calls.isEmpty()) << "no cat ran";
}

// The disk sample's second of waiting runs beside the GPU and process reads: ps, here a stand-in that
// waits for the sample's sleep, sees it start, and the two copies taken around that sleep come out
// whole between their delimiter lines.
TEST(TelemetryBundleCommand, TheDiskSampleRunsBesideTheProcessTable)
{
    ShellProbe probe;
    ASSERT_TRUE(test::writeFile(probe.folder() + u"/diskstats"_s, "   8       0 sda 10 0 100 5 20 0 200 7 0 9 12\n"));
    ASSERT_TRUE(
        test::writeFile(probe.folder() + u"/diskstats.later"_s,
                        "   8       0 sda 12 0 140 5 21 0 260 7 0 9 12\n 259 0 nvme0n1 1 0 8 1 0 0 0 0 0 1 1\n"));
    const QString standIns
        = u"nvidia-smi() { :; }\n"
          "sleep() { cp diskstats.later diskstats; : > slept; }\n"
          "ps() { local i=0; while [ ! -e slept ] && [ $i -lt 200 ]; do command sleep 0.05; "
          "i=$((i + 1)); done; if [ -e slept ]; then echo beside; else echo after; fi > ps-saw; }\n"_s;
    const QString bundle = telemetryBundleCommand(server()).replace(u"/proc/diskstats"_s, u"diskstats"_s);

    const ShellProbe::Outcome outcome = probe.run(u"bash -c "_s + ShellQuote::quoted(standIns + bundle), {});

    EXPECT_EQ(outcome.exitCode, 0) << outcome.error.toStdString();
    QFile saw(probe.folder() + u"/ps-saw"_s);
    ASSERT_TRUE(saw.open(QIODevice::ReadOnly));
    EXPECT_EQ(saw.readAll(), "beside\n");
    EXPECT_EQ(sectionText(parseTelemetryBundle(outcome.output), TelemetrySection::diskIO).trimmed(),
              u"---DPRE---\n   8       0 sda 10 0 100 5 20 0 200 7 0 9 12\n---DMID---\n"
              "   8       0 sda 12 0 140 5 21 0 260 7 0 9 12\n 259 0 nvme0n1 1 0 8 1 0 0 0 0 0 1 1\n---DEND---"_s);
}

TEST(TelemetryCommandLine, WrapsTheQuotedScriptInALoginShellWithOrWithoutSudo)
{
    const QString script = QStringLiteral("echo 'a'");
    EXPECT_EQ(telemetryCommandLine(script, false, false, 12), u"bash -lc 'echo '\\''a'\\'''");
    EXPECT_EQ(telemetryCommandLine(script, false, true, 12), u"bash -lc 'echo '\\''a'\\'''");
    // What root runs has a time limit of its own: the account's cannot end it.
    const QString rootLimit = QStringLiteral(R"(/bin/sh -c 'limit=$(PATH="$PATH:/usr/bin:/bin"; command -v timeout) )"
                                             R"(&& exec "$limit" -k 2 13 "$@"; exec "$@"' kestrov-time-limit )");
    EXPECT_EQ(telemetryCommandLine(script, true, true, 12),
              QStringLiteral("sudo -S -p '' ") + rootLimit + QStringLiteral("bash -lc 'echo '\\''a'\\'''"));
    EXPECT_EQ(telemetryCommandLine(script, true, false, 12),
              QStringLiteral("sudo -n -p '' ") + rootLimit + QStringLiteral("bash -lc 'echo '\\''a'\\'''"));
}

TEST(RemoteTimeout, IsTheConnectTimeOutPlusTheExtraWithAFloor)
{
    ServerConfig s = server();
    s.connectTimeoutSeconds = 2;
    EXPECT_EQ(remoteTimeoutSeconds(s, 8, 12), 12.0);
    s.connectTimeoutSeconds = 8;
    EXPECT_EQ(remoteTimeoutSeconds(s, 8, 12), 16.0);
    s.connectTimeoutSeconds = -100;
    EXPECT_EQ(remoteTimeoutSeconds(s, 8, 12), 12.0);
    s.connectTimeoutSeconds = std::numeric_limits<qint64>::max();
    EXPECT_GT(remoteTimeoutSeconds(s, 8, 12), 9e18) << "no wrap-around";
}

// The sudo password, first match wins.
struct SudoPasswordCase {
    const char* name;
    std::optional<QString> sudoPassword;
    bool usesSSHPassword;
    std::optional<QString> saved; // in the password store
    std::optional<QString> savedSudo; // in the store's sudo item
    bool storeFails;
    std::optional<QString> recordPassword;
    std::optional<QString> expected;
    int expectedStoreReads;
};

void PrintTo(const SudoPasswordCase& c, std::ostream* out)
{
    *out << c.name;
}

class TelemetrySudoPassword : public ::testing::TestWithParam<SudoPasswordCase> { };

TEST_P(TelemetrySudoPassword, FollowsTheOrderOfItsSources)
{
    const SudoPasswordCase& c = GetParam();
    const auto backend = std::make_shared<InMemorySecretStore>();
    ServerConfig s = server();
    s.sudoPassword = c.sudoPassword;
    s.sudoUsesSSHPassword = c.usesSSHPassword;
    s.password = c.recordPassword;
    if (c.saved) {
        ASSERT_TRUE(KeychainPasswordStore(backend).savePassword(*c.saved, s));
    }
    if (c.savedSudo) {
        ASSERT_TRUE(KeychainPasswordStore(backend).savePassword(*c.savedSudo, s, KeychainPasswordStore::Item::sudo));
    }
    // A store of its own, which remembers nothing yet: its answers come from the backend.
    const KeychainPasswordStore passwords(backend);
    if (c.storeFails)
        backend->setFailure(SecretStoreError::accessDenied);
    const int readsBefore = backend->readCount();

    EXPECT_EQ(waitForResult(telemetrySudoPassword(passwords, s)), c.expected);
    EXPECT_EQ(backend->readCount() - readsBefore, c.expectedStoreReads);
}

const std::optional<QString> none;
const QString blank = QStringLiteral(" \n\t");

INSTANTIATE_TEST_SUITE_P(
    Sources,
    TelemetrySudoPassword,
    ::testing::Values(
        SudoPasswordCase{"saved sudo password, as saved, before everything else", none, false, QStringLiteral("saved"),
                         QStringLiteral(" sudo "), false, QStringLiteral("record"), QStringLiteral(" sudo "), 1},
        SudoPasswordCase{"saved sudo password beats the record's own", QStringLiteral("own"), true, none,
                         QStringLiteral("sudo"), false, none, QStringLiteral("sudo"), 1},
        SudoPasswordCase{"own sudo password, trimmed", QStringLiteral(" s3cret\n"), true, QStringLiteral("saved"), none,
                         false, QStringLiteral("record"), QStringLiteral("s3cret"), 1},
        SudoPasswordCase{"blank own password and no SSH password for sudo", blank, false, QStringLiteral("saved"), none,
                         false, QStringLiteral("record"), none, 1},
        SudoPasswordCase{"saved SSH password, as saved", none, true, QStringLiteral(" saved "), none, false,
                         QStringLiteral("record"), QStringLiteral(" saved "), 2},
        SudoPasswordCase{"record password, trimmed, when none is saved", blank, true, none, none, false,
                         QStringLiteral("  record\n"), QStringLiteral("record"), 2},
        SudoPasswordCase{"a store error counts as none saved", none, true, QStringLiteral("saved"),
                         QStringLiteral("sudo"), true, QStringLiteral("record"), QStringLiteral("record"), 2},
        SudoPasswordCase{"nothing anywhere", none, true, none, none, false, blank, none, 2}));

TEST(RunTelemetryCommand, SendsTheSudoPasswordAndOneLineFeedOnlyWhenThereIsOne)
{
    const auto runner
        = std::make_shared<FakeRunner>([](const FakeRunner::Call&) { return CommandOutput(QStringLiteral("ok")); });
    const CollectionContext context{runner, {}, KeychainPasswordStore(std::make_shared<InMemorySecretStore>())};
    ServerConfig plain = server();
    ServerConfig withPassword = server();
    withPassword.sudoEnabled = true;
    withPassword.sudoPassword = QStringLiteral("pa ss'$");
    ServerConfig withoutPassword = server();
    withoutPassword.sudoEnabled = true;
    withoutPassword.sudoUsesSSHPassword = false;

    for (const ServerConfig& s : {plain, withPassword, withoutPassword})
        EXPECT_EQ(waitForResult(runTelemetryCommand(context, QStringLiteral("id -un"), s, 14.5)),
                  CommandOutput(QStringLiteral("ok")));

    const QList<FakeRunner::Call> calls = runner->calls();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].command, u"bash -lc 'id -un'");
    EXPECT_EQ(calls[0].remoteInput, std::nullopt);
    EXPECT_EQ(calls[1].command,
              QStringLiteral("sudo -S -p '' ") + RemoteTimeLimit::rootWords(14.5)
                  + QStringLiteral(" bash -lc 'id -un'"));
    EXPECT_EQ(calls[1].remoteInput, QStringLiteral("pa ss'$\n"));
    EXPECT_EQ(calls[2].command,
              QStringLiteral("sudo -n -p '' ") + RemoteTimeLimit::rootWords(14.5)
                  + QStringLiteral(" bash -lc 'id -un'"));
    EXPECT_EQ(calls[2].remoteInput, std::nullopt);
    for (const FakeRunner::Call& call : calls) {
        EXPECT_EQ(call.timeoutSeconds, 14.5);
        EXPECT_EQ(call.passwordOverride, std::nullopt);
    }
}

TEST(RunTelemetryCommand, PassesTheRunnersErrorOnUnchanged)
{
    const RunnerError error
        = RunnerError::ssh(SSHError::nonZeroExit(1, QStringLiteral("sudo: a password is required\n")));
    const auto runner = std::make_shared<FakeRunner>(
        [error](const FakeRunner::Call&) { return CommandOutput(std::unexpected(error)); });
    const CollectionContext context{runner, {}, KeychainPasswordStore(std::make_shared<InMemorySecretStore>())};
    ServerConfig s = server();
    s.sudoEnabled = true;
    EXPECT_EQ(waitForResult(runTelemetryCommand(context, QStringLiteral("true"), s, 12)),
              CommandOutput(std::unexpected(error)));
}

// The whole way on this machine: /bin/sh runs the command line as sshd would hand it to the login
// shell, bash runs the script, and a log path made of everything a shell might take apart is only
// ever a file name.
TEST(TelemetryBundleCommand, RealShellsRunItAndAHostileLogPathStaysAFileName)
{
    ShellProbe probe;
    ASSERT_TRUE(probe.isValid());
    const QString hostile = probe.folder()
        + QStringLiteral("/logs/it's $(touch pwned1) `touch pwned2` \"q\";touch pwned3 \\ &|\nnext.log");
    QByteArray log;
    for (int i = 1; i <= 150; ++i)
        log += "step " + QByteArray::number(i) + " | loss 0.5\n";
    ASSERT_TRUE(test::writeFile(hostile, log));

    const QString line = telemetryCommandLine(telemetryBundleCommand(server({hostile})), false, false, 12);
    const ShellProbe::Outcome outcome = probe.run(line, {});

    EXPECT_EQ(outcome.exitCode, 0) << outcome.error.toStdString();
    EXPECT_EQ(probe.strayFiles(), QStringList{QStringLiteral("logs")}) << "no payload ran";
    const TelemetryBundle bundle = parseTelemetryBundle(outcome.output);
    EXPECT_EQ(bundle.size(), 7) << outcome.output.toStdString();
    QString expectedTail;
    for (int i = 31; i <= 150; ++i)
        expectedTail += QStringLiteral("step %1 | loss 0.5\n").arg(i);
    // tail's last line ends in a line feed, so the section ends with the empty line after it.
    EXPECT_EQ(sectionText(bundle, TelemetrySection::log), expectedTail + u'\n');
    EXPECT_TRUE(sectionText(bundle, TelemetrySection::diskIO).startsWith(u"---DPRE---\n"));
    EXPECT_TRUE(sectionText(bundle, TelemetrySection::diskIO).contains(u"---DEND---"));
    EXPECT_FALSE(sectionText(bundle, TelemetrySection::processes).trimmed().isEmpty());
    EXPECT_FALSE(sectionText(bundle, TelemetrySection::loadAvg).trimmed().isEmpty());
}

} // namespace
