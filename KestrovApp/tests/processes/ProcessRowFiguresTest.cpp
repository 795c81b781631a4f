#include "screens/processes/ProcessRowFigures.h"
#include "ProcessFixtures.h"
#include "design/components/ODBar.h"
#include "design/format/PlainToolTip.h"
#include "design/tokens/ODColor.h"

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace processes_test;
using namespace ODProcessRowFigureRules;
using Status = RemoteProcessTerminationStatus;

TEST(ProcessRowFigures, RootIsTertiaryAndEveryOtherOwnerKeepsOnePaletteColour)
{
    EXPECT_EQ(ownerTint(QStringLiteral("root")), ODColor::textTertiary);
    for (const char* owner : {"Root", "root2", "ana", "", "maximiliana.vandenberghe-oyelaran"}) {
        const QColor tint = ownerTint(QString::fromUtf8(owner));
        EXPECT_TRUE(ownerPalette().contains(tint)) << owner;
        EXPECT_EQ(ownerTint(QString::fromUtf8(owner)), tint) << owner;
    }
    EXPECT_EQ(ownerPalette(),
              (QList<QColor>{ODColor::teal, ODColor::purple, ODColor::amber, ODColor::pink, ODColor::blue,
                             ODColor::tealSoft}));
}

TEST(ProcessRowFigures, ShareTextsAndBars)
{
    struct Case {
        double percent;
        const char* text;
        double drawn; // the share the bar covers
    };
    const QList<Case> cases = {
        {0, "0%", 0.006},     {250, "250%", 1.0}, {1500, "999%", 1.0}, {-4, "0%", 0.006},
        {37.5, "38%", 0.375}, {0.4, "0%", 0.006}, {0.7, "1%", 0.007},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        ProcessStat p = process(7);
        p.cpuPercent = c.percent;
        p.memoryPercent = c.percent;
        const ODProcessRowFigures row = figures(p);
        EXPECT_EQ(row.cpuText, QString::fromUtf8(c.text));
        EXPECT_EQ(row.memoryText, QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(ODBar::shownFraction(row.cpuFraction), c.drawn);
        EXPECT_DOUBLE_EQ(ODBar::shownFraction(row.memoryFraction), c.drawn);
    }
}

TEST(ProcessRowFigures, GPUMemoryCellAndDetailToolTip)
{
    ProcessStat p = process(4242);
    EXPECT_EQ(figures(p).gpuMemoryText, QString::fromUtf8("\u2014"));
    EXPECT_EQ(figures(p).gpuMemoryColor, ODColor::textDim);
    p.gpuMemoryMB = 0;
    EXPECT_EQ(figures(p).gpuMemoryText, "0.0G");
    EXPECT_EQ(figures(p).gpuMemoryColor, ODColor::cyan);
    p.gpuMemoryMB = 81920;
    EXPECT_EQ(figures(p).gpuMemoryText, "80.0G");
    p.gpuMemoryMB = 2048;
    EXPECT_EQ(figures(p).gpuMemoryText, "2.0G");
    EXPECT_EQ(figures(p).detailToolTip, "Open pid 4242 detail");
    EXPECT_EQ(figures(p).pid, "4242");
}

TEST(ProcessRowFigures, CommandIsTrimmedOfBlanksAndCutAt160Characters)
{
    const QString body = QString(200, u'x');
    EXPECT_EQ(command(QStringLiteral(" \t  ") + body), QString(160, u'x'));
    EXPECT_EQ(command(QStringLiteral("\t python train.py --lr 3e-4 \t ")), "python train.py --lr 3e-4");
    // Line breaks are no blanks: they stay, and the cell shows one line of them.
    EXPECT_EQ(command(QStringLiteral(" bash -c 'a\nb'\n ")), "bash -c 'a\nb'\n");
    EXPECT_EQ(command(QStringLiteral("   ")), "");
    // A character outside the basic plane at the cut is left out whole rather than halved.
    const QString astral = QString(159, u'a') + QString::fromUtf8("\U0001F600") + QStringLiteral("tail");
    EXPECT_EQ(command(astral), QString(159, u'a'));
}

RemoteProcessTerminationResult result(Status status)
{
    RemoteProcessTerminationResult r;
    r.status = status;
    r.message = QStringLiteral("outcome message");
    return r;
}

RemoteProcessTerminationEligibility eligible(bool yes)
{
    return {yes, std::nullopt, std::nullopt,
            yes ? QStringLiteral("Eligible for process termination: CPU 95% >= 50%.")
                : QStringLiteral("Refusing to signal pid 7 because it is below the "
                                 "configured CPU, RAM, and GPU pressure thresholds.")};
}

TEST(ProcessRowFigures, KillCellStatesInTheirOrderOfPrecedence)
{
    struct Case {
        const char* name;
        bool terminating;
        std::optional<RemoteProcessTerminationResult> result;
        std::optional<RemoteProcessTerminationEligibility> eligibility;
        ODKillCellState state;
        const char* text;
        QColor color;
        bool enabled;
    };
    const QList<Case> cases = {
        {"in flight wins over an outcome", true, result(Status::sent), eligible(true), ODKillCellState::terminating, "",
         ODColor::amber, false},
        {"sent", false, result(Status::sent), eligible(true), ODKillCellState::outcome, "sent", ODColor::green, false},
        {"rejected although eligible", false, result(Status::rejected), eligible(true), ODKillCellState::outcome,
         "rejected", ODColor::red, false},
        {"failed", false, result(Status::failed), std::nullopt, ODKillCellState::outcome, "failed", ODColor::red,
         false},
        {"eligible", false, std::nullopt, eligible(true), ODKillCellState::button, "kill", ODColor::red, true},
        {"not eligible", false, std::nullopt, eligible(false), ODKillCellState::button, "kill", ODColor::textDim,
         false},
        {"no server", false, std::nullopt, std::nullopt, ODKillCellState::unavailable, "\u2014", ODColor::textDim,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ODKillCell cell = killCell(c.terminating, c.result, c.eligibility, QStringLiteral("node7"));
        EXPECT_EQ(cell.state, c.state);
        EXPECT_EQ(cell.text, QString::fromUtf8(c.text));
        EXPECT_EQ(cell.color, c.color);
        EXPECT_EQ(cell.enabled, c.enabled);
        // The outcome's own message never shows in the row; a button always explains itself.
        if (c.state == ODKillCellState::button) {
            EXPECT_EQ(cell.toolTip, c.eligibility->message);
        } else if (c.state != ODKillCellState::unavailable) {
            EXPECT_TRUE(cell.toolTip.isEmpty());
        }
    }
    const ODKillCell dash = killCell(false, std::nullopt, std::nullopt, QStringLiteral("node7"));
    EXPECT_EQ(dash.toolTip,
              QString::fromUtf8("Termination eligibility unavailable \u2014 no matching configured server for node7."));
    EXPECT_NEAR(killCell(false, std::nullopt, eligible(true), {}).outline.alphaF(), 0.3, 0.001);
    EXPECT_EQ(killCell(false, std::nullopt, eligible(false), {}).outline, ODColor::hairline);
}

TEST(ProcessRowFigures, ToolTipsShowMarkupFromServersLiterally)
{
    EXPECT_EQ(PlainToolTip::from(QStringLiteral("Open pid 4 detail")), "Open pid 4 detail");
    const QString crafted = QStringLiteral("owned by <b>x</b><img src=\"http://a/b.png\">");
    const QString tip = PlainToolTip::from(crafted);
    EXPECT_FALSE(tip.contains(u"<b>"));
    EXPECT_FALSE(tip.contains(u"<img"));
    EXPECT_TRUE(tip.contains(crafted.toHtmlEscaped()));
}

} // namespace
} // namespace kestrov
