// The agent settings as values: the capability set and its identifiers, clamping, the messages and the JSON
// form.
#include "screens/wizard/agent/AgentWizardSettings.h"
#include "screens/wizard/agent/AgentCapabilityDescriptor.h"
#include "screens/wizard/agent/AgentWizardFigures.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

struct FromIdentifiersCase {
    const char* name;
    QStringList identifiers;
    qint64 raw;
};

class AgentCapabilityFromIdentifiers : public ::testing::TestWithParam<FromIdentifiersCase> { };

TEST_P(AgentCapabilityFromIdentifiers, NamesItsSetOrFallsBackToRecommended)
{
    EXPECT_EQ(AgentCapability::fromIdentifiers(GetParam().identifiers).rawValue(), GetParam().raw);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         AgentCapabilityFromIdentifiers,
                         ::testing::Values(FromIdentifiersCase{"empty", {}, 7},
                                           FromIdentifiersCase{"logTailAlone", {u"logTail"_s}, 8},
                                           FromIdentifiersCase{"unknownOnly", {u"diskUsage"_s}, 7},
                                           FromIdentifiersCase{"wrongCase", {u"GpuTelemetry"_s}, 7},
                                           FromIdentifiersCase{
                                               "repeatsAndUnknown", {u"logTail"_s, u"logTail"_s, u"diskUsage"_s}, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AgentCapability, IdentifiersAreTheMembersInOrderAndRoundTrip)
{
    EXPECT_EQ(AgentCapability(15).identifiers(),
              (QStringList{u"gpuTelemetry"_s, u"processTable"_s, u"usageSummaries"_s, u"logTail"_s}));
    EXPECT_EQ(AgentCapability(5).identifiers(), (QStringList{u"gpuTelemetry"_s, u"usageSummaries"_s}));
    EXPECT_TRUE(AgentCapability(0).identifiers().isEmpty());
    EXPECT_TRUE(AgentCapability(16).identifiers().isEmpty()) << "bits outside the members name nothing";
    EXPECT_EQ(AgentCapability::fromIdentifiers(AgentCapability().identifiers()), AgentCapability::recommended);
    for (qint64 raw = 1; raw <= 15; ++raw)
        EXPECT_EQ(AgentCapability::fromIdentifiers(AgentCapability(raw).identifiers()).rawValue(), raw);
}

TEST(AgentCapability, SetOperationsKeepForeignBits)
{
    AgentCapability set(16 | 2);
    EXPECT_FALSE(set.insert(AgentCapability::logTail));
    EXPECT_TRUE(set.remove(AgentCapability::processTable));
    EXPECT_FALSE(set.remove(AgentCapability::processTable));
    EXPECT_EQ(set.rawValue(), 16 | 8);
    set.toggle(AgentCapability::logTail);
    EXPECT_EQ(set.rawValue(), 16);
    EXPECT_FALSE(set.isEmpty());
    EXPECT_TRUE(AgentCapability::recommended.isSubset(AgentCapability::all));
    EXPECT_TRUE(AgentCapability::logTail.isDisjoint(AgentCapability::recommended));
    EXPECT_EQ((AgentCapability{AgentCapability::gpuTelemetry, AgentCapability::logTail}).rawValue(), 9);
    EXPECT_EQ(AgentCapability::all.subtracting(AgentCapability::recommended), AgentCapability::logTail);
}

struct NormalizeCase {
    const char* name;
    AgentWizardSettings given;
    AgentWizardSettings normalized;
};

class AgentSettingsNormalize : public ::testing::TestWithParam<NormalizeCase> { };

TEST_P(AgentSettingsNormalize, ClampsTheNumbersOnly)
{
    EXPECT_EQ(GetParam().given.normalized(), GetParam().normalized);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    AgentSettingsNormalize,
    ::testing::Values(
        NormalizeCase{"zeros", {AgentCapability(0), 0, 0, 0}, {AgentCapability(0), 1, 25, 1}},
        NormalizeCase{"tooHigh", {AgentCapability(16), 70000, 10, 365}, {AgentCapability(16), 65535, 25, 90}},
        NormalizeCase{
            "inRange", {AgentCapability::recommended, 8765, 300, 14}, {AgentCapability::recommended, 8765, 300, 14}}),
    [](const auto& info) { return std::string(info.param.name); });

const QString capabilityMessage = u"Select at least one exposed capability."_s;
const QString portMessage = u"Port must be between 1 and 65535."_s;
const QString processMessage = u"Process limit must be between 25 and 5000."_s;
const QString daysMessage = u"Summary days must be between 1 and 90."_s;

TEST(AgentSettingsValidation, ListsEveryFaultInOrder)
{
    const AgentWizardSettings zeros{AgentCapability(0), 0, 0, 0};
    EXPECT_EQ(zeros.validationMessages(), (QStringList{capabilityMessage, portMessage, processMessage, daysMessage}));
    EXPECT_TRUE(AgentWizardFigures::defaults().isValid());
    EXPECT_TRUE((AgentWizardSettings{AgentCapability(16), 1, 25, 1}.isValid())) << "a foreign bit is a capability";
    EXPECT_EQ(zeros.normalized().validationMessages(), QStringList{capabilityMessage});
}

struct BoundaryCase {
    const char* name;
    AgentWizardSettings settings;
    QStringList messages;
};

class AgentSettingsBoundaries : public ::testing::TestWithParam<BoundaryCase> { };

TEST_P(AgentSettingsBoundaries, EndsAreValidAndOnePastIsNot)
{
    EXPECT_EQ(GetParam().settings.validationMessages(), GetParam().messages);
}

const AgentCapability rec = AgentCapability::recommended;

INSTANTIATE_TEST_SUITE_P(
    Cases,
    AgentSettingsBoundaries,
    ::testing::Values(BoundaryCase{"lowEnds", {rec, 1, 25, 1}, {}},
                      BoundaryCase{"highEnds", {rec, 65535, 5000, 90}, {}},
                      BoundaryCase{"portZero", {rec, 0, 300, 14}, {portMessage}},
                      BoundaryCase{"port65536", {rec, 65536, 300, 14}, {portMessage}},
                      BoundaryCase{"process24", {rec, 8765, 24, 14}, {processMessage}},
                      BoundaryCase{"process5001", {rec, 8765, 5001, 14}, {processMessage}},
                      BoundaryCase{"daysZero", {rec, 8765, 300, 0}, {daysMessage}},
                      BoundaryCase{"days91", {rec, 8765, 300, 91}, {daysMessage}},
                      BoundaryCase{"daysWithoutSummaries", {AgentCapability::logTail, 8765, 300, 91}, {daysMessage}}),
    [](const auto& info) { return std::string(info.param.name); });

std::optional<AgentWizardSettings> decoded(const QByteArray& json)
{
    return AgentWizardSettings::fromJson(QJsonDocument::fromJson(json).object());
}

struct JsonCase {
    const char* name;
    QByteArray json;
    std::optional<AgentWizardSettings> settings;
};

class AgentSettingsJson : public ::testing::TestWithParam<JsonCase> { };

TEST_P(AgentSettingsJson, DecodesWholeInt64sOrFailsTheWhole)
{
    EXPECT_EQ(decoded(GetParam().json), GetParam().settings) << GetParam().json.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    AgentSettingsJson,
    ::testing::Values(
        JsonCase{"plain", R"({"capabilities": 5, "port": 8765, "processLimit": 300, "summaryDays": 14})",
                 AgentWizardSettings{AgentCapability(5), 8765, 300, 14}},
        JsonCase{"outOfRangeKept", R"({"capabilities": 0, "port": 0, "processLimit": 0, "summaryDays": 0})",
                 AgentWizardSettings{AgentCapability(0), 0, 0, 0}},
        JsonCase{"foreignBitsAndExtraKeys",
                 R"({"capabilities": 48, "port": 1, "processLimit": 25, "summaryDays": 1, "x": "y"})",
                 AgentWizardSettings{AgentCapability(48), 1, 25, 1}},
        JsonCase{"integralDouble", R"({"capabilities": 7.0, "port": 8765, "processLimit": 300, "summaryDays": 14})",
                 AgentWizardSettings{AgentCapability(7), 8765, 300, 14}},
        JsonCase{"missingKey", R"({"capabilities": 5, "port": 8765, "processLimit": 300})", std::nullopt},
        JsonCase{"null", R"({"capabilities": 5, "port": null, "processLimit": 300, "summaryDays": 14})", std::nullopt},
        JsonCase{"fraction", R"({"capabilities": 5, "port": 8765.5, "processLimit": 300, "summaryDays": 14})",
                 std::nullopt},
        JsonCase{"beyondInt64",
                 R"({"capabilities": 9223372036854775808, "port": 8765, "processLimit": 300, "summaryDays": 14})",
                 std::nullopt},
        JsonCase{"bool", R"({"capabilities": true, "port": 8765, "processLimit": 300, "summaryDays": 14})",
                 std::nullopt},
        JsonCase{"string", R"({"capabilities": "7", "port": 8765, "processLimit": 300, "summaryDays": 14})",
                 std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AgentSettingsJson, EncodesTheFourKeysAsIntegers)
{
    const AgentWizardSettings settings{AgentCapability(21), 70000, 10, 365};
    EXPECT_EQ(QJsonDocument(settings.toJson()).toJson(QJsonDocument::Compact),
              R"({"capabilities":21,"port":70000,"processLimit":10,"summaryDays":365})");
    EXPECT_EQ(AgentWizardSettings::fromJson(settings.toJson()), settings);
}

TEST(AgentCapabilityDescriptor, OneCardPerMemberInMemberOrder)
{
    QStringList ids;
    AgentCapability covered;
    for (const AgentCapabilityDescriptor& row : AgentCapabilityDescriptor::all()) {
        ids.append(row.id);
        EXPECT_EQ(row.capability.identifiers(), QStringList{row.id});
        covered.insert(row.capability);
    }
    EXPECT_EQ(ids, AgentCapability::all.identifiers());
    EXPECT_EQ(covered, AgentCapability::all);
}

} // namespace
