// The inference page over a store of its own: its HTTP services on a loopback port where nothing listens, its ssh
// probes and nothing else on a launcher whose calls the test ends, and the gateway's log in a temporary folder.
#include "HeldLauncher.h"
#include "design/components/ODLogTail.h"
#include "design/components/ODScreenHeading.h"
#include "design/format/ODFmt.h"
#include "design/motion/WidgetFades.h"
#include "design/tokens/ODColor.h"
#include "screens/inference/InferencePageFigures.h"
#include "screens/inference/ODAIDanthModule.h"
#include "screens/inference/ODGatewayLogCard.h"
#include "screens/inference/ODServedModelRows.h"
#include "screens/inference/ODServedModelsCard.h"
#include "screens/inference/ODServiceHealthCard.h"
#include "screens/inference/ServiceProbePasses.h"
#include "support/ActionStore.h"
#include "support/LoopbackPageServer.h"
#include "support/MotionTime.h"

#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;
using State = ServiceStatus::State;

class UiInferencePage : public test::ActionStoreTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        parts.gateway.sondrelPort = test::closedLoopbackPort();
        parts.gateway.gatewayPort = parts.gateway.sondrelPort;
        parts.gateway.gatewayLitellmErrLog = folder.filePath(QStringLiteral("litellm.err"));
        parts.gateway.quarnHost = QStringLiteral("quarn");
        parts.launcher = launcher;
        parts.sshProgram = QStringLiteral("/nonexistent/ssh");
    }

    void TearDown() override { page.reset(); }

    void writeLog(const QByteArray& text)
    {
        QFile file(parts.gateway.gatewayLitellmErrLog);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    ODAIDanthModule& open()
    {
        page = std::make_unique<ODAIDanthModule>(
            ODScreenServices{store(), m_preferences, [](AppSection) {}, {}, {}, parts});
        page->resize(1180, 780);
        page->show();
        return *page;
    }

    void showAt(qint64 seconds)
    {
        ODStageContext context;
        context.snapshot.timestamp = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
        page->setStageContext(context);
    }

    // The ssh probe of the agent, as `systemctl --user is-active` answers it.
    void answerAgent(qsizetype call, bool active)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return launcher->callCount() > call; }, 5000));
        launcher->answer(call, ProcessLaunchResult{active ? 0 : 3, active ? "active\n" : "inactive\n", {}});
    }

    bool published(qint64 pass)
    {
        return QTest::qWaitFor([&] { return page->probePasses().publishedPass() == pass; }, 5000);
    }

    ODServiceRow row(const QString& id) const
    {
        const QList<ODServiceRow>& rows = page->serviceRows();
        const auto found = std::ranges::find(rows, id, &ODServiceRow::id);
        return found == rows.end() ? ODServiceRow{} : *found;
    }

    QTemporaryDir folder;
    std::shared_ptr<test::HeldLauncher> launcher = std::make_shared<test::HeldLauncher>();
    InferencePageParts parts;
    std::unique_ptr<ODAIDanthModule> page;
};

TEST_F(UiInferencePage, TilesAreUnknownAtOnceAndShowLatenciesOnceEveryProbeHasAnswered)
{
    writeLog("12:00:01 started\n");
    ODAIDanthModule& shown = open();
    showAt(600);
    ASSERT_EQ(shown.serviceRows().size(), 4);
    EXPECT_FALSE(shown.showsCheckingServices());
    for (const ODServiceRow& unprobed : shown.serviceRows()) {
        EXPECT_EQ(unprobed.status.state, State::unknown) << unprobed.id.toStdString();
        EXPECT_EQ(unprobed.latencyMs, std::nullopt);
    }
    ASSERT_EQ(shown.tiles().size(), 4);
    EXPECT_EQ(shown.tiles()[0]->figures().probeLine, u"probe —");
    EXPECT_EQ(shown.heading()->value().trailing,
              u"gateway checking… · "_s + ODFmt::clock(QDateTime::fromSecsSinceEpoch(600, Qt::UTC)));

    // The refused HTTP probes have answered; the rows wait for the agent's.
    QTest::qWait(200);
    EXPECT_EQ(shown.probePasses().publishedPass(), 0);
    answerAgent(0, true);
    ASSERT_TRUE(published(1));
    EXPECT_EQ(row(QStringLiteral("sondrel")).status.state, State::down);
    EXPECT_EQ(row(QStringLiteral("gateway")).status.state, State::down);
    EXPECT_EQ(row(QStringLiteral("quarn-agent")).status.state, State::up);
    EXPECT_EQ(row(QStringLiteral("vllm")).status, (ServiceStatus{State::unknown, std::nullopt, u"no snapshot"_s}));
    for (const ODServiceRow& probed : shown.serviceRows())
        EXPECT_TRUE(probed.latencyMs.has_value()) << probed.id.toStdString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^probe \\d+ms$")).match(shown.tiles()[2]->figures().probeLine).hasMatch())
        << shown.tiles()[2]->figures().probeLine.toStdString();
    EXPECT_EQ(shown.heading()->value().trailingColor, ODColor::red);
    EXPECT_TRUE(shown.heading()->value().trailing->startsWith(u"gateway offline · "));
}

