// Which processes the collection itself started, and which owners are system accounts.
#include "collection/ProcessClassification.h"

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

struct HelperCase {
    const char* executable;
    const char* command;
    bool helper;
};

void PrintTo(const HelperCase& c, std::ostream* out)
{
    *out << c.executable << " | " << c.command;
}

class TelemetryHelperProcess : public ::testing::TestWithParam<HelperCase> { };

TEST_P(TelemetryHelperProcess, IsRecognisedByExecutableAndCommand)
{
    ProcessStat process;
    process.executable = QString::fromUtf8(GetParam().executable);
    process.command = QString::fromUtf8(GetParam().command);
    EXPECT_EQ(ProcessClassification::isTelemetryHelperProcess(process), GetParam().helper);
}

INSTANTIATE_TEST_SUITE_P(
    Rules,
    TelemetryHelperProcess,
    ::testing::Values(
        // The collection's scripts, in any case and whatever runs them.
        HelperCase{"bash", "bash -lc printf '%s\\n' '__KESTROV_SECTION_GPU__' ...", true},
        HelperCase{"sudo", "sudo -S -p  bash -lc printf '%s\\n' '__kestrov_section_gpu__'", true},
        HelperCase{"python3", "echo __Kestrov_Section_LOG__", true},
        // The Kelvin sign lower-cases to k, so it spells the marker as well.
        HelperCase{"bash",
                   "echo __\xE2\x84\xAA"
                   "ESTROV_SECTION_GPU__",
                   true},
        HelperCase{"bash", "bash -lc printf '%s\\n' '__KESTROV_NETWORK_SS__'", true},
        HelperCase{"bash", "bash -lc ... __KESTROV_PROCESS_SIGNAL_PS__", true},
        HelperCase{"python3", "/usr/bin/python3 /opt/kestrov_agent.py --port 8765", true},
        HelperCase{"systemd", "kestrov-agent.service", true},
        HelperCase{"bash", "bash -c command -v curl && curl -sS 'http://localhost/v1/export?days=14'", true},
        HelperCase{"wget", "wget http://localhost/v1/export?days=14", false},
        // The tools the scripts call.
        HelperCase{"ps", "ps -eo pid=,ppid=,user:32=,stat=", true},
        HelperCase{"PS", "PS -AXO PID=,PPID=", true},
        HelperCase{"ps", "ps aux", false},
        HelperCase{"ps", "ps -p 4242 -o pid=,user:32=", true},
        HelperCase{"ps", "ps -p 4242 -o pid=", false},
        HelperCase{"w", "w", true},
        HelperCase{"w", "[w]", true},
        HelperCase{"w", "w -h -s", true},
        HelperCase{"w", "watch w", false},
        HelperCase{"last", "last -n 5", true},
        HelperCase{"lastcomm", "lastcomm", true},
        HelperCase{"landscape-sysin", "/usr/bin/python3 /usr/bin/landscape-sysinfo", true},
        HelperCase{"python3", "/usr/bin/landscape-sysinfo --exclude-sysinfo-plugins", true},
        HelperCase{"nvidia-smi", "nvidia-smi --query-gpu=index --format=csv", true},
        HelperCase{"nvidia-smi", "nvidia-smi -l 1", false},
        HelperCase{"tail", "tail -n 120 train.log", true},
        HelperCase{"tail", "tail -n 50 train.log", false},
        HelperCase{"tail", "tail -n 1200 train.log", true},
        HelperCase{"tail", "tail -c 65536 -- /srv/train.log", true},
        HelperCase{"tail", "tail -c 65536 train.log", false},
        // The server's time limit around a command is what the command inside it is.
        HelperCase{"timeout", "timeout -k 2 13 /bin/bash -c bash -lc printf '\\n%s\\n' '__KESTROV_SECTION_GPU__'",
                   true},
        HelperCase{"timeout", "/usr/bin/timeout -k 2 9 /usr/bin/zsh -c w -h -s", true},
        HelperCase{"timeout", "/bin/timeout -k 2 13 bash -lc echo __KESTROV_SECTION_GPU__", true},
        HelperCase{"timeout", "timeout -k 2 9 /bin/sh -c /usr/bin/python3 train.py", false},
        HelperCase{"timeout", "timeout 9 w -h -s", false},
        HelperCase{"ss", "ss -H -tunap", true},
        HelperCase{"ss", "ss -tunap", true},
        HelperCase{"ss", "ss -lnt", false},
        HelperCase{"ip", "ip -brief address", true},
        HelperCase{"ip", "ip route", false},
        HelperCase{"cat", "cat /proc/net/dev", true},
        HelperCase{"cat", "cat /proc/loadavg", false},
        // A user's own work.
        HelperCase{"python3", "/usr/bin/python3 train.py --lr 3e-4", false},
        HelperCase{"head", "head -n 300", false}));

