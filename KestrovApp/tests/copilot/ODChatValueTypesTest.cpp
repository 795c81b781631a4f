// The copilot's small value types: the model choice, outcomes and transcript messages.
#include "copilot/ODChatMessage.h"
#include "copilot/ODChatModel.h"
#include "copilot/ODChatOutcome.h"

#include "support/ODChatOutcomePrinting.h"

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

TEST(ODChatModel, OnlyExactWireValuesNameAModel)
{
    EXPECT_EQ(allCases<ODChatModel>(),
              (QList<ODChatModel>{ODChatModel::sonnet, ODChatModel::opus, ODChatModel::haiku}));
    EXPECT_EQ(rawValue(ODChatModel::haiku), u"haiku");
    EXPECT_EQ(enumFromRawValue<ODChatModel>(u"opus"), ODChatModel::opus);
    EXPECT_EQ(enumFromRawValue<ODChatModel>(u"Sonnet"), std::nullopt);
    EXPECT_EQ(ODChatModels::fromStoredValue(QStringLiteral("opus")), ODChatModel::opus);
    EXPECT_EQ(ODChatModels::fromStoredValue(QStringLiteral("Opus")), ODChatModel::sonnet);
    EXPECT_EQ(ODChatModels::fromStoredValue(QString()), ODChatModel::sonnet);
}

TEST(ODChatOutcome, EqualityCoversCaseAndPayload)
{
    EXPECT_NE(ODChatOutcome::failed(0, QStringLiteral("x")), ODChatOutcome::failed(1, QStringLiteral("x")));
    EXPECT_EQ(ODChatOutcome::failed(1, QStringLiteral("x")), ODChatOutcome::failed(1, QStringLiteral("x")));
    EXPECT_NE(ODChatOutcome::ok({QStringLiteral("a"), 0.01, 5}),
              ODChatOutcome::ok({QStringLiteral("a"), std::nullopt, 5}));
    EXPECT_NE(ODChatOutcome::malformed(QString()), ODChatOutcome::empty());
    EXPECT_EQ(ODChatOutcome::timedOut(120), ODChatOutcome::timedOut(120));
    EXPECT_NE(ODChatOutcome::missingBinary({QStringLiteral("/a")}), ODChatOutcome::missingBinary({}));
}

TEST(ODChatMessage, TwoMessagesMadeAlikeAreStillTwo)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1760000000, Qt::UTC);
    const Clock fixed = [now] { return now; };
    const auto first = ODChatMessage::make(ODChatMessage::Role::user, QStringLiteral("why?"),
                                           QStringLiteral("Hardware"), false, fixed);
    const auto second = ODChatMessage::make(ODChatMessage::Role::user, QStringLiteral("why?"),
                                            QStringLiteral("Hardware"), false, fixed);
    EXPECT_NE(first, second);
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.at, now);
    ODChatMessage copy = first;
    EXPECT_EQ(copy, first);
    copy.isError = true;
    EXPECT_NE(copy, first);
}

} // namespace