TEST_F(UiInferencePage, OnlyANewSixSecondPeriodStartsAPass)
{
    open();
    showAt(600);
    showAt(600);
    showAt(605);
    EXPECT_EQ(page->probePasses().startedPasses(), 1);
    showAt(606);
    EXPECT_EQ(page->probePasses().startedPasses(), 2);
    showAt(606);
    EXPECT_EQ(page->probePasses().startedPasses(), 2);
}

TEST_F(UiInferencePage, APassThatEndsAfterANewerOneHasPublishedIsDropped)
{
    open();
    showAt(600);
    showAt(606);
    ASSERT_TRUE(QTest::qWaitFor([&] { return launcher->callCount() == 2; }, 5000));
    answerAgent(1, true);
    ASSERT_TRUE(published(2));
    EXPECT_EQ(row(QStringLiteral("quarn-agent")).status.state, State::up);
    answerAgent(0, false);
    QTest::qWait(100);
    EXPECT_EQ(page->probePasses().publishedPass(), 2);
    EXPECT_EQ(row(QStringLiteral("quarn-agent")).status.state, State::up);
}

TEST_F(UiInferencePage, AClickOnATileSelectsItsService)
{
    ODAIDanthModule& shown = open();
    showAt(600);
    ODServiceHealthCard* tile = shown.tiles()[1];
    EXPECT_EQ(tile->toolTip().contains(u"Open gateway"), true);
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    EXPECT_EQ(shown.selectedServiceID(), u"gateway"_s);
    EXPECT_EQ(shown.selectedServiceRow()->id, u"gateway");
}

TEST_F(UiInferencePage, TheGatewayLogShowsItsNewestSixtyLinesAndScrollsThroughThem)
{
    QByteArray text;
    for (int i = 1; i <= 500; ++i)
        text += "12:00:" + QByteArray::number(i % 60).rightJustified(2, '0') + " line " + QByteArray::number(i) + "\n";
    writeLog(text);
    ODAIDanthModule& shown = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isLoadingLog(); }, 5000));
    EXPECT_EQ(shown.logSourceLabel(), u"litellm");
    ASSERT_EQ(shown.logLines().size(), 60);
    EXPECT_EQ(shown.logLines().first().text, u"line 500");
    EXPECT_EQ(shown.logLines().first().id, u"gateway-litellm-err-499");
    ODGatewayLogCard& card = *shown.gatewayLogCard();
    EXPECT_EQ(card.header()->text(), u"GATEWAY LOG · litellm");
    EXPECT_FALSE(card.tail()->isHidden());
    EXPECT_TRUE(card.message()->isHidden());
    EXPECT_FALSE(card.showsLoading());
    // Sixty lines are taller than the box: the wheel reaches the oldest.
    EXPECT_GT(card.tail()->contentHeight(), ODGatewayLogCard::contentHeight);
    card.tail()->scrollTo(1e9);
    EXPECT_EQ(card.tail()->scrollOffset(), card.tail()->contentHeight() - ODGatewayLogCard::contentHeight);
}

