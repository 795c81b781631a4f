// The top strip and the recipe rail over a real controller and a stand-in ssh (see TerminalStandIn): the controls
// each state offers, the interrupt byte, the failed start's line, and the rows' sends, flashes and refusals.
#include "support/TerminalStandIn.h"

#include "design/components/ODDanthDot.h"
#include "design/controls/ODButton.h"
#include "design/format/PlainToolTip.h"
#include "design/tokens/ODColor.h"
#include "screens/sheet/ElidedLabel.h"
#include "screens/terminal/ODTerm.h"
#include "screens/terminal/ODTerminalCategoryHeader.h"
#include "screens/terminal/ODTerminalMetricCell.h"
#include "screens/terminal/ODTerminalRail.h"
#include "screens/terminal/ODTerminalRecipeRow.h"
#include "screens/terminal/ODTerminalStripIdentity.h"
#include "screens/terminal/ODTerminalTopStrip.h"
#include "terminal/TerminalView.h"

#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QScrollArea>
#include <QScrollBar>

using namespace kestrov;
using Kind = ODTerminalState::Kind;

namespace {

qreal opacityOf(const QWidget* widget)
{
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1;
}

class UiTerminalStripRail : public test::TerminalStandInTest {
protected:
    void SetUp() override
    {
        TerminalStandInTest::SetUp();
        controller = makeController();
    }

    void TearDown() override
    {
        rail.reset();
        strip.reset();
        controller.reset();
        TerminalStandInTest::TearDown();
    }

    ODTerminalTopStrip& makeStrip(const std::optional<ServerConfig>& server)
    {
        strip = std::make_unique<ODTerminalTopStrip>(*controller, clock());
        strip->resize(1200, ODTerminalTopStrip::stripHeight);
        strip->setContext({}, server);
        strip->show();
        return *strip;
    }

    ODTerminalRail& makeRail()
    {
        rail = std::make_unique<ODTerminalRail>(*controller, clock());
        TerminalRecipeContext context;
        context.username = QStringLiteral("ana");
        rail->setRecipeContext(context);
        rail->resize(ODTerminalRail::railWidth, 700);
        rail->show();
        return *rail;
    }

    // Starts the stand-in and waits until it reads its input raw.
    void goLive()
    {
        controller->start(test::standInServer());
        ASSERT_TRUE(waitForState(*controller, Kind::live));
        ASSERT_TRUE(waitForFile(QStringLiteral("raw")));
    }

    std::unique_ptr<ODTerminalController> controller;
    std::unique_ptr<ODTerminalTopStrip> strip;
    std::unique_ptr<ODTerminalRail> rail;
};

TEST_F(UiTerminalStripRail, WithoutAServerStartIsDimmedAndDoesNothing)
{
    ODTerminalTopStrip& shown = makeStrip(std::nullopt);
    EXPECT_EQ(shown.identity()->value().serverName, u"no server");
    EXPECT_TRUE(shown.startButton()->isVisible());
    EXPECT_FALSE(shown.startButton()->isEnabled());
    EXPECT_DOUBLE_EQ(opacityOf(shown.startButton()), 0.4);
    EXPECT_FALSE(shown.stopButton()->isVisible());
    QTest::mouseClick(shown.startButton(), Qt::LeftButton);
    EXPECT_EQ(controller->state(), ODTerminalState::idle());
}

TEST_F(UiTerminalStripRail, TheButtonsFollowTheSessionFromStartToStop)
{
    ODTerminalTopStrip& shown = makeStrip(test::standInServer());
    EXPECT_TRUE(shown.startButton()->isEnabled());
    EXPECT_DOUBLE_EQ(opacityOf(shown.startButton()), 1);
    EXPECT_FALSE(shown.interruptButton()->isEnabled());
    EXPECT_DOUBLE_EQ(opacityOf(shown.interruptButton()), 0.4);
    EXPECT_EQ(shown.interruptButton()->toolTip(), u"Interrupt the foreground command");
    EXPECT_EQ(shown.sessionCell()->value().dot, ODTerminalCellDot::plain);

    // While the session is starting (the saved password is read first), Stop shows but waits.
    struct Seen {
        bool startVisible = true;
        bool stopVisible = false;
        bool stopEnabled = true;
        qreal stopOpacity = 1;
        ODTerminalMetricValue session;
    };
    std::optional<Seen> starting;
    QObject::connect(controller.get(), &ODTerminalController::stateChanged, &shown, [&] {
        if (controller->state() == ODTerminalState::starting())
            starting
                = Seen{shown.startButton()->isVisible(), shown.stopButton()->isVisible(),
                       shown.stopButton()->isEnabled(), opacityOf(shown.stopButton()), shown.sessionCell()->value()};
    });
    QTest::mouseClick(shown.startButton(), Qt::LeftButton);
    ASSERT_TRUE(starting);
    EXPECT_FALSE(starting->startVisible);
    EXPECT_TRUE(starting->stopVisible);
    EXPECT_FALSE(starting->stopEnabled);
    EXPECT_DOUBLE_EQ(starting->stopOpacity, 0.5);
    EXPECT_EQ(starting->session.text, u"Starting");
    EXPECT_EQ(starting->session.color, ODColor::amber);

    ASSERT_TRUE(waitForState(*controller, Kind::live));
    EXPECT_TRUE(shown.stopButton()->isEnabled());
    EXPECT_DOUBLE_EQ(opacityOf(shown.stopButton()), 1);
    EXPECT_TRUE(shown.interruptButton()->isEnabled());
    EXPECT_EQ(shown.sessionCell()->value().text, u"Live");
    EXPECT_EQ(shown.sessionCell()->value().dot, ODTerminalCellDot::breathing);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.ptyCell()->value().text != u"—"; }, 5000));
    EXPECT_EQ(shown.ptyCell()->value().text,
              QString::number(controller->cols()) + u'×' + QString::number(controller->rows()));

    QTest::mouseClick(shown.stopButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForState(*controller, Kind::closed));
    EXPECT_TRUE(shown.startButton()->isVisible());
    EXPECT_TRUE(shown.startButton()->isEnabled());
    EXPECT_FALSE(shown.interruptButton()->isEnabled());
    EXPECT_EQ(shown.sessionCell()->value().dot, ODTerminalCellDot::plain);
    // The size stays as last reported.
    EXPECT_NE(shown.ptyCell()->value().text, u"—");
}

