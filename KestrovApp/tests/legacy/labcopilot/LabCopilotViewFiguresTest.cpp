// What the Lab Copilot window shows apart from its widgets: when a question can go, the badge, the send button, the
// short model names and the look of each kind of action.
#include "QtPrinting.h"

#include "design/tokens/SystemPalette.h"
#include "screens/legacy/labcopilot/LabCopilotViewFigures.h"

#include <gtest/gtest.h>

using namespace kestrov;
namespace Figures = kestrov::LabCopilotViewFigures;
using Status = LabCopilotService::GatewayStatus;

namespace {

TEST(LabCopilotViewFigures, CanSendOnlyATextWithMoreThanSpacesAndTabsWhileNothingStreams)
{
    const struct {
        const char16_t* input;
        bool streaming;
        bool canSend;
    } cases[] = {
        {u"", false, false},    {u" \t  ", false, false}, {u"\u00a0\u2003", false, false}, // no-break and em spaces
        {u"\n\n", false, true}, {u" why? ", false, true}, {u"why?", true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Figures::canSend(QStringView(c.input), c.streaming), c.canSend)
            << QString::fromUtf16(c.input).toStdString();
    EXPECT_EQ(Figures::trimmedInput(u"\u00a0 a b\t\n"), u"a b\t\n");
}

TEST(LabCopilotViewFigures, ShortModelNamesLoseEveryClaudePrefix)
{
    EXPECT_EQ(Figures::shortModelName(QStringLiteral("claude-quarn-whiterabbitneo-70b")),
              QStringLiteral("whiterabbitneo-70b"));
    EXPECT_EQ(Figures::shortModelName(QStringLiteral("claude-sonnet")), QStringLiteral("sonnet"));
    EXPECT_EQ(Figures::shortModelName(QStringLiteral("my-claude-quarn-x-claude-y")), QStringLiteral("my-x-y"));
    EXPECT_EQ(Figures::shortModelName(QStringLiteral("Claude-Quarn-a")), QStringLiteral("Claude-Quarn-a"));
    EXPECT_EQ(Figures::shortModelName(QStringLiteral("llama3")), QStringLiteral("llama3"));
}

TEST(LabCopilotViewFigures, TheBadgeFollowsTheGatewayStatus)
{
    using Mark = Figures::Badge::Mark;
    EXPECT_EQ(Figures::badge({}),
              (Figures::Badge{Mark::spinner, {}, QStringLiteral("Connecting…"), SystemPalette::secondaryLabel, {}}));
    EXPECT_EQ(Figures::badge(Status::reachable(QStringLiteral("claude-quarn-whiterabbitneo-70b"))),
              (Figures::Badge{Mark::dot, SystemPalette::green, QStringLiteral("whiterabbitneo-70b"),
                              SystemPalette::secondaryLabel,
                              QStringLiteral("Gateway reachable — model: claude-quarn-whiterabbitneo-70b")}));
    EXPECT_EQ(
        Figures::badge({Status::State::unreachable, {}}),
        (Figures::Badge{Mark::dot, SystemPalette::orange, QStringLiteral("Gateway offline"), SystemPalette::orange,
                        QStringLiteral("LiteLLM gateway unreachable at :4000. Queries will fail gracefully.")}));
}

TEST(LabCopilotViewFigures, TheSendButtonStopsWhileStreamingAndIsPurpleOnlyWhenItCanSend)
{
    EXPECT_EQ(Figures::sendButton(true, false),
              (Figures::SendButton{"arrow.up.circle.fill", SystemPalette::purple, true, "Send"}));
    EXPECT_EQ(Figures::sendButton(false, false),
              (Figures::SendButton{"arrow.up.circle.fill", SystemPalette::secondaryLabel, false, "Send"}));
    EXPECT_EQ(Figures::sendButton(false, true),
              (Figures::SendButton{"stop.circle.fill", SystemPalette::secondaryLabel, true,
                                   QStringLiteral("Stop (not yet supported — query will complete)")}));
}

TEST(LabCopilotViewFigures, EachKindHasItsSymbolAndColour)
{
    EXPECT_EQ(Figures::kindLook(CopilotAction::KillProcess{}),
              (Figures::KindLook{"xmark.circle.fill", SystemPalette::red}));
    EXPECT_EQ(Figures::kindLook(CopilotAction::StartVLLM{}),
              (Figures::KindLook{"play.circle.fill", SystemPalette::green}));
    EXPECT_EQ(Figures::kindLook(CopilotAction::StopVLLM{}),
              (Figures::KindLook{"stop.circle.fill", SystemPalette::orange}));
    EXPECT_EQ(Figures::kindLook(CopilotAction::NotifyUser{}),
              (Figures::KindLook{"bell.badge.fill", SystemPalette::blue}));
}

TEST(LabCopilotViewFigures, OnlyActionsNotExecutedGetACard)
{
    CopilotAction a;
    a.id = QUuid::createUuid();
    CopilotAction b = a;
    b.id = QUuid::createUuid();
    b.executed = true;
    CopilotAction c = a;
    c.confirmed = true;
    EXPECT_EQ(Figures::shownCards({a, b, c}), QList<CopilotAction>({a, c}));
    EXPECT_TRUE(Figures::shownCards({b}).isEmpty());
}

} // namespace
