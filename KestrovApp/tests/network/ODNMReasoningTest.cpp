#include "screens/network/ODNMReasoning.h"
#include "network/NetworkFixtures.h"

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace network_test;

struct FlagCase {
    std::optional<QString> code;
    QString expected;
};

class ODNMFlag : public testing::TestWithParam<FlagCase> { };

TEST_P(ODNMFlag, ShiftsTwoCharactersOfEitherCaseIntoRegionalIndicators)
{
    EXPECT_EQ(odnmFlagEmoji(GetParam().code), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Codes,
                         ODNMFlag,
                         testing::Values(FlagCase{QString("de"), QString::fromUtf8("🇩🇪")},
                                         FlagCase{QString("DE"), QString::fromUtf8("🇩🇪")},
                                         FlagCase{QString("DEU"), QString()},
                                         FlagCase{QString("D"), QString()},
                                         FlagCase{QString(""), QString()},
                                         FlagCase{std::nullopt, QString()},
                                         // No check for letters: two digits or signs shift as well, to no flag.
                                         FlagCase{QString("1A"), QString::fromUcs4(U"\U0001F1D6\U0001F1E6")}));

TEST(ODNMFlag, ACodeThatLeavesUnicodeGivesNothing)
{
    // U+10FFF0 shifted passes U+10FFFF.
    EXPECT_EQ(odnmFlagEmoji(QString::fromUcs4(U"A\U0010FFF0")), QString());
}

PacketThreatAnalysis analysis(const QString& key, const QString& reasoning)
{
    PacketThreatAnalysis a;
    a.connectionKey = key;
    a.ipRangeInfo = "range of " + reasoning;
    a.reasoning = reasoning;
    return a;
}

TEST(ODNMAnalysisIndex, KeepsTheFirstOfARepeatedKeyAndMatchesCaseExactly)
{
    NetworkSummary s = summary("lab", 0);
    s.packetAnalyses = {analysis("tcp-203.0.113.7:51234-10.0.0.5:22", "first"),
                        analysis("tcp-203.0.113.7:51234-10.0.0.5:22", "second"),
                        analysis("TCP-203.0.113.7:51234-10.0.0.5:22", "upper")};
    const auto index = odnmAnalysisIndex(s);
    EXPECT_EQ(index.size(), 2);
    EXPECT_EQ(index.value("tcp-203.0.113.7:51234-10.0.0.5:22").reasoning, "first");
    EXPECT_EQ(index.value("TCP-203.0.113.7:51234-10.0.0.5:22").reasoning, "upper");
    EXPECT_TRUE(odnmAnalysisIndex(summary("lab", 0)).isEmpty());
    EXPECT_EQ(odnmAnalysisKey(socket("203.0.113.7:51234", {}, {}, {}, "ESTAB", "10.0.0.5:22")),
              "tcp-203.0.113.7:51234-10.0.0.5:22");
}

struct ReasoningCase {
    const char* name;
    QString local;
    std::optional<QString> process;
    QString state;
    std::optional<QString> country;
    std::optional<QString> asn;
    QString expected;
};

class ODNMSynthesizedReasoning : public testing::TestWithParam<ReasoningCase> { };

TEST_P(ODNMSynthesizedReasoning, ExplainsThePortCountryNetworkAndAMissingOwner)
{
    const ReasoningCase& c = GetParam();
    NetworkConnectionStat connection = socket("203.0.113.7:51234", 0.9, {}, c.process, c.state, c.local);
    connection.countryName = c.country;
    connection.asnLabel = c.asn;
    EXPECT_EQ(odnmSynthesizedReasoning(connection), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sockets,
    ODNMSynthesizedReasoning,
    testing::Values(
        ReasoningCase{"SSHWithoutOwner",
                      "10.0.0.5:22",
                      {},
                      "ESTAB",
                      QString("Germany"),
                      {},
                      "SSH with no matched process owner — consistent with a scan or unaccounted session. Country: "
                      "Germany. No owning process detected — verify with `ss -tunap` on the server."},
        ReasoningCase{"SSHWithOwner",
                      "10.0.0.5:22",
                      QString("sshd"),
                      "ESTAB",
                      {},
                      {},
                      "SSH managed by sshd. Appears legitimate."},
        ReasoningCase{"HTTPSOfABracketedAddress",
                      "[::]:443",
                      QString("nginx"),
                      "LISTEN",
                      {},
                      QString("AS64500 Ex"),
                      "HTTPS (port 443) — owned by nginx. Network: AS64500 Ex."},
        ReasoningCase{"HTTPWithoutOwnerNotEstablished", "10.0.0.5:80", {}, "TIME-WAIT", {}, {}, "HTTP (port 80)."},
        ReasoningCase{"OtherPort", "10.0.0.5:8080", QString("python"), "ESTAB", {}, {}, "Port 8080."},
        ReasoningCase{"StarIsNoPort",
                      "*",
                      QString("python"),
                      "ESTAB",
                      {},
                      {},
                      "No additional context available for this connection."},
        ReasoningCase{"TrailingColonTakesTheAddress",
                      "10.0.0.5:",
                      QString("python"),
                      "ESTAB",
                      {},
                      {},
                      "No additional context available for this connection."},
        ReasoningCase{"LowerCaseStateCounts",
                      "*",
                      {},
                      "estab",
                      {},
                      {},
                      "No owning process detected — verify with `ss -tunap` on the server."},
        ReasoningCase{"EmptyCountryStillSpeaks", "*", QString(""), "ESTAB", QString(""), {}, "Country: ."}),
    [](const testing::TestParamInfo<ReasoningCase>& info) { return info.param.name; });

SSHAuthEvent source(const QString& type, double score, std::optional<QString> asn = QString("AS64500 Example Net"))
{
    SSHAuthEvent e = ssh("s", "203.0.113.9", type, 37, score);
    e.asnLabel = std::move(asn);
    return e;
}

TEST(ODNMSSHReasoning, NamesAcceptedSignInsAndCountsTheOthers)
{
    EXPECT_EQ(odnmSSHReasoning(source("success", 0.1)),
              "Accepted authentication for root from 203.0.113.9 (AS64500 Example Net). Recorded for provenance; no "
              "action needed.");
    EXPECT_EQ(odnmSSHReasoning(source("invalid_user", 0.72)),
              "37 invalid-user probes recorded from 203.0.113.9 (AS64500 Example Net). Most recent username tried: "
              "root. High-confidence brute-force pattern — confirm fail2ban coverage for this range.");
    EXPECT_EQ(odnmSSHReasoning(source("failed", 0.4, std::nullopt)),
              "37 failed-password attempts recorded from 203.0.113.9. Most recent username tried: root.");
    // Any other type, an upper-case success among them, counts as failed passwords.
    EXPECT_EQ(odnmSSHReasoning(source("SUCCESS", 0, std::nullopt)),
              "37 failed-password attempts recorded from 203.0.113.9. Most recent username tried: root.");
    SSHAuthEvent once = source("failed", 0, std::nullopt);
    once.attemptCount = 1;
    EXPECT_TRUE(odnmSSHReasoning(once).startsWith("1 failed-password attempts recorded from"));
}

TEST(ODNMSSHReasoning, WarnsOfBruteForceFromExactlyPointSix)
{
    const QString warning = "High-confidence brute-force pattern";
    EXPECT_TRUE(odnmSSHReasoning(source("failed", 0.6)).contains(warning));
    EXPECT_FALSE(odnmSSHReasoning(source("failed", 0.59)).contains(warning));
}

TEST(ODNMSSHReasoning, AnAcceptedSignInOfAHighScoreIsNeverCalledHarmless)
{
    const QString text = odnmSSHReasoning(source("success", 0.6));
    EXPECT_FALSE(text.contains("no action needed"));
    EXPECT_EQ(text,
              "Accepted authentication for root from 203.0.113.9 (AS64500 Example Net). Its threat score of "
              "0.60 is at the high level.");
    EXPECT_TRUE(odnmSSHReasoning(source("success", 0.59)).contains("no action needed"));
}

} // namespace
} // namespace kestrov