TEST_F(UiTerminalStripRail, CtrlCWritesOneByteAndRecordsNothing)
{
    ODTerminalTopStrip& shown = makeStrip(test::standInServer());
    makeRail();
    QTest::mouseClick(shown.interruptButton(), Qt::LeftButton); // idle: disabled
    goLive();
    QTest::mouseClick(shown.interruptButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForFile(QStringLiteral("input")));
    QTest::qWait(100);
    EXPECT_EQ(file(QStringLiteral("input")), QByteArray("\x03", 1));
    EXPECT_TRUE(controller->sends().isEmpty());
    EXPECT_FALSE(controller->flashedRecipeID());
    EXPECT_EQ(rail->row(QStringLiteral("gpu.snapshot"))->figures().statusText, u"Idle");
}

TEST_F(UiTerminalStripRail, AnEndWithAFailureCodeShowsRedAndOffersStartAgain)
{
    test::ScopedEnvironmentVariable exitCode("KESTROV_STANDIN_EXIT", QByteArray("255"));
    ODTerminalTopStrip& shown = makeStrip(test::standInServer());
    controller->start(test::standInServer());
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->state() == ODTerminalState::closed(255); }, 10000));
    EXPECT_EQ(shown.sessionCell()->value().text, u"Closed 255");
    EXPECT_EQ(shown.sessionCell()->value().color, ODColor::red);
    EXPECT_EQ(shown.sessionCell()->value().dot, ODTerminalCellDot::plain);
    EXPECT_TRUE(shown.startButton()->isVisible());
    EXPECT_TRUE(shown.startButton()->isEnabled());
    EXPECT_FALSE(shown.errorLine()->isVisible());
}

TEST_F(UiTerminalStripRail, AFailedStartShowsItsLineCutAt220BesideTheButtons)
{
    ServerConfig hostile = test::standInServer();
    hostile.host = QStringLiteral("-oProxyCommand=touch /tmp/owned-") + QString(200, u'x');
    ODTerminalTopStrip& shown = makeStrip(hostile);
    EXPECT_FALSE(shown.errorLine()->isVisible());
    QTest::mouseClick(shown.startButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->lastError().has_value(); }, 5000));
    EXPECT_EQ(controller->state(), ODTerminalState::idle());
    EXPECT_TRUE(shown.errorLine()->isVisible());
    EXPECT_EQ(shown.errorLine()->fullText(), *controller->lastError());
    EXPECT_LE(shown.errorLine()->width(), 220);
    if (shown.errorLine()->fontMetrics().horizontalAdvance(*controller->lastError()) > 220) {
        EXPECT_TRUE(shown.errorLine()->text().endsWith(u'…'));
    }
    EXPECT_EQ(shown.sessionCell()->value().text, u"Idle");
    EXPECT_TRUE(shown.startButton()->isEnabled());
    EXPECT_GT(shown.startButton()->width(), 0);
    EXPECT_GE(shown.startButton()->width(), shown.startButton()->sizeHint().width());
}

TEST_F(UiTerminalStripRail, ADisabledRowIgnoresClicksKeysAndHover)
{
    ODTerminalRail& shown = makeRail();
    EXPECT_EQ(shown.figures().note, u"session Idle — press Start");
    ODTerminalRecipeRow* row = shown.row(QStringLiteral("gpu.snapshot"));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->isEnabled());
    QTest::mouseClick(row, Qt::LeftButton);
    QTest::keyClick(row, Qt::Key_Space);
    QTest::keyClick(row, Qt::Key_Return);
    EXPECT_TRUE(controller->sends().isEmpty());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(row, &enter);
    EXPECT_EQ(row->background(), QColor(Qt::transparent));
    EXPECT_EQ(row->figures().hitsText, u"0 hits");
    EXPECT_EQ(row->figures().ageText, u"—");
}

