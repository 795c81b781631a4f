#include "UsageFixtures.h"
#include "design/motion/MotionClock.h"
#include "screens/usage/ODStudentDirectory.h"
#include "screens/usage/ODUsageAdvisorBanner.h"
#include "screens/usage/ODUsageScreen.h"
#include "screens/usage/ODUsageStudentCard.h"
#include "shell/ShellWorld.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace usage_test;

class UiUsageScreen : public ::testing::Test {
protected:
    UiUsageScreen()
    {
        MotionClock::setTimeSource([this] { return now; });
        screen = std::make_unique<ODUsageScreen>(
            ODScreenServices{world.app().store(), world.preferences, [](AppSection) {}}, &directory);
        screen->setClock([] { return fixedNow; });
        screen->resize(1000, 900);
    }
    ~UiUsageScreen() override { MotionClock::setTimeSource({}); }

    static ODStageContext context(QList<UsageSummary> summaries)
    {
        ODStageContext ctx;
        ctx.snapshot.timestamp = fixedNow;
        ctx.snapshot.usageSummaries = std::move(summaries);
        return ctx;
    }

    test::ShellWorld world;
    ODStudentDirectory directory{{{QStringLiteral("mara"), QStringLiteral("Mara Ilves"), std::nullopt}}, nullptr};
    qint64 now = 1'000'000;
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

    // jkoh now holds more memory than mara, and mara is reported by a second server as well.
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

} // namespace
} // namespace kestrov
