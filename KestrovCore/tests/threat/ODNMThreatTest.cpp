#include "threat/ODNMThreat.h"
#include "runs/TrainingSignal.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace kestrov;

namespace {

SSHAuthEvent event(const char* type, const char* remoteIP, qint64 attempts = 1)
{
    SSHAuthEvent e;
    e.type = QString::fromUtf8(type);
    e.remoteIP = QString::fromUtf8(remoteIP);
    e.attemptCount = attempts;
    return e;
}

NetworkConnectionStat connection(const char* local,
                                 const char* remote,
                                 std::optional<QString> process = std::nullopt,
                                 std::optional<QString> direction = std::nullopt)
{
    NetworkConnectionStat c;
    c.protocolName = QStringLiteral("tcp");
    c.state = QStringLiteral("ESTAB");
    c.localAddress = QString::fromUtf8(local);
    c.remoteAddress = QString::fromUtf8(remote);
    c.processName = std::move(process);
    c.direction = std::move(direction);
    return c;
}

NetworkConnectionStat inboundSSH(const char* remote)
{
    return connection("10.0.0.2:22", remote, QStringLiteral("sshd"), QStringLiteral("in"));
}

NetworkConnectionStat outboundHTTPS(const char* remote)
{
    return connection("10.0.0.2:51000", remote, QStringLiteral("curl"), QStringLiteral("out"));
}

struct ScoreCase {
    std::string name;
    QList<SSHAuthEvent> events;
    NetworkConnectionStat connection;
    double score;
};

class ODNMThreatScore : public ::testing::TestWithParam<ScoreCase> { };

TEST_P(ODNMThreatScore, WeighsTheEvidenceOfTheRemoteHost)
{
    const ScoreCase& c = GetParam();
    const double got = ODNMThreat::score(c.connection, ODNMThreat::evidence(c.events));
    EXPECT_NEAR(got, c.score, 1e-12);
}

QList<SSHAuthEvent> nineFailed(const char* host)
{
    return {event("failed", host, 9)};
}

NetworkConnectionStat withOwnScore(NetworkConnectionStat c, double score)
{
    c.threatScore = score;
    return c;
}

std::vector<ScoreCase> scoreCases()
{
    const auto probes = [](const char* host) {
        return QList<SSHAuthEvent>{event("probe", host, 50), event("probe", host, 40), event("probe", host, 9)};
    };
    return {
        {"AgentScoreTakenUncapped", {}, withOwnScore(inboundSSH("127.0.0.1:51234"), 1.7), 1.7},
        {"Loopback", nineFailed("127.0.0.1"), inboundSSH("127.0.0.1:51234"), 0},
        {"IPv6Loopback", {}, inboundSSH("[::1]:22"), 0},
        {"Unspecified", nineFailed("0.0.0.0"), inboundSSH("0.0.0.0:22"), 0},
        {"Multicast", nineFailed("224.0.0.251"), inboundSSH("224.0.0.251:5353"), 0},
        {"Reserved", nineFailed("240.0.0.1"), inboundSSH("240.0.0.1:5353"), 0},
        {"IPv6Multicast", {}, inboundSSH("[ff02::1]:546"), 0},
        {"MappedIPv4IsInfrastructure", nineFailed("::ffff:203.0.113.7"), inboundSSH("[::ffff:203.0.113.7]:40000"), 0},
        {"EmptyRemote", {}, inboundSSH(""), 0},
        {"SameHostBothEnds", nineFailed("10.0.0.5"), connection("10.0.0.5:22", "10.0.0.5:40000"), 0},
        // 0.42 * log10(10) + 0.1 for the inbound SSH connection from a public host.
        {"FailedAttempts", nineFailed("203.0.113.7"), inboundSSH("203.0.113.7:40000"), 0.52},
        // An invalid-user event of count 0 weighs 1; the larger count stays 9.
        {"InvalidUserAdds",
         {event("failed", "203.0.113.7", 9), event("invalid_user", "203.0.113.7", 0)},
         inboundSSH("203.0.113.7:40000"),
         0.74},
        {"SuccessAfterFailuresCapsAtOne",
         {event("failed", "203.0.113.7", 9), event("invalid_user", "203.0.113.7", 0), event("success", "203.0.113.7")},
         inboundSSH("203.0.113.7:40000"),
         1.0},
        // Failures plus probes: 0.42 * log10(2) + 0.18 * log10(100).
        {"ProbesAddToFailures",
         {event("failed", "198.51.100.7"), event("probe", "198.51.100.7", 99)},
         outboundHTTPS("198.51.100.7:443"),
         0.42 * std::log10(2.0) + 0.36},
        {"ProbesOnly", probes("198.51.100.7"), outboundHTTPS("198.51.100.7:443"), 0.36},
        {"ProbesThenSuccessStays", probes("198.51.100.7") + QList<SSHAuthEvent>{event("success", "198.51.100.7")},
         outboundHTTPS("198.51.100.7:443"), 0.36},
        {"SuccessAloneScoresNothing", {event("success", "198.51.100.7")}, outboundHTTPS("198.51.100.7:443"), 0},
        {"PrivateHostWithoutInboundTerm", nineFailed("192.168.4.20"), inboundSSH("192.168.4.20:40000"), 0.42},
        {"NoEvidenceInboundPublic", {}, inboundSSH("203.0.113.7:40000"), 0.1},
        {"NoEvidenceInboundPrivate", {}, inboundSSH("10.0.0.9:40000"), 0},
        {"NoEvidenceOutbound", {}, outboundHTTPS("203.0.113.7:443"), 0},
        // The sign-in record's port does not matter: evidence is kept by host.
        {"EvidenceKeyedByHost", {event("failed", "203.0.113.7:51000", 9)}, inboundSSH("203.0.113.7:40000"), 0.52},
        {"IPv6Evidence", {event("failed", "[2001:db8::7]:51000", 9)}, inboundSSH("[2001:db8::7]:40000"), 0.52},
    };
}

INSTANTIATE_TEST_SUITE_P(Table,
                         ODNMThreatScore,
                         ::testing::ValuesIn(scoreCases()),
                         [](const ::testing::TestParamInfo<ScoreCase>& info) { return info.param.name; });

TEST(ODNMThreatEvidence, SumsWeightsPerHostAndKind)
{
    const ODSSHEvidenceTable table = ODNMThreat::evidence({
        event("failed", "203.0.113.7:51000", 3),
        event("failed", "203.0.113.7", 0),
        event("invalid_user", "203.0.113.7", -5),
        event("probe", "203.0.113.7", 4),
        event("success", "203.0.113.7", 2),
        event("success", "198.51.100.7"),
    });
    EXPECT_EQ(table.size(), 2);
    EXPECT_EQ(table.value(QStringLiteral("203.0.113.7")), (ODSSHEvidence{4, 1, 4, 2}));
    EXPECT_EQ(table.value(QStringLiteral("198.51.100.7")), (ODSSHEvidence{0, 0, 0, 1}));
}

TEST(ODNMThreatEvidence, LeavesOutLoopbackAndHostlessEvents)
{
    const ODSSHEvidenceTable table = ODNMThreat::evidence({
        event("failed", "::1"),
        event("failed", "[::1]:22"),
        event("failed", "127.0.0.2"),
        event("failed", "127.0.0.1:40000"),
        event("failed", ""),
        event("failed", " \t"),
    });
    EXPECT_TRUE(table.isEmpty());
}

TEST(ODNMThreatEvidence, UnknownTypesCreateAnEmptyEntry)
{
    const ODSSHEvidenceTable table
        = ODNMThreat::evidence({event("disconnect", "203.0.113.7", 5), event("Failed", "198.51.100.7", 5)});
    EXPECT_EQ(table.size(), 2);
    EXPECT_EQ(table.value(QStringLiteral("203.0.113.7")), ODSSHEvidence{});
    EXPECT_EQ(table.value(QStringLiteral("198.51.100.7")), ODSSHEvidence{});
}

// Attempt counts arrive from servers unchecked; their sum stops at the largest count rather than
// overflowing.
TEST(ODNMThreatEvidence, HugeCountsSaturate)
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    const ODSSHEvidenceTable table
        = ODNMThreat::evidence({event("failed", "203.0.113.7", most), event("failed", "203.0.113.7", most)});
    EXPECT_EQ(table.value(QStringLiteral("203.0.113.7")).failed, most);
    EXPECT_DOUBLE_EQ(ODNMThreat::score(inboundSSH("203.0.113.7:40000"), table), 1.0);
}