TEST_F(UiInferencePage, AMissingLogShowsTheReadsErrorAndAnEmptyOneItsPlaceholder)
{
    ODAIDanthModule& shown = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isLoadingLog(); }, 5000));
    ASSERT_TRUE(shown.logError().has_value());
    EXPECT_FALSE(shown.gatewayLogCard()->message()->isHidden());
    EXPECT_EQ(shown.gatewayLogCard()->message()->text(), *shown.logError());
    EXPECT_TRUE(shown.gatewayLogCard()->tail()->isHidden());

    page.reset();
    writeLog("\n  \n");
    ODAIDanthModule& again = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !again.isLoadingLog(); }, 5000));
    EXPECT_EQ(again.logError(), std::nullopt);
    EXPECT_EQ(again.gatewayLogCard()->message()->text(), u"No log output yet");
}

TEST(UiGatewayLogCard, AnErrorHidesTheLinesAndAnEmptyLabelReadsLocalGateway)
{
    ODGatewayLogCard card;
    const QList<ODLogLine> lines{{QStringLiteral("a-1"), QStringLiteral("12:00"), QStringLiteral("up"), {}}};
    card.setFigures(InferencePageFigures::gatewayLog(lines, {}, QStringLiteral("read failed"), true));
    EXPECT_EQ(card.header()->text(), u"GATEWAY LOG · local gateway");
    EXPECT_TRUE(card.tail()->isHidden());
    EXPECT_FALSE(card.message()->isHidden());
    EXPECT_EQ(card.message()->text(), u"read failed");
    EXPECT_TRUE(card.showsLoading());
}

TEST_F(UiInferencePage, TheServedModelsAreThePrimaryServersAndEmptyWithoutOne)
{
    ServerConfig plain;
    plain.name = QStringLiteral("plain");
    plain.host = QStringLiteral("plain.lab");
    ServerConfig quarn;
    quarn.name = QStringLiteral("quarn");
    quarn.host = QStringLiteral("quarn.lab");
    quarn.inferenceManagerPath = QStringLiteral("/opt/quarn/manager");
    useServers({plain, quarn});
    ODAIDanthModule& shown = open();
    EXPECT_TRUE(shown.servedModelsCard()->showsEmptyState());

    ODStageContext context;
    context.snapshot.timestamp = QDateTime::fromSecsSinceEpoch(600, Qt::UTC);
    ModelManager other;
    other.serverName = QStringLiteral("plain");
    other.available = {{9, QStringLiteral("Other"), QStringLiteral("m"), QStringLiteral("fp8"), 1, true}};
    ModelManager manager;
    manager.serverName = QStringLiteral("quarn");
    manager.running = true;
    manager.model = QStringLiteral("qwen-coder");
    manager.available = {{1, QStringLiteral("Coder"), QStringLiteral("qwen-coder"), QStringLiteral("fp8"), 2, true}};
    context.snapshot.modelManagers = {other, manager};
    shown.setStageContext(context);
    EXPECT_FALSE(shown.servedModelsCard()->showsEmptyState());
    ASSERT_EQ(shown.servedModelsCard()->rows()->value().rows.size(), 1);
    EXPECT_EQ(shown.servedModelsCard()->rows()->value().rows[0].label, u"Coder");
    EXPECT_EQ(shown.servedModelsCard()->rows()->value().footnote, u"serving qwen-coder"_s);
}

TEST_F(UiInferencePage, AnswersForAPageThatIsGoneAreDropped)
{
    writeLog("12:00:01 started\n");
    open();
    showAt(600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return launcher->callCount() == 1; }, 5000));
    page.reset();
    launcher->answer(0, ProcessLaunchResult{0, "active\n", {}});
    QTest::qWait(100);
    SUCCEED();
}

// When the gateway's state changes, the heading's trailing figure eases to its new text and colour over 0.3 s; with
// motion reduced it changes at once.
TEST_F(UiInferencePage, TheHeadingEasesToTheGatewaysNewStateUnlessMotionIsReduced)
{
    for (const bool reduced : {false, true}) {
        test::MotionTime time;
        writeLog("12:00:01 started\n");
        const qsizetype calls = launcher->callCount();
        ODAIDanthModule& shown = open();
        showAt(600);
        ReducedMotion::set(reduced);
        answerAgent(calls, true);
        ASSERT_TRUE(published(1));
        EXPECT_EQ(shown.heading()->value().trailingColor, ODColor::red);
        time.step(0);
        if (reduced) {
            EXPECT_DOUBLE_EQ(shown.heading()->trailingShare(time.now()), 1);
            continue;
        }
        EXPECT_DOUBLE_EQ(shown.heading()->trailingShare(time.now()), 0) << "it starts as it was";
        time.step(150);
        EXPECT_GT(shown.heading()->trailingShare(time.now()), 0);
        EXPECT_LT(shown.heading()->trailingShare(time.now()), 1);
        time.step(150);
        EXPECT_DOUBLE_EQ(shown.heading()->trailingShare(time.now()), 1);
        // The clock beside it ticks on at once.
        showAt(601);
        EXPECT_DOUBLE_EQ(shown.heading()->trailingShare(time.now()), 1);
    }
}

