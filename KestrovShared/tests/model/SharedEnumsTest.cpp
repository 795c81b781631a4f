#include "model/SharedEnums.h"
#include "json/JsonCodec.h"

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

TEST(SharedEnums, WireValuesAndTitlesRoundTrip)
{
    for (RunStatus s : allCases<RunStatus>())
        EXPECT_EQ(enumFromRawValue<RunStatus>(rawValue(s)), s);
    for (RunHealth h : allCases<RunHealth>())
        EXPECT_EQ(enumFromRawValue<RunHealth>(rawValue(h)), h);
    for (ConnectionSourceKind k : allCases<ConnectionSourceKind>())
        EXPECT_EQ(enumFromRawValue<ConnectionSourceKind>(rawValue(k)), k);

    EXPECT_EQ(rawValue(RunStatus::warmingUp), u"warming_up");
    EXPECT_EQ(rawValue(RunHealth::warmingUp), u"warming_up");
    EXPECT_EQ(rawValue(RunHealth::memoryRisk), u"memory_risk");
    EXPECT_EQ(title(ConnectionSourceKind::tmuxSession), u"tmux");
    EXPECT_EQ(title(ConnectionSourceKind::vpnLikely), u"VPN likely");
    EXPECT_EQ(title(ProcessKind::gpu), u"GPU");
    EXPECT_EQ(title(ServerConnectionState::demo), u"Demo");
}

TEST(SharedEnums, CasesComeInDeclarationOrder)
{
    EXPECT_EQ(allCases<ProcessKind>(),
              (QList<ProcessKind>{ProcessKind::training, ProcessKind::gpu, ProcessKind::scheduler,
                                  ProcessKind::notebook, ProcessKind::system, ProcessKind::other}));
    EXPECT_EQ(allCases<AlertSeverity>().size(), 3);
    EXPECT_EQ(allCases<ServerConnectionState>().size(), 4);
    EXPECT_EQ(allCases<RunHealth>().size(), 8);
}

TEST(SharedEnums, ReadingIsExact)
{
    const JsonContext context;
    for (const QJsonValue& bad : {QJsonValue(QStringLiteral("Running")), QJsonValue(QStringLiteral(" running")),
                                  QJsonValue(QStringLiteral("running ")), QJsonValue(QStringLiteral("RUNNING")),
                                  QJsonValue(2), QJsonValue(QJsonValue::Null), QJsonValue(QJsonObject{})}) {
        EXPECT_FALSE(JsonCodec<RunStatus>::read(bad, context)) << bad.toVariant().toString().toStdString();
    }
    EXPECT_EQ(JsonCodec<RunStatus>::read(QStringLiteral("running"), context), RunStatus::running);
    EXPECT_EQ(JsonCodec<RunStatus>::write(RunStatus::warmingUp), QJsonValue(QStringLiteral("warming_up")));
}

TEST(DashboardRunState, TextsAndLabels)
{
    EXPECT_EQ(DashboardRunStates::rawValue(DashboardRunState::warmingUp), u"warmingUp");
    EXPECT_EQ(DashboardRunStates::label(DashboardRunState::idle), u"NO ACTIVE RUN");
    EXPECT_EQ(DashboardRunStates::label(DashboardRunState::alive), u"RUN ALIVE");
    EXPECT_EQ(DashboardRunStates::fromRawValue(u"warmingUp"), DashboardRunState::warmingUp);
    EXPECT_FALSE(DashboardRunStates::fromRawValue(u"warming_up"));
}

struct DeriveCase {
    double util;
    bool training;
    std::optional<double> logAge;
    std::optional<RunStatus> status;
    DashboardRunState expected;
};

class DashboardRunStateDerive : public ::testing::TestWithParam<DeriveCase> { };

TEST_P(DashboardRunStateDerive, FirstMatchingRuleDecides)
{
    const DeriveCase& c = GetParam();
    EXPECT_EQ(DashboardRunStates::derive(c.util, c.training, c.logAge, c.status), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules,
    DashboardRunStateDerive,
    ::testing::Values(DeriveCase{100, true, 5, RunStatus::stalled, DashboardRunState::stalled},
                      DeriveCase{95, true, 5, RunStatus::completed, DashboardRunState::idle},
                      DeriveCase{95, false, std::nullopt, RunStatus::failed, DashboardRunState::idle},
                      DeriveCase{40, false, std::nullopt, std::nullopt, DashboardRunState::alive},
                      DeriveCase{39.9, false, std::nullopt, RunStatus::running, DashboardRunState::idle},
                      DeriveCase{5, true, 180, RunStatus::running, DashboardRunState::warmingUp},
                      DeriveCase{5, true, 181, RunStatus::running, DashboardRunState::stalled},
                      DeriveCase{5, true, std::nullopt, std::nullopt, DashboardRunState::stalled},
                      DeriveCase{10, true, std::nullopt, RunStatus::queued, DashboardRunState::warmingUp},
                      DeriveCase{40, true, 1000, RunStatus::idle, DashboardRunState::alive}));

} // namespace
