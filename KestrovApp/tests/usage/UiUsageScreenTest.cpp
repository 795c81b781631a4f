#include "UsageFixtures.h"
#include "design/components/ODScreenHeading.h"
#include "design/motion/MotionClock.h"
#include "screens/usage/ODStudentDirectory.h"
#include "screens/usage/ODUsageAdvisorBanner.h"
#include "screens/usage/ODUsageScreen.h"
#include "screens/usage/ODUsageStudentCard.h"
#include "shell/ShellWorld.h"
#include "support/MotionTime.h"

#include <QApplication>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace usage_test;
using namespace Qt::StringLiterals;

class UiUsageScreen : public ::testing::Test {
protected:
    UiUsageScreen()
    {
        screen = std::make_unique<ODUsageScreen>(
            ODScreenServices{world.app().store(), world.preferences, [](AppSection) {}}, &directory);
        screen->setClock([] { return fixedNow; });
        screen->resize(1000, 900);
    }

    static ODStageContext context(QList<UsageSummary> summaries)
    {
        ODStageContext ctx;
        ctx.snapshot.timestamp = fixedNow;
        ctx.snapshot.usageSummaries = std::move(summaries);
        return ctx;
    }

    test::ShellWorld world;
    ODStudentDirectory directory{{{QStringLiteral("mara"), QStringLiteral("Mara Ilves"), std::nullopt}}, nullptr};
    test::MotionTime time;
    std::unique_ptr<ODUsageScreen> screen;
};

TEST_F(UiUsageScreen, WithoutSummariesShowsOnlyNoUsageData)
{
    screen->setStageContext(context({}));
    EXPECT_TRUE(screen->showsNoUsageData());
    EXPECT_FALSE(screen->showsNoActiveStudents());
    EXPECT_FALSE(screen->banner()->isVisibleTo(screen.get()));
    EXPECT_TRUE(screen->cards().isEmpty());
}

TEST_F(UiUsageScreen, SummariesWithoutStudentsShowTheBannerAndNoActiveStudents)
{
    screen->setStageContext(
        context({summary(QStringLiteral("a"), {}, fixedNow.addSecs(-60)), summary(QStringLiteral("b"), {}, fixedNow)}));
    EXPECT_FALSE(screen->showsNoUsageData());
    EXPECT_TRUE(screen->showsNoActiveStudents());
    EXPECT_TRUE(screen->banner()->isVisibleTo(screen.get()));
    EXPECT_EQ(screen->banner()->text(), u"Summary of b");
    EXPECT_EQ(screen->banner()->eyebrow(), u"ADVISOR READ · 7 DAYS");
}

TEST_F(UiUsageScreen, PressingACardOrEnterOnItChoosesItsUser)
{
    screen->setStageContext(context(
        {summary(QStringLiteral("a"), {student(QStringLiteral("mara"), 4), student(QStringLiteral("jkoh"), 2)})}));
    screen->show();
    ASSERT_EQ(screen->cards().size(), 2);
    ODUsageStudentCard* jkoh = screen->cards()[1];
    EXPECT_EQ(jkoh->toolTip(), u"Open jkoh detail");
    EXPECT_EQ(screen->cards()[0]->accessibleName(), u"Mara Ilves");
    QSignalSpy changed(screen.get(), &ODUsageScreen::detailUsernameChanged);
    QTest::mouseClick(jkoh, Qt::LeftButton, {}, jkoh->rect().center());
    EXPECT_EQ(screen->detailUsername(), QStringLiteral("jkoh"));
    EXPECT_EQ(changed.size(), 1);
    screen->clearDetail();
    EXPECT_EQ(screen->detailUsername(), std::nullopt);

    ODUsageStudentCard* mara = screen->cards()[0];
    mara->setFocus();
    QTest::keyClick(mara, Qt::Key_Return);
    QTRY_COMPARE(screen->detailUsername(), std::optional<QString>(QStringLiteral("mara")));
    screen->clearDetail();
    QTest::keyClick(mara, Qt::Key_Space);
    EXPECT_EQ(screen->detailUsername(), QStringLiteral("mara"));
}