struct TintCase {
    double score;
    ODThreatLevel level;
};

class ODNMThreatTint : public ::testing::TestWithParam<TintCase> { };

TEST_P(ODNMThreatTint, MapsScoresToLevels)
{
    EXPECT_EQ(ODNMThreat::tint(GetParam().score), GetParam().level) << GetParam().score;
}

INSTANTIATE_TEST_SUITE_P(Table,
                         ODNMThreatTint,
                         ::testing::Values(TintCase{1.7, ODThreatLevel::high},
                                           TintCase{0.6, ODThreatLevel::high},
                                           TintCase{0.5999, ODThreatLevel::elevated},
                                           TintCase{0.3, ODThreatLevel::elevated},
                                           TintCase{0.2999, ODThreatLevel::low},
                                           TintCase{0.0001, ODThreatLevel::low},
                                           TintCase{0, ODThreatLevel::normal},
                                           TintCase{-1, ODThreatLevel::normal}));

struct InboundCase {
    const char* local;
    const char* process;
    const char* direction;
    bool inbound;
};

class ODNMThreatInboundSSH : public ::testing::TestWithParam<InboundCase> { };

TEST_P(ODNMThreatInboundSSH, NeedsTheSSHEndAndNoOutboundDirection)
{
    const InboundCase& c = GetParam();
    const auto optionalText
        = [](const char* value) { return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt; };
    const NetworkConnectionStat conn
        = connection(c.local, "203.0.113.7:40000", optionalText(c.process), optionalText(c.direction));
    EXPECT_EQ(ODNMThreat::isInboundSSH(conn), c.inbound) << c.local << " " << (c.process ? c.process : "-");
}

