#include "UsageFixtures.h"
#include "design/components/ODEyebrow.h"
#include "design/components/ODTag.h"
#include "design/components/ODWaveChart.h"
#include "design/motion/MotionClock.h"
#include "screens/usage/ODAvatar.h"
#include "screens/usage/ODStudentDirectory.h"
#include "screens/usage/ODUsageBreakdownCell.h"
#include "screens/usage/ODUsageCommandHistoryCard.h"
#include "screens/usage/ODUsageConnectionSourceRow.h"
#include "screens/usage/ODUsageGPUMemTrendCard.h"
#include "screens/usage/ODUsageLoginHistoryCard.h"
#include "screens/usage/ODUsageProcessBreakdownGrid.h"
#include "screens/usage/ODUsageScreen.h"
#include "screens/usage/ODUsageShareInsightCard.h"
#include "screens/usage/ODUsageStudentCard.h"
#include "screens/usage/ODUsageStudentDetailSheet.h"
#include "screens/usage/ODUsageTextRow.h"
#include "shell/ShellWorld.h"
#include "support/MotionTime.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace usage_test;

class UiUsageDetailSheet : public ::testing::Test {
protected:
    UiUsageDetailSheet()
    {
        screen = std::make_unique<ODUsageScreen>(
            ODScreenServices{world.app().store(), world.preferences, [](AppSection) {}}, &directory);
        screen->setClock([] { return fixedNow; });
        screen->resize(1000, 900);
        screen->show();
    }
    ~UiUsageDetailSheet() override { screen.reset(); }

    static ODStageContext context(QList<StudentUsage> students, QList<ProcessStat> processes = {})
    {
        ODStageContext ctx;
        ctx.snapshot.timestamp = fixedNow;
        ctx.snapshot.usageSummaries = {summary(QStringLiteral("a"), std::move(students))};
        ctx.snapshot.processes = std::move(processes);
        return ctx;
    }

    static ProcessStat process(const QString& owner, ProcessKind kind)
    {
        ProcessStat row;
        row.owner = owner;
        row.kind = kind;
        return row;
    }

    static StudentUsage mara()
    {
        StudentUsage row = student(QStringLiteral("mara"), 3);
        row.processCount = 2;
        row.trainingProcessCount = 1;
        row.cpuPercent = 50;
        row.loginCount = 4;
        row.lastLogin = QStringLiteral("mara pts/0 10.0.0.5 Sun Mar  1 09:12:44 2026");
        row.activeCommands = {QStringLiteral("python train.py")};
        row.recentCommands = {QStringLiteral("ls"), QStringLiteral("ls")};
        row.connectionSources = {ConnectionSource{.source = QStringLiteral("10.0.0.5"),
                                                  .displayName = QStringLiteral("Lab VPN"),
                                                  .vpnProbability = 0.5,
                                                  .isCurrent = true,
                                                  .countryCode = QStringLiteral("DE")}};
        return row;
    }

    test::ShellWorld world;
    ODStudentDirectory directory{{{QStringLiteral("mara"), QStringLiteral("Mara Ilves"), std::nullopt}}, nullptr};
    test::MotionTime time;
    std::unique_ptr<ODUsageScreen> screen;
};

TEST_F(UiUsageDetailSheet, ACardOpensTheSheetWithItsFiveCards)
{
    screen->setStageContext(context({mara(), student(QStringLiteral("jkoh"), 1)},
                                    {process(QStringLiteral("mara"), ProcessKind::training),
                                     process(QStringLiteral("Mara"), ProcessKind::notebook)}));
    ODUsageStudentCard* card = screen->cards()[0];
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    ODUsageStudentDetailSheet* sheet = screen->detailSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->minimumSize(), QSize(720, 600));
    EXPECT_EQ(sheet->title(), u"Mara Ilves");
    EXPECT_EQ(sheet->subline()->text(), u"mara · Training · 2 processes");
    EXPECT_EQ(sheet->avatar()->accessibleName(), u"Mara Ilves");

    EXPECT_EQ(sheet->trendCard()->header()->text(), u"GPU MEMORY · mara 3.0 / 8.0 GB");
    EXPECT_FALSE(sheet->trendCard()->showsChart()) << "the store's history holds no usage";
    // Only the exact owner's processes reach the breakdown.
    EXPECT_EQ(sheet->breakdownCard()->eyebrow()->value().trailing, QStringLiteral("1 total"));
    EXPECT_EQ(sheet->shareCard()->gpuShareText(), u"75% of lab");
    EXPECT_EQ(sheet->shareCard()->cpuShareText(), u"100% of lab");
    EXPECT_EQ(sheet->commandCard()->eyebrow()->value().trailing, QStringLiteral("3"));
    EXPECT_FALSE(sheet->commandCard()->showsEmptyNote());
    EXPECT_EQ(sheet->loginCard()->eyebrow()->value().trailing, QStringLiteral("×4"));
    ASSERT_EQ(sheet->loginCard()->rows().size(), 1);
    EXPECT_EQ(ODUsageConnectionSourceRow::detailText(sheet->loginCard()->rows()[0]->value()), u"Unknown · vpn?");
    EXPECT_TRUE(sheet->loginCard()->rows()[0]->currentTag()->isVisibleTo(sheet->loginCard()->rows()[0]));
}