TEST_F(UiTerminalStripRail, ALiveClickSendsOnceAndFlashesTheRow)
{
    ODTerminalRail& shown = makeRail();
    goLive();
    EXPECT_EQ(shown.figures().note, u"click to type into the session");
    ODTerminalRecipeRow* row = shown.row(QStringLiteral("gpu.snapshot"));
    ASSERT_TRUE(row->isEnabled());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(row, &enter);
    EXPECT_EQ(row->background(), ODTerm::rowHover);

    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(controller->sends().value(QStringLiteral("gpu.snapshot")).hits, 1);
    EXPECT_EQ(row->figures().statusText, u"Sent");
    EXPECT_EQ(row->figures().statusTint, ODColor::green);
    EXPECT_EQ(row->figures().ageText, u"0s ago");
    EXPECT_EQ(row->figures().hitsText, u"1 hits");
    EXPECT_TRUE(row->figures().flashed);
    EXPECT_EQ(row->background(), ODColor::withOpacity(ODColor::tealSoft, 0.18));
    ASSERT_TRUE(waitForFile(QStringLiteral("input"), 11));
    EXPECT_EQ(file(QStringLiteral("input")), "nvidia-smi\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !row->figures().flashed; }, 2000));
    EXPECT_EQ(row->background(), ODTerm::rowHover);

    // A mutating recipe from the keyboard: typed, waiting for Return.
    ODTerminalRecipeRow* kill = shown.row(QStringLiteral("processes.stop"));
    kill->setFocus();
    QTest::keyClick(kill, Qt::Key_Space);
    EXPECT_EQ(kill->figures().statusText, u"Typed");
    EXPECT_EQ(kill->figures().statusTint, ODColor::amber);
    EXPECT_EQ(kill->toolTip(), PlainToolTip::from(kill->figures().helpText));
    ASSERT_TRUE(waitForFile(QStringLiteral("input"), 11 + 16));
    EXPECT_EQ(file(QStringLiteral("input")), "nvidia-smi\nsudo kill <pids>");
}

TEST_F(UiTerminalStripRail, CategoryHeadersStayPinnedWhileTheirRowsScroll)
{
    ODTerminalRail& shown = makeRail();
    shown.resize(ODTerminalRail::railWidth, 300);
    QTest::qWait(50);
    ASSERT_EQ(shown.categoryHeaders().size(), 5);
    EXPECT_EQ(shown.pinnedHeader()->value().look.title, u"GPU");
    EXPECT_EQ(shown.pinnedHeader()->value().countText, u"4");
    EXPECT_FALSE(shown.scrollArea()->verticalScrollBar()->isVisible());

    const int inference = shown.categoryHeaders().at(1)->y();
    shown.scrollArea()->verticalScrollBar()->setValue(inference + 40);
    EXPECT_EQ(shown.pinnedHeader()->value().look.title, u"INFERENCE");
    EXPECT_EQ(shown.pinnedHeader()->y(), 0);
    // Just before the next header arrives, it pushes the pinned one up.
    const int processes = shown.categoryHeaders().at(2)->y();
    shown.scrollArea()->verticalScrollBar()->setValue(processes - 10);
    EXPECT_EQ(shown.pinnedHeader()->value().look.title, u"INFERENCE");
    EXPECT_EQ(shown.pinnedHeader()->y(), 10 - ODTerminalCategoryHeader::headerHeight);
}

// The session's dot stands at its cell's left edge; its glow reaches past the cell and must not be cut by it.
TEST(UiTerminalMetricCell, TheBreathingDotsGlowIsDrawnBesideTheCellNotInsideIt)
{
    QWidget strip;
    strip.resize(300, 60);
    auto* cell = new ODTerminalMetricCell(
        {QStringLiteral("SESSION"), QStringLiteral("Live"), ODColor::green, ODTerminalCellDot::breathing}, 96, &strip);
    cell->move(40, 14);
    cell->resize(96, cell->sizeHint().height());
    strip.show();

    auto* dot = qobject_cast<ODDanthDot*>(cell->shownDot());
    ASSERT_TRUE(dot);
    EXPECT_TRUE(dot->isVisible());
    EXPECT_EQ(dot->parentWidget(), &strip);
    EXPECT_EQ(dot->geometry().left(), cell->geometry().left());
    const QRect glow = dot->paintedGeometry();
    EXPECT_LT(glow.left(), cell->geometry().left());
    EXPECT_GT(glow.bottom(), cell->geometry().bottom() - 2);
    EXPECT_TRUE(strip.rect().contains(glow));

    cell->move(60, 14);
    EXPECT_EQ(dot->geometry().left(), 60);
    cell->hide();
    EXPECT_FALSE(dot->isVisible());
    cell->show();
    EXPECT_TRUE(dot->isVisible());
    cell->setValue(
        {QStringLiteral("SESSION"), QStringLiteral("Idle"), ODColor::textTertiary, ODTerminalCellDot::plain});
    EXPECT_FALSE(dot->isVisible());
    delete cell;
    EXPECT_TRUE(strip.findChildren<ODDot*>().isEmpty());
}

} // namespace