INSTANTIATE_TEST_SUITE_P(Table,
                         ODNMThreatInboundSSH,
                         ::testing::Values(InboundCase{"10.0.0.2:22", nullptr, nullptr, true},
                                           InboundCase{"[::]:22", nullptr, "in", true},
                                           InboundCase{"10.0.0.2:2222", "sshd", nullptr, true},
                                           InboundCase{"10.0.0.2:2222", "sshd", "out", false},
                                           InboundCase{"10.0.0.2:22", nullptr, "out", false},
                                           InboundCase{"10.0.0.2:22", nullptr, "IN", false},
                                           InboundCase{"10.0.0.2:2222", "sshd-session", nullptr, false},
                                           InboundCase{"10.0.0.2:2222", nullptr, nullptr, false}));

struct SignalCase {
    std::string name;
    TrainingRun run;
    bool hasSignal;
};

class TrainingRunSignal : public ::testing::TestWithParam<SignalCase> { };

TEST_P(TrainingRunSignal, NeedsALossOrHyperparameters)
{
    EXPECT_EQ(odHasTrainingSignal(GetParam().run), GetParam().hasSignal);
}

TrainingRun runWith(std::optional<double> currentLoss, QList<double> losses, QMap<QString, QString> hyper = {})
{
    TrainingRun run;
    run.currentLoss = currentLoss;
    for (double loss : losses) {
        TrainingMetric metric;
        metric.loss = loss;
        run.metrics.append(metric);
    }
    run.hyperparameters = std::move(hyper);
    return run;
}

INSTANTIATE_TEST_SUITE_P(Table,
                         TrainingRunSignal,
                         ::testing::Values(SignalCase{"Nothing", runWith(std::nullopt, {}), false},
                                           SignalCase{"ZeroLosses", runWith(std::nullopt, {0, 0}), false},
                                           SignalCase{"NegativeLoss", runWith(std::nullopt, {-0.5}), false},
                                           SignalCase{"OneSmallLoss", runWith(std::nullopt, {0, 0.01}), true},
                                           SignalCase{"CurrentLossOfZero", runWith(0.0, {}), true},
                                           SignalCase{"Hyperparameter", runWith(std::nullopt, {}, {{"lr", "3e-4"}}),
                                                      true}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

} // namespace
