// The controls page over a store of its own: the empty state, the inference-server card in the user's role (every
// action refused) and, through the test-only administrator role over a scripted runner, the filled card; and the
// thresholds kept in the preferences file.
#include "QtPrinting.h"

#include "design/components/ODScreenHeading.h"
#include "design/controls/ODSlider.h"
#include "design/motion/MotionClock.h"
#include "design/motion/WidgetFades.h"
#include "design/tokens/ODColor.h"
#include "screens/inference/controls/ODControlButton.h"
#include "screens/inference/controls/ODControlsModule.h"
#include "screens/inference/controls/ODRegistryRowButton.h"
#include "screens/inference/controls/ODThresholdsCard.h"
#include "screens/inference/controls/ODVLLMCard.h"
#include "support/ActionStore.h"
#include "support/MotionTime.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;

ServerConfig quarn(const std::optional<QString>& path = u"/opt/quarn/manager"_s)
{
    ServerConfig server;
    server.id = QUuid(u"0b4d3c1a-6f2e-4a8b-9c7d-1e2f3a4b5c6d"_s);
    server.name = u"quarn"_s;
    server.host = u"quarn.lab"_s;
    server.user = u"ops"_s;
    server.inferenceManagerPath = path;
    return server;
}

ModelManager manager(qsizetype profiles)
{
    ModelManager m;
    m.serverName = u"quarn"_s;
    m.running = true;
    m.model = u"qwen-coder"_s;
    for (qsizetype i = 1; i <= profiles; ++i)
        m.available.append({i, u"Profile %1"_s.arg(i), u"model-%1"_s.arg(i), u"fp8"_s, 1, i != 2});
    return m;
}

class UiControlsPage : public test::ActionStoreTest {
protected:
    void TearDown() override { page.reset(); }

    ODControlsModule& open(const QList<ModelManager>& managers = {})
    {
        page = std::make_unique<ODControlsModule>(ODScreenServices{store(), m_preferences, [](AppSection) {}});
        page->resize(1180, 900);
        page->show();
        ODStageContext context;
        context.snapshot.timestamp = QDateTime::fromSecsSinceEpoch(600, Qt::UTC);
        context.snapshot.modelManagers = managers;
        page->setStageContext(context);
        return *page;
    }

    // An administrator whose refreshes answer at once with an empty snapshot.
    void becomeAdministrator()
    {
        m_adminRoleHolds = true;
        m_administratorLogin = u"ops"_s;
        m_collect = [](const QList<ServerConfig>&) { return readyFuture(AppSnapshot::empty()); };
        store().setViewerRole(ViewerRole::admin);
        ASSERT_TRUE(store().isSuperuser());
    }

    std::unique_ptr<ODControlsModule> page;
};

TEST_F(UiControlsPage, ServersWithoutAManagerPathGiveTheEmptyState)
{
    for (const QList<ServerConfig>& servers :
         {QList<ServerConfig>{}, QList<ServerConfig>{quarn(std::nullopt), quarn(u" \t "_s)}}) {
        m_store.reset();
        useServers(servers);
        ODControlsModule& shown = open();
        EXPECT_EQ(shown.heading()->value().title, u"Controls");
        EXPECT_TRUE(shown.showsNoServer());
        EXPECT_EQ(shown.serverCard(), nullptr);
        EXPECT_EQ(shown.thresholdsCard(), nullptr);
    }
}

TEST_F(UiControlsPage, WithoutAManagerTheCardIsStoppedWithAutoSelected)
{
    useServers({quarn()});
    ODControlsModule& shown = open();
    ASSERT_FALSE(shown.showsNoServer());
    ODVLLMCard* card = shown.serverCard();
    ASSERT_TRUE(card);
    ASSERT_TRUE(shown.thresholdsCard());
    EXPECT_EQ(card->header().server, u"quarn · quarn.lab");
    EXPECT_EQ(card->statusWord()->text(), u"STOPPED");
    EXPECT_EQ(card->startStopButton()->text(), u"start");
    EXPECT_EQ(card->startStopButton()->tint(), ODColor::teal);
    ASSERT_EQ(card->rowButtons().size(), 1);
    EXPECT_EQ(card->rowButtons()[0]->row().name, u"Auto");
    EXPECT_TRUE(card->rowButtons()[0]->row().selected);
    EXPECT_EQ(card->footnote().kind, ODVLLMFootnote::Kind::none);
    EXPECT_FALSE(card->showsWorking());
    // The card sits left at 1.2 to the thresholds' 1.0.
    EXPECT_GT(card->width(), shown.thresholdsCard()->width());
    EXPECT_LT(card->x(), shown.thresholdsCard()->x());
}