ODServedModelRow servedModel(qint64 profile)
{
    return {profile, u"Profile %1"_s.arg(profile), ODColor::teal, u"1 GPU"_s, u"fp8"_s, ODColor::teal};
}

std::optional<KeyedTransition::Item> drawnRow(const ODServedModelRows& rows, qint64 profile, qint64 now)
{
    for (const KeyedTransition::Item& item : rows.drawnRows(now)) {
        if (item.key == QString::number(profile))
            return item;
    }
    return std::nullopt;
}

// A served model that comes fades in from above while the one it pushes down glides there over 0.25 s; with motion
// reduced both stand in place at once.
TEST(UiServedModelRows, ARowThatComesFadesInFromAboveUnlessMotionIsReduced)
{
    for (const bool reduced : {false, true}) {
        test::MotionTime time;
        ODServedModelRows rows;
        rows.resize(320, 100);
        rows.show();
        rows.setValue({{servedModel(1)}, std::nullopt});
        ReducedMotion::set(reduced);
        rows.setValue({{servedModel(2), servedModel(1)}, std::nullopt});
        time.step(100);
        const auto added = drawnRow(rows, 2, time.now());
        const auto pushed = drawnRow(rows, 1, time.now());
        ASSERT_TRUE(added && pushed);
        const double second = ODServedModelRows::rowHeight() + 9;
        if (reduced) {
            EXPECT_DOUBLE_EQ(added->presence, 1);
            EXPECT_DOUBLE_EQ(pushed->place, second);
            continue;
        }
        EXPECT_GT(added->presence, 0);
        EXPECT_LT(added->presence, 1);
        EXPECT_GT(pushed->place, 0);
        EXPECT_LT(pushed->place, second);
        time.step(200);
        EXPECT_DOUBLE_EQ(drawnRow(rows, 2, time.now())->presence, 1);
        EXPECT_DOUBLE_EQ(drawnRow(rows, 1, time.now())->place, second);
    }
}

// The log's content gives way to another by fading: the placeholder fades out over the lines fading in; with motion
// reduced the lines stand at once.
TEST(UiGatewayLogCard, OneContentGivesWayToAnotherByFadingUnlessMotionIsReduced)
{
    const QList<ODLogLine> lines{{QStringLiteral("a-1"), QStringLiteral("12:00"), QStringLiteral("up"), {}}};
    for (const bool reduced : {false, true}) {
        test::MotionTime time;
        ODGatewayLogCard card;
        card.resize(500, 330);
        card.show();
        card.setFigures(InferencePageFigures::gatewayLog({}, {}, std::nullopt, true));
        QCoreApplication::processEvents();
        time.step(1000);
        ReducedMotion::set(reduced);
        card.setFigures(InferencePageFigures::gatewayLog(lines, {}, std::nullopt, false));
        time.step(100);
        const WidgetFades& fades = card.contentFades();
        if (reduced) {
            EXPECT_EQ(fades.picturesShown(time.now()), 0);
            EXPECT_DOUBLE_EQ(fades.presence(card.tail(), time.now()), 1);
            continue;
        }
        EXPECT_EQ(fades.picturesShown(time.now()), 1) << "the placeholder fading out";
        EXPECT_GT(fades.presence(card.tail(), time.now()), 0);
        EXPECT_LT(fades.presence(card.tail(), time.now()), 1);
        time.step(200);
        EXPECT_EQ(fades.picturesShown(time.now()), 0);
        EXPECT_EQ(card.tail()->graphicsEffect(), nullptr);
    }
}

} // namespace
} // namespace kestrov
