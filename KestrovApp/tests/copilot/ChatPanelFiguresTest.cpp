// The copilot panel's cost line and the sidebar button's badge and help text, as tables.
#include "screens/copilot/ChatPanelFigures.h"
#include "shell/sidebar/ODChatSidebarButton.h"

#include "design/tokens/ODColor.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

struct CostCase {
    const char* name;
    double session;
    std::optional<double> last;
    std::optional<qint64> duration;
    QString expected;
};

void PrintTo(const CostCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChatPanelCostLabel : public ::testing::TestWithParam<CostCase> { };

TEST_P(ChatPanelCostLabel, ReadsTheLastAndTheSessionSpend)
{
    EXPECT_EQ(ChatPanelFigures::costLabel(GetParam().session, GetParam().last, GetParam().duration),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Engines,
    ChatPanelCostLabel,
    ::testing::Values(CostCase{"fresh", 0, std::nullopt, std::nullopt, u"no spend yet"_s},
                      CostCase{"afterResetWithStaleFigures", 0, 0.5, 100, u"no spend yet"_s},
                      CostCase{"oneAnswer", 0.0123, 0.0123, 980, u"last $0.012 · 1.0s · session $0.012"_s},
                      CostCase{"laterReplyWithoutCostOrDuration", 0.0123, std::nullopt, std::nullopt,
                               u"last $— · — · session $0.012"_s},
                      CostCase{"durationTieToEven", 0.01, 0.01, 1250, u"last $0.010 · 1.2s · session $0.010"_s},
                      CostCase{"sum", 0.03, 0.02, 12000, u"last $0.020 · 12.0s · session $0.030"_s}));

TEST(ChatPanelFigures, SendNeedsATextAndNoQuestionInFlight)
{
    EXPECT_FALSE(ChatPanelFigures::canSend(false, u" \n\t"_s));
    EXPECT_TRUE(ChatPanelFigures::canSend(false, u" x "_s));
    EXPECT_FALSE(ChatPanelFigures::canSend(true, u"x"_s));
    EXPECT_EQ(ChatPanelFigures::placeholder(AppSection::runs), u"Ask about Training Runs…"_s);
    EXPECT_EQ(ChatPanelFigures::thinkingText(AppSection::dashboard, ODChatModel::sonnet),
              u"reading Dashboard · asking sonnet"_s);
    EXPECT_EQ(ChatPanelFigures::modelLabel(ODChatModels::fromStoredValue(u"gpt"_s)), u"sonnet"_s);
}

struct BadgeCase {
    const char* name;
    ODChatSidebarButton::State state;
    std::optional<ODChatSidebarButton::Badge> badge;
    QString help;
};

void PrintTo(const BadgeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChatSidebarButtonLook : public ::testing::TestWithParam<BadgeCase> { };

TEST_P(ChatSidebarButtonLook, SaysWhatTheConversationIsDoing)
{
    EXPECT_EQ(ODChatSidebarButton::badge(GetParam().state), GetParam().badge);
    EXPECT_EQ(ODChatSidebarButton::helpText(GetParam().state, AppSection::connectionMap), GetParam().help);
}

using State = ODChatSidebarButton::State;
using Badge = ODChatSidebarButton::Badge;

INSTANTIATE_TEST_SUITE_P(
    States,
    ChatSidebarButtonLook,
    ::testing::Values(BadgeCase{"closed", State{}, std::nullopt, u"Ask Copilot about Network Map"_s},
                      BadgeCase{"open", State{true, false, false, false}, std::nullopt, u"Close Copilot"_s},
                      BadgeCase{"thinkingOverAnUnreadFailure", State{true, true, true, true},
                                Badge{ODColor::teal, true}, u"Copilot is asking…"_s},
                      BadgeCase{"unreadAnswer", State{false, false, true, false}, Badge{ODColor::green, false},
                                u"Copilot has an answer ready"_s},
                      BadgeCase{"unreadFailure", State{false, false, true, true}, Badge{ODColor::red, false},
                                u"Copilot: the last question failed — open to read it"_s},
                      BadgeCase{"readFailureOpen", State{true, false, false, true}, std::nullopt, u"Close Copilot"_s},
                      BadgeCase{"readFailureClosed", State{false, false, false, true}, std::nullopt,
                                u"Ask Copilot about Network Map"_s}));

} // namespace
