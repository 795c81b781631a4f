// The preflight and signal scripts of a termination request, and how their output reads.
#include "termination/ProcessSignalScripts.h"
#include "support/ShellProbe.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::ProcessSignalScripts;
using namespace Qt::StringLiterals;
using Verification = RemoteProcessTerminationVerification;
using Kind = SignalReport::Kind;

namespace {

TEST(ProcessSignalScripts, PreflightReadsOnePidAndTheGPUAppsThenWhetherThePidIsTheProgramsOwn)
{
    const QStringList lines = processSignalPreflightCommand(4242).split(u'\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.first(4).join(u'\n'),
              u"printf '%s\\n' '__KESTROV_PROCESS_SIGNAL_PS__'\n"
              "ps -p 4242 -o pid=,ppid=,user:32=,stat:8=,pcpu:8=,pmem:6=,etime:16=,rss:12=,comm:15=,args= 2>/dev/null "
              "|| true\n"
              "printf '%s\\n' '__KESTROV_PROCESS_SIGNAL_GPU__'\n"
              "command -v nvidia-smi >/dev/null 2>&1 && nvidia-smi "
              "--query-compute-apps=pid,process_name,used_memory,gpu_bus_id --format=csv,noheader,nounits "
              "2>/dev/null || true"_s);
    EXPECT_EQ(lines[4], u"printf '%s\\n' '__KESTROV_PROCESS_SIGNAL_OWN__'"_s);
}

// The preflight's last part from a real shell and awk over a stand-in ps: the script runs in a session loop of the
// program's connection (sshd 500). A pid under that connection (another session's command, its loop) is the
// program's own; the user's shell on another connection, a copy of the loop and the sshd above both are not.
TEST(ProcessSignalScripts, PreflightTellsTheProgramsOwnProcessesByTheirConnection)
{
    const QString rows = u"printf ' %s 700 sh\\n 700 600 sh\\n 600 500 sh\\n 500 400 sshd\\n 400 1 sshd\\n"
                         " 610 500 sh\\n 611 610 timeout\\n 612 611 bash\\n 510 400 sshd\\n 511 510 bash\\n"
                         " 900 1 sh\\n' $$; return 0"_s;
    for (const auto& [pid, own] : std::initializer_list<std::pair<qint64, bool>>{{612, true},
                                                                                 {610, true},
                                                                                 {600, true},
                                                                                 {500, true},
                                                                                 {511, false},
                                                                                 {510, false},
                                                                                 {400, false},
                                                                                 {900, false},
                                                                                 {1, false},
                                                                                 {77777, false}}) {
        SCOPED_TRACE(pid);
        const QString script = processSignalPreflightCommand(pid).split(u'\n').last();
        test::ShellProbe probe;
        const test::ShellProbe::Outcome outcome = probe.run(script, {u"ps"_s}, {{u"ps"_s, rows}});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.error.toStdString();
        EXPECT_EQ(isOwnProcess(parseProcessSignalBundle(u"__KESTROV_PROCESS_SIGNAL_OWN__\n"_s + outcome.output)), own)
            << outcome.output.toStdString();
    }
}

TEST(ProcessSignalScripts, SignalCommandSendsTheRawSignalThenVerifiesAfterOneSecond)
{
    const QString term = processSignalCommand(RemoteProcessSignal::terminate, 4242);
    EXPECT_TRUE(term.contains(u"kill -TERM 4242 2>&1)"_s)) << term.toStdString();
    EXPECT_TRUE(term.contains(u"\nsleep 1\nif kill -0 4242 2>/dev/null; then\n"
                              "    printf '%s\\n' '__KESTROV_PROCESS_SIGNAL_STILL_RUNNING__'\n"
                              "else\n"
                              "    printf '%s\\n' '__KESTROV_PROCESS_SIGNAL_NOT_RUNNING__'\n"
                              "fi"_s))
        << term.toStdString();
    EXPECT_FALSE(term.endsWith(u'\n'));
    EXPECT_TRUE(processSignalCommand(RemoteProcessSignal::kill, 77).contains(u"kill -KILL 77 2>&1)"_s));
}

// The script in a real bash, with `kill` and `ps` standing in as shell functions: what it prints for
// each way kill can end.
struct ShellCase {
    const char* name;
    const char* killFunction;
    const char* psFunction;
    SignalReport report;
};

void PrintTo(const ShellCase& c, std::ostream* out)
{
    *out << c.name;
}

class SignalCommandInBash : public ::testing::TestWithParam<ShellCase> { };

TEST_P(SignalCommandInBash, ReportsWhatKillDid)
{
    const QString script = QString::fromUtf8(GetParam().killFunction) + u'\n' + QString::fromUtf8(GetParam().psFunction)
        + u"\nsleep() { :; }\n"_s + processSignalCommand(RemoteProcessSignal::terminate, 4242);
    QProcess bash;
    bash.start(u"bash"_s, {u"-c"_s, script});
    ASSERT_TRUE(bash.waitForFinished(10000));
    ASSERT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
    const QString output = QString::fromUtf8(bash.readAllStandardOutput());
    EXPECT_EQ(readSignalReport(output), GetParam().report) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    SignalCommandInBash,
    ::testing::Values(ShellCase{"Gone",
                                "kill() { [ \"$1\" = -0 ] && return 1; return 0; }",
                                "ps() { return 0; }",
                                {Kind::delivered, Verification::notRunning, {}}},
                      ShellCase{"StillRunning",
                                "kill() { return 0; }",
                                "ps() { return 0; }",
                                {Kind::delivered, Verification::stillRunning, {}}},
                      ShellCase{
                          "Refused",
                          "kill() { echo \"bash: kill: ($2) - Operation not permitted\" >&2; return 1; }",
                          "ps() { return 0; }",
                          {Kind::refused, Verification::unknown, u"bash: kill: (4242) - Operation not permitted"_s}},
                      ShellCase{"RefusedSilently",
                                "kill() { return 2; }",
                                "ps() { return 0; }",
                                {Kind::refused, Verification::unknown, u"kill exited with status 2"_s}},
                      ShellCase{"NoSuchProcess",
                                "kill() { echo \"bash: kill: ($2) - No such process\" >&2; return 1; }",
                                "ps() { return 1; }",
                                {Kind::processGone, Verification::notRunning, {}}}),
    [](const ::testing::TestParamInfo<ShellCase>& info) { return std::string(info.param.name); });

TEST(ProcessSignalScripts, VerificationMarkersReadInTheirOrder)
{
    EXPECT_EQ(readSignalReport(u"__KESTROV_PROCESS_SIGNAL_STILL_RUNNING__\n__KESTROV_PROCESS_SIGNAL_NOT_RUNNING__\n"_s),
              (SignalReport{Kind::delivered, Verification::notRunning, {}}));
    EXPECT_EQ(readSignalReport(u"motd\n  __KESTROV_PROCESS_SIGNAL_STILL_RUNNING__\n"_s),
              (SignalReport{Kind::delivered, Verification::stillRunning, {}}));
    EXPECT_EQ(readSignalReport(u""_s), (SignalReport{Kind::delivered, Verification::unknown, {}}));
}

struct BundleCase {
    const char* name;
    QString output;
    QMap<QString, QString> parts;
};

void PrintTo(const BundleCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProcessSignalBundle : public ::testing::TestWithParam<BundleCase> { };

TEST_P(ProcessSignalBundle, CutsAtTheTwoMarkers)
{
    EXPECT_EQ(parseProcessSignalBundle(GetParam().output), GetParam().parts);
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    ProcessSignalBundle,
    ::testing::Values(BundleCase{"Both",
                                 u"banner\n__KESTROV_PROCESS_SIGNAL_PS__\n  42  1 ada R 1 1 00:01 10 sleep sleep 9\n"
                                 "__KESTROV_PROCESS_SIGNAL_GPU__\n42, python, 4096, 00:3B\n"_s,
                                 {{u"process"_s, u"  42  1 ada R 1 1 00:01 10 sleep sleep 9\n"_s},
                                  {u"gpu"_s, u"42, python, 4096, 00:3B\n\n"_s}}},
                      BundleCase{"MarkersBetweenBlanksEmptyLinesKept",
                                 u" __KESTROV_PROCESS_SIGNAL_PS__\t\r\n\nrow\r\n__KESTROV_PROCESS_SIGNAL_GPU__"_s,
                                 {{u"process"_s, u"\nrow\r\n"_s}, {u"gpu"_s, QString()}}},
                      BundleCase{"RepeatedMarkerContinues",
                                 u"__KESTROV_PROCESS_SIGNAL_PS__\na\n__KESTROV_PROCESS_SIGNAL_GPU__\ng\n"
                                 "__KESTROV_PROCESS_SIGNAL_PS__\nb"_s,
                                 {{u"process"_s, u"a\nb\n"_s}, {u"gpu"_s, u"g\n"_s}}},
                      BundleCase{"NoProcessMarker", u"__KESTROV_PROCESS_SIGNAL_GPU__\n"_s, {{u"gpu"_s, u"\n"_s}}},
                      BundleCase{"MarkerBesideText", u"x __KESTROV_PROCESS_SIGNAL_PS__\nrow\n"_s, {}}),
    [](const ::testing::TestParamInfo<BundleCase>& info) { return std::string(info.param.name); });

} // namespace