TEST_F(UiControlsPage, TheUsersRoleIsRefusedInRedAndTheButtonsAreEnabledAtOnce)
{
    useServers({quarn()});
    ODVLLMCard* card = open().serverCard();
    ASSERT_TRUE(card);
    QTest::mouseClick(card->startStopButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->lastResult().has_value(); }, 5000));
    EXPECT_EQ(card->lastResult(), (ODInferenceResultLine{u"Inference control is admin-only."_s, true}));
    EXPECT_EQ(card->footnote().color, ODColor::red);
    EXPECT_EQ(card->footnote().symbol, u"xmark.circle.fill");
    EXPECT_FALSE(card->isBusy());
    EXPECT_TRUE(card->startStopButton()->isEnabled());
    EXPECT_TRUE(card->restartButton()->isEnabled());
    EXPECT_TRUE(card->rowButtons()[0]->isEnabled());
    EXPECT_TRUE(store().inferenceControlInFlight().isEmpty());
    EXPECT_TRUE(m_runner->calls().isEmpty());
}

// A new result line comes down into its place as it fades in over 0.2 s; with motion reduced it stands there at once.
TEST_F(UiControlsPage, TheResultLineFadesAndMovesInUnlessMotionIsReduced)
{
    useServers({quarn()});
    for (const bool reduced : {false, true}) {
        test::MotionTime time;
        ODVLLMCard* card = open().serverCard();
        ASSERT_TRUE(card);
        ReducedMotion::set(reduced);
        QTest::mouseClick(card->startStopButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return card->lastResult().has_value(); }, 5000));
        QWidget* line = card->footnoteLine();
        const WidgetFades& fades = card->footnoteFades();
        time.step(0);
        if (reduced) {
            EXPECT_DOUBLE_EQ(fades.raisedBy(line, time.now()), 0);
            EXPECT_DOUBLE_EQ(fades.presence(line, time.now()), 1);
            EXPECT_EQ(line->graphicsEffect(), nullptr);
            continue;
        }
        time.step(100);
        EXPECT_GT(fades.raisedBy(line, time.now()), 0) << "above its place on the way down";
        EXPECT_GT(fades.presence(line, time.now()), 0);
        EXPECT_LT(fades.presence(line, time.now()), 1);
        time.step(150);
        EXPECT_DOUBLE_EQ(fades.raisedBy(line, time.now()), 0);
        EXPECT_EQ(line->graphicsEffect(), nullptr);
    }
}

TEST_F(UiControlsPage, AnAdministratorsCardShowsTheRegistryStaysBusyWhileInFlightAndSelectsAProfile)
{
    useServers({quarn()});
    becomeAdministrator();
    ODControlsModule& shown = open({manager(12)});
    ODVLLMCard* card = shown.serverCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->statusWord()->text(), u"RUNNING");
    EXPECT_EQ(card->startStopButton()->text(), u"stop");
    EXPECT_EQ(card->footnote().text, u"serving qwen-coder");
    ASSERT_EQ(card->rowButtons().size(), 13);
    EXPECT_TRUE(card->registryScrolls());
    EXPECT_EQ(card->registryBox()->height(), 420);
    EXPECT_FALSE(card->rowButtons()[2]->isEnabled()) << "profile 2 is not downloaded";

    QTest::mouseClick(card->rowButtons()[3], Qt::LeftButton, {}, card->rowButtons()[3]->rect().center());
    EXPECT_TRUE(card->isBusy());
    EXPECT_TRUE(card->showsWorking());
    EXPECT_FALSE(card->startStopButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->lastResult().has_value(); }, 5000));
    EXPECT_EQ(card->lastResult(), (ODInferenceResultLine{u"quarn: command sent"_s, false}));
    EXPECT_EQ(card->footnote().symbol, u"checkmark.circle.fill");
    EXPECT_EQ(card->footnote().color, ODColor::tealSoft);
    ASSERT_EQ(m_runner->calls().size(), 1);
    EXPECT_TRUE(m_runner->calls()[0].command.contains(u"select 3"_s)) << m_runner->calls()[0].command.toStdString();
    // The answer is in, but the store keeps the server in flight until a snapshot shows the manager running.
    EXPECT_TRUE(card->isBusy());
    EXPECT_TRUE(card->showsWorking());
    for (ODRegistryRowButton* row : card->rowButtons()) {
        EXPECT_FALSE(row->isEnabled());
        EXPECT_EQ(row->row().opacity, 0.6);
    }
    // The dimming eases in over 0.15 s and then holds.
    const auto opacityOf = [](QWidget* widget) {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(opacityOf(card->startStopButton()) - 0.6) < 1e-9; }, 2000));
    EXPECT_EQ(opacityOf(card->restartButton()), opacityOf(card->startStopButton()));
    // Each row eases on its own clock, started a moment after the buttons'.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return std::abs(card->rowButtons()[1]->shownOpacity(MotionClock::now()) - 0.6) < 1e-9; }, 2000));

    // Ten profiles fit without scrolling.
    ODStageContext ten;
    ten.snapshot.modelManagers = {manager(10)};
    shown.setStageContext(ten);
    EXPECT_EQ(shown.serverCard(), card) << "the card keeps its state while the server stays";
    EXPECT_FALSE(card->registryScrolls());
    EXPECT_EQ(card->registryBox()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(UiControlsPage, AnAnswerForACardThatIsGoneIsDroppedWhileTheStoresMarkStands)
{
    useServers({quarn()});
    becomeAdministrator();
    m_runner->hold(true);
    QPointer<ODVLLMCard> card = open({manager(1)}).serverCard();
    QTest::mouseClick(card->restartButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_runner->heldCount() == 1; }, 5000));
    page.reset();
    EXPECT_TRUE(card.isNull());
    m_runner->releaseOne();
    QTest::qWait(100);
    EXPECT_TRUE(store().inferenceControlInFlight().contains(u"quarn"_s));
}