TEST_F(UiUsageDetailSheet, WithoutADirectoryEntryTheStateLineStandsAlone)
{
    StudentUsage quiet = student(QStringLiteral("jkoh"));
    screen->setStageContext(context({quiet}));
    screen->openDetail(QStringLiteral("jkoh"));
    ODUsageStudentDetailSheet* sheet = screen->detailSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), u"jkoh");
    EXPECT_EQ(sheet->subline()->text(), u"Idle · 0 processes");
    EXPECT_TRUE(
        sheet->breakdownCard()->absenceText().startsWith(QStringLiteral("No processes were reported for jkoh")));
    EXPECT_TRUE(sheet->breakdownCard()->cells().isEmpty());
    EXPECT_TRUE(sheet->commandCard()->showsEmptyNote());
    EXPECT_EQ(sheet->commandCard()->eyebrow()->value().trailing, std::nullopt);
    EXPECT_TRUE(sheet->loginCard()->showsNoSources());
    EXPECT_EQ(sheet->loginCard()->eyebrow()->value().trailing, QStringLiteral("×0"));
    EXPECT_FALSE(sheet->loginCard()->lastLogin()->isVisibleTo(sheet->loginCard()));
    EXPECT_EQ(sheet->shareCard()->gpuShareText(), u"—") << "nobody listed holds GPU memory";
}

TEST_F(UiUsageDetailSheet, DoneAndEscapeCloseOnceAndClearTheChoice)
{
    screen->setStageContext(context({mara()}));
    for (const bool escape : {true, false}) {
        screen->openDetail(QStringLiteral("mara"));
        ODUsageStudentDetailSheet* sheet = screen->detailSheet();
        ASSERT_TRUE(sheet);
        QSignalSpy closed(sheet, &ODDetailSheet::closed);
        QSignalSpy changed(screen.get(), &ODUsageScreen::detailUsernameChanged);
        if (escape) {
            QTest::keyClick(sheet, Qt::Key_Escape);
            QTest::keyClick(sheet, Qt::Key_Escape);
        } else {
            QPushButton* done = nullptr;
            for (QPushButton* button : sheet->findChildren<QPushButton*>()) {
                if (button->text() == u"Done")
                    done = button;
            }
            ASSERT_TRUE(done);
            done->click();
        }
        EXPECT_EQ(closed.size(), 1);
        EXPECT_EQ(changed.size(), 1);
        EXPECT_EQ(screen->detailUsername(), std::nullopt);
        EXPECT_EQ(screen->detailSheet(), nullptr);
    }
}

TEST_F(UiUsageDetailSheet, FollowsTheSnapshotsAndClosesWhenTheUserLeaves)
{
    screen->setStageContext(context({mara()}, {process(QStringLiteral("mara"), ProcessKind::training)}));
    screen->openDetail(QStringLiteral("mara"));
    ODUsageStudentDetailSheet* sheet = screen->detailSheet();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->breakdownCard()->cells().size(), 3);
    EXPECT_EQ(sheet->breakdownCard()->cells()[0]->value().value, u"1");

    screen->setStageContext(context({mara()},
                                    {process(QStringLiteral("mara"), ProcessKind::training),
                                     process(QStringLiteral("mara"), ProcessKind::notebook),
                                     process(QStringLiteral("mara"), ProcessKind::notebook)}));
    EXPECT_EQ(screen->detailSheet(), sheet) << "the same sheet follows the snapshot";
    EXPECT_EQ(sheet->breakdownCard()->cells()[1]->value().value, u"2");
    EXPECT_EQ(sheet->breakdownCard()->eyebrow()->value().trailing, QStringLiteral("3 total"));

    screen->setStageContext(context({student(QStringLiteral("jkoh"), 1)}));
    EXPECT_EQ(screen->detailSheet(), nullptr) << "mara left the list";
    EXPECT_EQ(screen->detailUsername(), std::nullopt);
    screen->setStageContext(context({mara()}));
    EXPECT_EQ(screen->detailSheet(), nullptr) << "coming back does not open the sheet again";
}

TEST_F(UiUsageDetailSheet, TheTrendDrawsAValueAboveTheCeilingOverTheChartsTop)
{
    ODUsageGPUMemTrendCard card;
    card.resize(600, 220);
    StudentUsage row = mara();
    card.setInput(row, 8, {});
    EXPECT_FALSE(card.showsChart());
    card.setInput(row, 8, {4});
    EXPECT_FALSE(card.showsChart());
    card.setInput(row, 8, {2, 12, 12});
    ASSERT_TRUE(card.showsChart());
    EXPECT_EQ(card.chart()->value().range, std::pair(0.0, 8.0));
    // 12 GB on a scale of 0 to 8 sits at 1.5 of the chart's height: over its top, not clamped to it.
    const QList<double> placed = ODWaveChart::normalizedSeries({2, 12, 12}, std::pair(0.0, 8.0));
    EXPECT_DOUBLE_EQ(placed[1], 1.5);
    const QList<QPointF> points = ODWaveChart::wavePoints(placed, QSizeF(600, 130));
    EXPECT_LT(points[1].y(), 0) << "above the chart's top edge";

    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    card.show();
    card.chart()->setMotion(Motion::none());
    card.setInput(row, 8, {2, 12, 12.5});
    card.render(&image);
    // The line leaves the chart's area at its top: pixels above the chart area carry the teal of the line.
    const QRect chartArea(card.chart()->mapTo(&card, QPoint(0, 0)), card.chart()->size());
    bool above = false;
    for (int y = 0; y < chartArea.top() && !above; ++y) {
        for (int x = chartArea.left() + chartArea.width() / 3; x < chartArea.right() && !above; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            above = pixel.green() > 150 && pixel.blue() > 120 && pixel.red() < 150;
        }
    }
    EXPECT_TRUE(above) << "no teal line above the chart's top";
}

} // namespace
} // namespace kestrov
