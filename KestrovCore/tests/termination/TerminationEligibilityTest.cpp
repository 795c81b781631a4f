// Who may signal which process: the administrator's and the user's rule chains in their order, the
// protected processes, and the resource pressure that makes a user's own process eligible.
#include "termination/TerminationEligibility.h"

#include "support/TerminationTestSupport.h"

#include "collector/RemoteTelemetryCollector.h"
#include "servers/AccountName.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kestrov;
using namespace Qt::StringLiterals;
using kestrov::test::terminationServer;
using Reason = RemoteProcessTerminationFailureReason;

namespace kestrov {

inline void PrintTo(const RemoteProcessTerminationEligibility& e, std::ostream* out)
{
    *out << (e.isEligible ? "eligible" : "refused") << " "
         << (e.rejectionReason ? rawValue(*e.rejectionReason).toStdString() : "-") << " \"" << e.message.toStdString()
         << "\" summary " << e.pressureSummary.value_or(u"-"_s).toStdString();
}

} // namespace kestrov

namespace {

// alice's training job at 97.4 % CPU with 12 GiB resident: eligible for her on CPU and RAM.
ProcessStat busyProcess()
{
    ProcessStat p;
    p.serverName = u"gpu-1"_s;
    p.pid = 4242;
    p.parentPID = 4100;
    p.owner = u"alice"_s;
    p.state = u"R"_s;
    p.cpuPercent = 97.4;
    p.residentMemoryKB = 12'582'912;
    p.executable = u"python"_s;
    p.command = u"      python train.py --epochs 3"_s;
    p.kind = ProcessKind::training;
    return p;
}

struct EligibilityCase {
    const char* name;
    std::function<void(ProcessStat&, ServerConfig&)> change;
    bool admin;
    std::optional<QString> requester;
    std::optional<Reason> reason; // none: eligible
    QString message;
};

void PrintTo(const EligibilityCase& c, std::ostream* out)
{
    *out << c.name;
}

class TerminationEligibilityRules : public ::testing::TestWithParam<EligibilityCase> { };

TEST_P(TerminationEligibilityRules, FirstRuleThatAppliesDecides)
{
    ProcessStat process = busyProcess();
    ServerConfig server = terminationServer();
    if (GetParam().change)
        GetParam().change(process, server);

    const RemoteProcessTerminationEligibility eligibility
        = RemoteTelemetryCollector::terminationEligibility(process, server, GetParam().admin, GetParam().requester);

    EXPECT_EQ(eligibility.isEligible, !GetParam().reason.has_value());
    EXPECT_EQ(eligibility.rejectionReason, GetParam().reason);
    EXPECT_EQ(eligibility.message, GetParam().message);
    if (GetParam().reason || GetParam().admin) {
        EXPECT_EQ(eligibility.pressureSummary, std::nullopt);
    }
}

const auto owner
    = [](const char* name) { return [name](ProcessStat& p, ServerConfig&) { p.owner = QString::fromUtf8(name); }; };
const auto pid = [](qint64 value) { return [value](ProcessStat& p, ServerConfig&) { p.pid = value; }; };
const auto idle = [](ProcessStat& p, ServerConfig&) {
    p.cpuPercent = 3;
    p.residentMemoryKB = 2048;
};
const QString pressure = u"CPU 97% >= 80%, RAM 12.0 GB >= 8.0 GB"_s;
const QString eligibleForAlice = u"Eligible for process termination: "_s + pressure + u'.';

INSTANTIATE_TEST_SUITE_P(
    Table,
    TerminationEligibilityRules,
    ::testing::Values(
        // An administrator: only the pid counts.
        EligibilityCase{"AdminPid1", pid(1), true, std::nullopt, Reason::invalidPID,
                        u"Refusing to signal pid 1. Only user workload PIDs greater than 1 are eligible."_s},
        EligibilityCase{"AdminAnything",
                        [](ProcessStat& p, ServerConfig&) {
                            p.pid = 2;
                            p.owner = u"root"_s;
                            p.executable = u"sshd"_s;
                            p.command = u"sshd: __KESTROV_SECTION_GPU__"_s;
                            p.state = u"Zs"_s;
                            p.parentPID = 0;
                            p.cpuPercent = 0;
                            p.residentMemoryKB = 0;
                        },
                        true, std::nullopt, std::nullopt, u"Eligible: superuser may signal pid 2 owned by root."_s},
        // Anyone else, in rule order: the owner comes first, even before pid 1.
        EligibilityCase{"OtherOwnerBeforePid1",
                        [](ProcessStat& p, ServerConfig&) {
                            p.pid = 1;
                            p.owner = u"root"_s;
                        },
                        false, u"Alice"_s, Reason::notProcessOwner,
                        u"Refusing to signal pid 1 because it is owned by root, not alice."_s},
        EligibilityCase{"NoRequester", nullptr, false, std::nullopt, Reason::notProcessOwner,
                        u"Refusing to signal pid 4242 because it is owned by alice, not the current user."_s},
        EligibilityCase{"BlankRequester", nullptr, false, u" \n"_s, Reason::notProcessOwner,
                        u"Refusing to signal pid 4242 because it is owned by alice, not the current user."_s},
        EligibilityCase{"OwnerCaseAndBlanksIgnored",
                        [](ProcessStat& p, ServerConfig& s) {
                            p.owner = u" ALICE "_s;
                            s.user = u"\tAlice\n"_s;
                        },
                        false, u"alice"_s, std::nullopt, eligibleForAlice},
        // Whose the process is follows the server's own login, not the name the requester gave.
        EligibilityCase{"RequesterNameIsNotTheLogin", nullptr, false, u"mallory"_s, std::nullopt, eligibleForAlice},
        EligibilityCase{"SameNameOtherServerLogin", [](ProcessStat&, ServerConfig& s) { s.user = u"Bob"_s; }, false,
                        u"alice"_s, Reason::notProcessOwner,
                        u"Refusing to signal pid 4242 because it is owned by alice, not bob."_s},
        // A blank login signs in as the local account, so that account's processes are the requester's.
        EligibilityCase{"BlankLoginIsTheLocalAccount",
                        [](ProcessStat& p, ServerConfig& s) {
                            s.user = u" \t"_s;
                            p.owner = AccountName::current();
                        },
                        false, u"alice"_s, std::nullopt, eligibleForAlice},
        EligibilityCase{"BlankLoginOtherOwner", [](ProcessStat&, ServerConfig& s) { s.user = u"  "_s; }, false,
                        u"alice"_s, Reason::notProcessOwner,
                        u"Refusing to signal pid 4242 because it is owned by alice, not "_s
                            + AccountName::current().toLower() + u'.'},
        EligibilityCase{"OwnPid1", pid(1), false, u"alice"_s, Reason::invalidPID,
                        u"Refusing to signal pid 1. Only user workload PIDs greater than 1 are eligible."_s},
        EligibilityCase{"TelemetryHelper",
                        [](ProcessStat& p, ServerConfig&) {
                            p.executable = u"bash"_s;
                            p.command = u"bash -lc printf '%s\\n' '__KESTROV_PROCESS_SIGNAL_PS__'"_s;
                        },
                        false, u"alice"_s, Reason::telemetryHelper,
                        u"Refusing to signal pid 4242 because it appears to be ORIV Danth telemetry collection."_s},
        EligibilityCase{"ProtectedExecutableAnyCase", [](ProcessStat& p, ServerConfig&) { p.executable = u"SSHD"_s; },
                        false, u"alice"_s, Reason::protectedSystemProcess,
                        u"Refusing to signal pid 4242 because it is classified as a protected system process."_s},
        EligibilityCase{"KernelThread",
                        [](ProcessStat& p, ServerConfig&) {
                            p.executable = u"kworker/0:1"_s;
                            p.command = u"      [kworker/0:1-events] "_s;
                        },
                        false, u"alice"_s, Reason::protectedSystemProcess,
                        u"Refusing to signal pid 4242 because it is classified as a protected system process."_s},
        EligibilityCase{"NoParent", [](ProcessStat& p, ServerConfig&) { p.parentPID = 0; }, false, u"alice"_s,
                        Reason::protectedSystemProcess,
                        u"Refusing to signal pid 4242 because it is classified as a protected system process."_s},
        EligibilityCase{"SystemKind", [](ProcessStat& p, ServerConfig&) { p.kind = ProcessKind::system; }, false,
                        u"alice"_s, Reason::protectedSystemProcess,
                        u"Refusing to signal pid 4242 because it is classified as a protected system process."_s},
        EligibilityCase{"ZombieLowerCase", [](ProcessStat& p, ServerConfig&) { p.state = u"zs"_s; }, false, u"alice"_s,
                        Reason::zombieProcess,
                        u"Refusing to signal zombie pid 4242. Terminate or restart its parent process instead."_s},
        EligibilityCase{"NoPressure", idle, false, u"alice"_s, Reason::noResourcePressure,
                        u"Refusing to signal pid 4242 because it is below the configured CPU, RAM, and GPU pressure "
                        "thresholds."_s},
        EligibilityCase{"OwnBusyProcess", nullptr, false, u"alice"_s, std::nullopt, eligibleForAlice}),
    [](const ::testing::TestParamInfo<EligibilityCase>& info) { return std::string(info.param.name); });

TEST(TerminationEligibility, EligibleUserRequestCarriesTheSummaryAndTheTwoArgumentFormIsTheAdministrators)
{
    const RemoteProcessTerminationEligibility own
        = RemoteTelemetryCollector::terminationEligibility(busyProcess(), terminationServer(), false, u"alice"_s);
    EXPECT_EQ(own.pressureSummary, pressure);

    ProcessStat rootShell = busyProcess();
    rootShell.owner = u"root"_s;
    EXPECT_EQ(RemoteTelemetryCollector::terminationEligibility(rootShell, terminationServer()),
              RemoteTelemetryCollector::terminationEligibility(rootShell, terminationServer(), true, std::nullopt));
    EXPECT_TRUE(RemoteTelemetryCollector::terminationEligibility(rootShell, terminationServer()).isEligible);
}

TEST(TerminationEligibility, ProtectedExecutablesAreTheEighteenNamesComparedExactly)
{
    EXPECT_EQ(TerminationEligibility::protectedExecutables().size(), 18);
    ProcessStat p = busyProcess();
    for (const char* name : {"systemd-udevd", "Containerd", "agetty", "launchd", "systemd-journal"}) {
        p.executable = QString::fromUtf8(name);
        EXPECT_TRUE(TerminationEligibility::isProtectedSystemProcess(p)) << name;
    }
    for (const char* name : {" sshd", "systemd-journald", "cron2", "python"}) {
        p.executable = QString::fromUtf8(name);
        EXPECT_FALSE(TerminationEligibility::isProtectedSystemProcess(p)) << name;
    }
}

struct PressureCase {
    const char* name;
    double cpuPercent;
    qint64 residentMemoryKB;
    std::optional<double> gpuMemoryMB;
    double cpuThreshold;
    double memoryThresholdGB;
    std::optional<QString> summary;
};

void PrintTo(const PressureCase& c, std::ostream* out)
{
    *out << c.name;
}

class ResourcePressure : public ::testing::TestWithParam<PressureCase> { };

TEST_P(ResourcePressure, SummaryNamesEveryLimitReached)
{
    const PressureCase& c = GetParam();
    ProcessStat p = busyProcess();
    p.cpuPercent = c.cpuPercent;
    p.residentMemoryKB = c.residentMemoryKB;
    p.gpuMemoryMB = c.gpuMemoryMB;
    ServerConfig server = terminationServer();
    server.wildProcessCPUThreshold = c.cpuThreshold;
    server.wildProcessMemoryGBThreshold = c.memoryThresholdGB;
    EXPECT_EQ(TerminationEligibility::resourcePressureSummary(p, server), c.summary);
}

constexpr qint64 gib = 1'048'576;

INSTANTIATE_TEST_SUITE_P(
    Table,
    ResourcePressure,
    ::testing::Values(PressureCase{"Example", 97.4, 12 * gib, std::nullopt, 80, 8,
                                   u"CPU 97% >= 80%, RAM 12.0 GB >= 8.0 GB"_s},
                      PressureCase{"CPUAtLimitCounts", 80, 0, std::nullopt, 80, 8, u"CPU 80% >= 80%"_s},
                      PressureCase{"CPUJustBelow", 79.99, 0, std::nullopt, 80, 8, std::nullopt},
                      PressureCase{"CPULimitAtLeast50", 50, 0, std::nullopt, 20, 8, u"CPU 50% >= 50%"_s},
                      PressureCase{"CPUHalfRoundsAway", 180.5, 0, std::nullopt, 62.5, 8, u"CPU 181% >= 63%"_s},
                      PressureCase{"RAMAtLimitCounts", 0, 8 * gib, std::nullopt, 80, 8, u"RAM 8.0 GB >= 8.0 GB"_s},
                      PressureCase{"RAMLimitAtLeast1", 0, gib, std::nullopt, 80, 0.25, u"RAM 1.0 GB >= 1.0 GB"_s},
                      PressureCase{"RAMBelowOne", 0, gib - 1, std::nullopt, 80, 0.25, std::nullopt},
                      PressureCase{"GPUAtOneGiB", 0, 0, 1024.0, 80, 8, u"GPU 1.0 GB >= 1.0 GB"_s},
                      PressureCase{"GPUBelowOneGiB", 0, 0, 1023.0, 80, 8, std::nullopt},
                      PressureCase{"AllThree", 400, 20 * gib, 40960.0, 80, 8,
                                   u"CPU 400% >= 80%, RAM 20.0 GB >= 8.0 GB, GPU 40.0 GB >= 1.0 GB"_s}),
    [](const ::testing::TestParamInfo<PressureCase>& info) { return std::string(info.param.name); });

TEST(TerminationEligibility, NormalizedUsernameTrimsAndLowerCases)
{
    EXPECT_EQ(TerminationEligibility::normalizedUsername(std::nullopt), std::nullopt);
    EXPECT_EQ(TerminationEligibility::normalizedUsername(u" \r\n\t"_s), std::nullopt);
    EXPECT_EQ(TerminationEligibility::normalizedUsername(u"\u00A0Ada.Lovelace\n"_s), u"ada.lovelace"_s);
    ProcessStat p = busyProcess();
    p.owner = u"ADA.LOVELACE "_s;
    EXPECT_TRUE(TerminationEligibility::isProcessOwnerAuthorized(p, u" ada.lovelace"_s));
    EXPECT_FALSE(TerminationEligibility::isProcessOwnerAuthorized(p, u"ada"_s));
    EXPECT_FALSE(TerminationEligibility::isProcessOwnerAuthorized(p, std::nullopt));
}

} // namespace