TEST_F(UiControlsPage, ThresholdsStartAtTheirDefaultsAndSurviveANewPreferencesOverTheSameFile)
{
    useServers({quarn()});
    ODThresholdsCard* card = open().thresholdsCard();
    ASSERT_TRUE(card);
    ASSERT_EQ(card->sliders().size(), 3);
    EXPECT_EQ(card->sliders()[0]->display(), u"82°C");
    EXPECT_EQ(card->sliders()[1]->display(), u"15%");
    EXPECT_EQ(card->sliders()[2]->display(), u"92%");

    // The slider's far end is 100 exactly; the middle of the floor's range is 50.
    QSlider* temperature = card->sliders()[0]->slider();
    temperature->setValue(temperature->maximum());
    QSlider* floor = card->sliders()[1]->slider();
    floor->setValue(floor->maximum() / 2);
    EXPECT_EQ(card->sliders()[0]->display(), u"100°C");
    EXPECT_EQ(card->sliders()[1]->display(), u"50%");
    page.reset();

    Preferences reread(m_preferences.path());
    EXPECT_EQ(reread.value(QString::fromLatin1(PreferenceKey::thresholdGPUTempC)).toDouble(), 100);
    ODThresholdsCard again(reread);
    EXPECT_EQ(again.value(0), 100);
    EXPECT_EQ(again.value(1), 50);
    EXPECT_EQ(again.sliders()[0]->display(), u"100°C");
    EXPECT_EQ(again.sliders()[1]->display(), u"50%");
    EXPECT_EQ(again.sliders()[2]->display(), u"92%");
}

TEST_F(UiControlsPage, AStoredThresholdWithoutAWholeNumberShowsADash)
{
    m_preferences.setValue(QString::fromLatin1(PreferenceKey::thresholdUtilFloorPercent),
                           std::numeric_limits<double>::quiet_NaN());
    m_preferences.setValue(QString::fromLatin1(PreferenceKey::thresholdVRAMCeilingPercent), 1e300);
    m_preferences.setValue(QString::fromLatin1(PreferenceKey::thresholdGPUTempC), u"warm"_s);
    ODThresholdsCard card(m_preferences);
    EXPECT_EQ(card.sliders()[1]->display(), u"—");
    EXPECT_EQ(card.sliders()[2]->display(), u"—");
    EXPECT_EQ(card.sliders()[0]->display(), u"82°C") << "a value that is no number reads as the default";
}

// The largest alpha the button's picture holds, its label's.
int strongestAlpha(ODControlButton& button)
{
    QImage picture(button.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    button.render(&picture, {}, {}, QWidget::DrawChildren);
    int strongest = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            strongest = std::max(strongest, qAlpha(picture.pixel(x, y)));
    }
    return strongest;
}

TEST(UiControlButton, APressedProminentButtonPaintsAtSixtyFivePercent)
{
    ODControlButton button(u"stop"_s, ODColor::red, true);
    button.resize(button.sizeHint());
    EXPECT_EQ(button.paintedOpacity(), 1);
    const int released = strongestAlpha(button);
    button.setDown(true);
    EXPECT_EQ(button.paintedOpacity(), 0.65);
    const int pressed = strongestAlpha(button);
    EXPECT_NEAR(pressed, released * 0.65, 3);

    ODControlButton plain(u"restart"_s, ODColor::textTertiary, false);
    EXPECT_FALSE(plain.isProminent());
}

} // namespace
} // namespace kestrov
