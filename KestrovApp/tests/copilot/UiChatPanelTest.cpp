// The copilot panel over an engine answered by hand: Clear's states, Escape and the composer's focus by page,
// the model tag from the preference, and the cost label losing its head when narrow.
#include "copilot/ODChatEngine.h"
#include "design/components/ODTag.h"
#include "design/controls/ODButton.h"
#include "design/settings/Preferences.h"
#include "screens/copilot/ODChatComposer.h"
#include "screens/copilot/ODChatElidedLabel.h"
#include "screens/copilot/ODChatPanel.h"

#include "copilot/support/BriefFixture.h"
#include "copilot/support/ScriptedChatRunner.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

class UiChatPanel : public ::testing::Test {
protected:
    UiChatPanel()
        : preferences(folder.filePath(u"prefs.conf"_s))
        , runner(std::make_shared<test::ScriptedChatRunner>())
        , engine(runner, [] { return test::briefNow(); })
        , panel(engine, preferences)
    {
        window.resize(900, 700);
        page = new QLineEdit(&window);
        page->setGeometry(0, 0, 300, 30);
        panel.setParent(&window);
        panel.setGeometry(500, 0, 400, 700);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    void open(AppSection section)
    {
        panel.setPage(section, test::briefContext(), u"gpu-lab-a"_s, u"admin"_s, u"live"_s);
        engine.open(section);
        panel.appeared();
        QApplication::processEvents();
    }

    qreal clearOpacity() const
    {
        return static_cast<QGraphicsOpacityEffect*>(panel.clearButton()->graphicsEffect())->opacity();
    }

    QTemporaryDir folder;
    Preferences preferences;
    std::shared_ptr<test::ScriptedChatRunner> runner;
    ODChatEngine engine;
    QWidget window;
    QLineEdit* page;
    ODChatPanel panel;
};

TEST_F(UiChatPanel, ClearWorksOnlyOnAConversationAtRest)
{
    EXPECT_FALSE(panel.clearButton()->isEnabled());
    EXPECT_EQ(clearOpacity(), 0.45);
    open(AppSection::dashboard);
    EXPECT_TRUE(panel.clearButton()->isEnabled());
    EXPECT_EQ(clearOpacity(), 1.0);
    panel.submit(u"what is wrong?"_s);
    EXPECT_TRUE(engine.isThinking());
    EXPECT_FALSE(panel.clearButton()->isEnabled());
    EXPECT_EQ(clearOpacity(), 0.45);
    runner->answer(ODChatOutcome::ok({u"nothing"_s, 0.0123, 980}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.isThinking(); }, 2000));
    EXPECT_EQ(panel.costText(), u"last $0.012 · 1.0s · session $0.012"_s);
    QTest::mouseClick(panel.clearButton(), Qt::LeftButton);
    EXPECT_TRUE(engine.messages().isEmpty());
    EXPECT_EQ(panel.costText(), u"no spend yet"_s);
    EXPECT_FALSE(panel.clearButton()->isEnabled());
}

TEST_F(UiChatPanel, EscapeClosesOnEveryPageButTheTerminal)
{
    open(AppSection::dashboard);
    page->setFocus();
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_FALSE(engine.isOpen());

    open(AppSection::terminal);
    page->setFocus();
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_TRUE(engine.isOpen());
}

TEST_F(UiChatPanel, TheComposerTakesTheKeyboardExceptOnTheTerminal)
{
    page->setFocus();
    open(AppSection::terminal);
    EXPECT_TRUE(page->hasFocus());
    EXPECT_EQ(panel.composer()->field()->placeholderText(), u"Ask about Terminal…"_s);
    engine.close();
    open(AppSection::hardware);
    EXPECT_TRUE(panel.composer()->field()->hasFocus());
}

TEST_F(UiChatPanel, ClosingDropsTheDraftAndKeepsTheConversation)
{
    open(AppSection::runs);
    panel.composer()->field()->setPlainText(u"half a question"_s);
    engine.close();
    panel.disappeared();
    EXPECT_EQ(panel.composer()->draft(), QString());
    EXPECT_EQ(engine.messages().size(), 1);
}

TEST_F(UiChatPanel, TheModelTagFollowsThePreference)
{
    auto* tag = panel.findChild<ODTag*>(u"copilotModelTag"_s);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->value().text, u"sonnet"_s);
    preferences.setValue(u"copilotModel"_s, u"haiku"_s);
    EXPECT_EQ(tag->value().text, u"haiku"_s);
    preferences.setValue(u"copilotModel"_s, u"gpt"_s);
    EXPECT_EQ(tag->value().text, u"sonnet"_s);
    panel.submit(u"q"_s);
    EXPECT_EQ(runner->models, QList<ODChatModel>{ODChatModel::sonnet});
}

TEST_F(UiChatPanel, ANarrowCostLabelLosesItsHead)
{
    open(AppSection::dashboard);
    panel.submit(u"q"_s);
    runner->answer(ODChatOutcome::ok({u"a"_s, 0.0123, 980}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.isThinking(); }, 2000));
    ODChatElidedLabel* cost = panel.costLabel();
    cost->resize(cost->fontMetrics().horizontalAdvance(u"…session $0.012"_s) + 4, cost->height());
    EXPECT_TRUE(cost->text().startsWith(u"…"_s)) << cost->text().toStdString();
    EXPECT_TRUE(cost->text().endsWith(u"session $0.012"_s)) << cost->text().toStdString();
}

} // namespace