TEST_F(UiUsageScreen, ANewSnapshotKeepsTheCardsOfUsersStillListed)
{
    screen->setStageContext(context(
        {summary(QStringLiteral("a"), {student(QStringLiteral("mara"), 4), student(QStringLiteral("jkoh"), 2)})}));
    const QList<ODUsageStudentCard*> before = screen->cards();
    ASSERT_EQ(before.size(), 2);

    // jkoh time.now() holds more memory than mara, and mara is reported by a second server as well.
    screen->setStageContext(
        context({summary(QStringLiteral("a"), {student(QStringLiteral("mara"), 4), student(QStringLiteral("jkoh"), 9)}),
                 summary(QStringLiteral("b"), {student(QStringLiteral("mara"), 1)})}));
    EXPECT_EQ(screen->cardKeys(), (QList<QString>{"jkoh", "mara", "mara#2"}));
    ASSERT_EQ(screen->cards().size(), 3);
    EXPECT_EQ(screen->cards()[0], before[1]);
    EXPECT_EQ(screen->cards()[1], before[0]);
    EXPECT_EQ(screen->cards()[0]->figures().gpuMemoryText, u"9.0 GB");
    EXPECT_EQ(screen->cards()[2]->figures().gpuMemoryText, u"1.0 GB");
    EXPECT_EQ(screen->gpuMemCeiling(), 9);

    // The second server's report goes: its card goes, the others stay.
    screen->setStageContext(context(
        {summary(QStringLiteral("a"), {student(QStringLiteral("mara"), 4), student(QStringLiteral("jkoh"), 9)})}));
    ASSERT_EQ(screen->cards().size(), 2);
    EXPECT_EQ(screen->cards()[0], before[1]);
    EXPECT_EQ(screen->cards()[1], before[0]);
}

TEST_F(UiUsageScreen, AnEntryWithoutTelemetryIsAsTallAsItsNotice)
{
    StudentUsage busy = student(QStringLiteral("mara"), 4);
    busy.connectionSources = {ConnectionSource{.displayName = QStringLiteral("Lab VPN"), .isCurrent = true}};
    busy.lastLogin = lastLoginAgo(3600);
    screen->setStageContext(context({summary(QStringLiteral("a"), {busy, student(QStringLiteral("quiet"))})}));
    ASSERT_EQ(screen->cards().size(), 2);
    EXPECT_TRUE(screen->cards()[0]->figures().hasTelemetry);
    EXPECT_FALSE(screen->cards()[1]->figures().hasTelemetry);
    EXPECT_GT(screen->cards()[0]->heightForWidth(400), screen->cards()[1]->heightForWidth(400));
    // The notice wraps: narrower, it grows.
    EXPECT_GT(screen->cards()[1]->heightForWidth(260), screen->cards()[1]->heightForWidth(600));
}

// A user name is outside text: the card's tooltip shows it as written, never as markup.
TEST_F(UiUsageScreen, TheCardTooltipShowsAMarkupUserNameAsWritten)
{
    screen->setStageContext(context({summary(QStringLiteral("a"), {student(QStringLiteral("<b>eve</b>"), 4)})}));
    ASSERT_EQ(screen->cards().size(), 1);
    const QString tip = screen->cards()[0]->toolTip();
    EXPECT_TRUE(tip.contains(u"&lt;b&gt;eve&lt;/b&gt;"_s)) << tip.toStdString();
    EXPECT_FALSE(tip.contains(u"<b>"_s)) << tip.toStdString();
}

// Whatever stands under the heading (the no-data card, or the banner over the cards) starts 30 px below the
// heading's text: the heading's own 18 px of room, 4 px less, and the column's 16.
TEST_F(UiUsageScreen, ContentStartsThirtyPixelsBelowTheHeadingText)
{
    constexpr int headingRoom = 18;
    const struct {
        const char* name;
        QList<UsageSummary> summaries;
        const char* below;
    } cases[] = {
        {"no usage data", {}, "usage-no-data"},
        {"a summary", {summary(QStringLiteral("a"), {student(QStringLiteral("mara"), 4)})}, "usage-advisor"},
    };
    screen->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen->setStageContext(context(c.summaries));
        QApplication::processEvents();
        screen->layout()->activate();
        auto* heading = screen->findChild<ODScreenHeading*>();
        auto* below = screen->findChild<QWidget*>(QString::fromLatin1(c.below));
        ASSERT_NE(heading, nullptr);
        ASSERT_NE(below, nullptr);
        ASSERT_TRUE(below->isVisibleTo(screen.get()));
        const int textBottom = heading->mapTo(screen.get(), QPoint(0, heading->height())).y() - headingRoom;
        EXPECT_EQ(below->mapTo(screen.get(), QPoint(0, 0)).y() - textBottom, 30);
    }
}

} // namespace
} // namespace kestrov
