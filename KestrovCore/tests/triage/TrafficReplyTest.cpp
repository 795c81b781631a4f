#include "triage/analyzer/TrafficReply.h"

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

struct ReplyCase {
    const char* name;
    QString reply;
    QString summary;
    QList<SuggestedAction> actions;
};

class TrafficReplyParse : public ::testing::TestWithParam<ReplyCase> { };

TEST_P(TrafficReplyParse, SplitsTheVerdictFromTheActions)
{
    const ReplyCase& c = GetParam();
    const TrafficReply::Parsed parsed = TrafficReply::parseResponse(c.reply);
    EXPECT_EQ(parsed.summary, c.summary) << c.name;
    EXPECT_EQ(parsed.actions, c.actions) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    TrafficReplyParse,
    ::testing::Values(ReplyCase{"the requested form",
                                u"VERDICT:\n"
                                u"• Cloud VPS scanner\n"
                                u"  • Traffic looks suspicious\t\n"
                                u"• Mass SSH probing\n"
                                u"\n"
                                u"ACTIONS:\n"
                                u"1. `sudo ss -tnp | grep 203.0.113.9` — attribute the listening PID\n"
                                u"2. `sudo iptables -I INPUT -s 203.0.113.9 -j DROP` —   block this host"_qs,
                                u"• Cloud VPS scanner\n• Traffic looks suspicious\n• Mass SSH probing"_qs,
                                {{u"sudo ss -tnp | grep 203.0.113.9"_qs, u"attribute the listening PID"_qs},
                                 {u"sudo iptables -I INPUT -s 203.0.113.9 -j DROP"_qs, u"block this host"_qs}}},
                      ReplyCase{"a header's own text goes with it, in any case",
                                u"verdict: hostile\n• bullet\nActions: now\n- `ls`"_qs,
                                u"• bullet"_qs,
                                {{u"ls"_qs, u""_qs}}},
                      ReplyCase{"lines before any header and after a second VERDICT are verdict lines",
                                u"preamble\nACTIONS:\n1) ss -tn - list sockets\nVERDICT:\nlate"_qs,
                                u"preamble\nlate"_qs,
                                {{u"ss -tn"_qs, u"list sockets"_qs}}},
                      ReplyCase{"a header needs its colon",
                                u"Verdict without colon\nActions pending"_qs,
                                u"Verdict without colon\nActions pending"_qs,
                                {}},
                      ReplyCase{"every kind of line break",
                                u"a\rb\r\nc\vd\fe\u0085f\u2028g\u2029h\nACTIONS:\r\n1. x\r\n"_qs,
                                u"a\nb\nc\nd\ne\nf\ng\nh"_qs,
                                {{u"x"_qs, u""_qs}}},
                      ReplyCase{"lines that name no command are dropped",
                                u"ACTIONS:\n1.\n2)  \n3. `` - empty ticks fall back\n-"_qs,
                                u""_qs,
                                {{u"``"_qs, u"empty ticks fall back"_qs}}},
                      ReplyCase{
                          "no headers at all", u"just prose\n\n  more prose  "_qs, u"just prose\nmore prose"_qs, {}},
                      ReplyCase{"nothing", u""_qs, u""_qs, {}}));

struct ActionCase {
    const char* name;
    QString line;
    std::optional<SuggestedAction> action;
};

class TrafficReplyAction : public ::testing::TestWithParam<ActionCase> { };

TEST_P(TrafficReplyAction, ReadsOneCommandAndItsReason)
{
    EXPECT_EQ(TrafficReply::parseActionLine(GetParam().line), GetParam().action) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    TrafficReplyAction,
    ::testing::Values(
        ActionCase{"backticks and an em dash", u"1. `lsof -i :22` — who listens"_qs,
                   SuggestedAction{u"lsof -i :22"_qs, u"who listens"_qs}},
        ActionCase{"text before the backticks is ignored", u"2. Run `whois 203.0.113.9` : owner"_qs,
                   SuggestedAction{u"whois 203.0.113.9"_qs, u"owner"_qs}},
        ActionCase{"only one separator character is dropped", u"3) `w` -- two dashes"_qs,
                   SuggestedAction{u"w"_qs, u"- two dashes"_qs}},
        ActionCase{"a single backtick falls back to the separators", u"4. `ss -tn - list sockets"_qs,
                   SuggestedAction{u"`ss -tn"_qs, u"list sockets"_qs}},
        ActionCase{"spaces inside the backticks are trimmed", u"1. ` uptime ` —"_qs,
                   SuggestedAction{u"uptime"_qs, u""_qs}},
        ActionCase{"number, parenthesis and a hyphen separator", u"12) nft list ruleset - show the rules"_qs,
                   SuggestedAction{u"nft list ruleset"_qs, u"show the rules"_qs}},
        ActionCase{"an en dash", u"1. last -a – recent logins"_qs, SuggestedAction{u"last -a"_qs, u"recent logins"_qs}},
        ActionCase{"the em dash is tried before the hyphen", u"1. a - b — c"_qs, SuggestedAction{u"a - b"_qs, u"c"_qs}},
        ActionCase{"a colon separator", u"* journalctl -u ssh: check logins"_qs,
                   SuggestedAction{u"journalctl -u ssh"_qs, u"check logins"_qs}},
        ActionCase{"a separator inside the backticks is part of the command", u"1. `a - b` - c"_qs,
                   SuggestedAction{u"a - b"_qs, u"c"_qs}},
        ActionCase{"no separator: a command without a reason", u"• sudo ss -tnp\t"_qs,
                   SuggestedAction{u"sudo ss -tnp"_qs, u""_qs}},
        ActionCase{"only a number and a period", u"3."_qs, std::nullopt},
        ActionCase{"only markers", u"-*• \t:"_qs, std::nullopt}));

TEST(TrafficReplySeparators, DropsOneLeadingDashOrColonBetweenTrims)
{
    EXPECT_EQ(TrafficReply::stripSeparators(u"  — reason "_qs), u"reason"_qs);
    EXPECT_EQ(TrafficReply::stripSeparators(u"\t:\t: twice"_qs), u": twice"_qs);
    EXPECT_EQ(TrafficReply::stripSeparators(u"– en"_qs), u"en"_qs);
    EXPECT_EQ(TrafficReply::stripSeparators(u"plain"_qs), u"plain"_qs);
    EXPECT_EQ(TrafficReply::stripSeparators(u" - "_qs), u""_qs);
}

} // namespace