struct PassHelperCase {
    const char* name;
    const char* owner;
    qint64 pid;
    const char* command;
    bool helper;
};

// A row is the pass's own only when it carries the token, belongs to one of the pass's accounts and
// is one the script found in its own process chain; a row that copies the token otherwise stays.
class PassHelperProcess : public ::testing::TestWithParam<PassHelperCase> { };

TEST_P(PassHelperProcess, NeedsTheTokenTheAccountAndTheScriptsOwnChain)
{
    const ProcessClassification::PassProcesses pass{QStringLiteral("0123456789abcdef0123456789abcdef"),
                                                    {QStringLiteral("ada"), QStringLiteral("root")},
                                                    {7001, 7002}};
    ProcessStat process;
    process.pid = GetParam().pid;
    process.owner = QString::fromUtf8(GetParam().owner);
    process.executable = QStringLiteral("ps");
    process.command = QString::fromUtf8(GetParam().command);
    EXPECT_EQ(ProcessClassification::isPassHelperProcess(process, pass), GetParam().helper);
    ProcessClassification::PassProcesses noToken = pass;
    noToken.token.clear();
    EXPECT_FALSE(ProcessClassification::isPassHelperProcess(process, noToken));
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    PassHelperProcess,
    ::testing::Values(
        PassHelperCase{"own_ps", "ada", 7001, "ps -eo pid=,args=0123456789abcdef0123456789abcdef --no-headers", true},
        PassHelperCase{"own_awk_as_root", "root", 7002, "awk -v pass=0123456789abcdef0123456789abcdef NR <= 300", true},
        PassHelperCase{"another_token", "ada", 7001, "ps -eo pid=,args=ffffffffffffffffffffffffffffffff", false},
        PassHelperCase{"look_alike_without_token", "ada", 7001,
                       "bash -lc printf '%s\\n' '__KESTROV_SECTION_GPU__' tail -n 120 ps -eo pid=", false},
        PassHelperCase{"another_account_copying_the_token", "bob", 7001, "sleep 600 0123456789abcdef0123456789abcdef",
                       false},
        PassHelperCase{"own_account_outside_the_chain", "ada", 8001, "sleep 600 0123456789abcdef0123456789abcdef",
                       false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemOwners, AreNineAccountsComparedLowerCased)
{
    EXPECT_EQ(ProcessClassification::systemOwners().size(), 9);
    for (const char* owner : {"root", "daemon", "messagebus", "systemd-network", "systemd-resolve", "systemd-timesync",
                              "nobody", "dbus", "syslog", "Root", "NOBODY"})
        EXPECT_TRUE(ProcessClassification::isSystemOwner(QString::fromLatin1(owner))) << owner;
    for (const char* owner : {"rootless", "ada", "", " root", "systemd-coredump"})
        EXPECT_FALSE(ProcessClassification::isSystemOwner(QString::fromLatin1(owner))) << owner;
}

} // namespace
