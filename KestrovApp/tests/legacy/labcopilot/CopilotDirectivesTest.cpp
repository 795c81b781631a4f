// The ACTION lines of an answer: which become proposed actions, what each carries, and which lines the answer loses.
#include "QtPrinting.h"

#include "screens/legacy/labcopilot/CopilotDirectives.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace kestrov;

namespace {

const QUuid answer = QUuid::fromString(QStringLiteral("{5c3a3e5e-0000-4000-8000-000000000001}"));

struct DirectiveCase {
    const char* name;
    const char* line;
    // Without a value the line proposes nothing.
    std::optional<CopilotAction::Kind> kind;
    const char* label = "";
    const char* detail = "";
};

std::ostream& operator<<(std::ostream& out, const DirectiveCase& c)
{
    return out << c.name;
}

class Directive : public ::testing::TestWithParam<DirectiveCase> { };

TEST_P(Directive, ProposesWhatItsVerbAndFieldsSay)
{
    const DirectiveCase& c = GetParam();
    const QList<CopilotAction> actions = CopilotDirectives::parseActions(QString::fromUtf8(c.line), answer);
    if (!c.kind) {
        EXPECT_TRUE(actions.isEmpty());
        return;
    }
    ASSERT_EQ(actions.size(), 1);
    const CopilotAction& action = actions.first();
    EXPECT_EQ(action.kind, *c.kind);
    EXPECT_EQ(action.label, QString::fromUtf8(c.label));
    EXPECT_EQ(action.detail, QString::fromUtf8(c.detail));
    EXPECT_EQ(action.messageID, answer);
    EXPECT_FALSE(action.id.isNull());
    EXPECT_FALSE(action.confirmed);
    EXPECT_FALSE(action.executed);
    EXPECT_EQ(action.failureReason, std::nullopt);
}

using Kill = CopilotAction::KillProcess;

INSTANTIATE_TEST_SUITE_P(
    Lines,
    Directive,
    ::testing::Values(
        DirectiveCase{"kill", "ACTION: kill_process | server=quarn | pid=4102 | owner=mara | label=Kill stray job",
                      Kill{"quarn", 4102, "mara", "Kill stray job"}, "Kill stray job", "Kill PID 4102 (mara) on quarn"},
        DirectiveCase{"killWithoutOwnerOrLabel", "ACTION: kill_process | server=quarn | pid=7",
                      Kill{"quarn", 7, "?", "kill_process"}, "kill_process", "Kill PID 7 (?) on quarn"},
        DirectiveCase{"plusPid", "ACTION: kill_process|server=q|pid=+7", Kill{"q", 7, "?", "kill_process"},
                      "kill_process", "Kill PID 7 (?) on q"},
        DirectiveCase{"minusOnePid", "ACTION: kill_process | server=q | pid=-1", Kill{"q", -1, "?", "kill_process"},
                      "kill_process", "Kill PID -1 (?) on q"},
        DirectiveCase{"largestPid", "ACTION: kill_process | server=q | pid=9223372036854775807",
                      Kill{"q", 9223372036854775807, "?", "kill_process"}, "kill_process",
                      "Kill PID 9223372036854775807 (?) on q"},
        DirectiveCase{"emptyPid", "ACTION: kill_process | server=q | pid=", std::nullopt},
        DirectiveCase{"lettersInPid", "ACTION: kill_process | server=q | pid=12a", std::nullopt},
        DirectiveCase{"pidBeyond64Bits", "ACTION: kill_process | server=q | pid=9223372036854775808", std::nullopt},
        DirectiveCase{"noServer", "ACTION: kill_process | pid=12", std::nullopt},
        DirectiveCase{"equalsInValue", "ACTION: notify_user | user=mara | message=a=b = c | label=x=y",
                      CopilotAction::NotifyUser{"mara", "a=b = c"}, "x=y", "Notify mara: a=b = c"},
        DirectiveCase{"repeatedKey", "ACTION: start_vllm | server=first | server=second | label=one | label=two",
                      CopilotAction::StartVLLM{"first"}, "one", "Start vLLM on first"},
        DirectiveCase{"stop", "\t  ACTION:stop_vllm  | server=quarn | junk | label=Free the GPUs",
                      CopilotAction::StopVLLM{"quarn"}, "Free the GPUs", "Stop vLLM on quarn"},
        DirectiveCase{"notifyWithoutMessage", "ACTION: notify_user | user=tremon",
                      CopilotAction::NotifyUser{"tremon", ""}, "notify_user", "Notify tremon: "},
        DirectiveCase{"verbInOtherCase", "ACTION: Kill_Process | server=q | pid=1", std::nullopt},
        DirectiveCase{"prefixInLowerCase", "action: kill_process | server=q | pid=1", std::nullopt},
        DirectiveCase{"keyInOtherCase", "ACTION: start_vllm | Server=q", std::nullopt},
        DirectiveCase{"unknownVerb", "ACTION: reboot | server=quarn", std::nullopt},
        DirectiveCase{"notAtLineStart", "Run ACTION: start_vllm | server=q", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CopilotDirectives, ActionsComeOutInLineOrderEachWithItsOwnId)
{
    const QList<CopilotAction> actions = CopilotDirectives::parseActions(
        QStringLiteral("Two things.\nACTION: stop_vllm | server=a\r\nACTION: start_vllm | server=b\n"), answer);
    ASSERT_EQ(actions.size(), 2);
    // The carriage return stays part of the value: only spaces and tabs are trimmed.
    EXPECT_EQ(actions[0].kind, CopilotAction::Kind(CopilotAction::StopVLLM{"a\r"}));
    EXPECT_EQ(actions[1].kind, CopilotAction::Kind(CopilotAction::StartVLLM{"b"}));
    EXPECT_NE(actions[0].id, actions[1].id);
}

TEST(CopilotDirectives, StrippingDropsEveryDirectiveLineAndTrimsTheRest)
{
    EXPECT_EQ(CopilotDirectives::stripActionLines(
                  QStringLiteral("\n  GPU 2 is held by pid 4102.\n\n  ACTION: kill_process | server=q | pid=4102\n"
                                 "Also:\n\tACTION: reboot\nDone.  \n\n")),
              QStringLiteral("GPU 2 is held by pid 4102.\n\nAlso:\nDone."));
    EXPECT_EQ(CopilotDirectives::stripActionLines(QStringLiteral("action: kept\nACTION:")),
              QStringLiteral("action: kept"));
}

TEST(CopilotDirectives, TrimmingTakesSpacesAndTabsOnly)
{
    EXPECT_EQ(CopilotDirectives::trimmedSpacesAndTabs(u" \t a b \t "), u"a b");
    EXPECT_EQ(CopilotDirectives::trimmedSpacesAndTabs(u"\n a \r"), u"\n a \r");
    EXPECT_EQ(CopilotDirectives::trimmedSpacesAndTabs(u"\u00a0a\u00a0"), u"\u00a0a\u00a0");
    EXPECT_EQ(CopilotDirectives::trimmedSpacesAndTabs(u" \t "), u"");
}

} // namespace
