// The agent settings sheet offscreen: what it opens with, the cards, the number fields and their Return, the
// review and the footer's three ways out.
#include "screens/wizard/agent/AgentCapabilityCard.h"
#include "screens/wizard/agent/AgentWizardFigures.h"
#include "screens/wizard/agent/AgentWizardNumberField.h"
#include "screens/wizard/agent/AgentWizardView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

class UiAgentWizardView : public ::testing::Test {
protected:
    void open(const AgentWizardSettings& initial)
    {
        view = std::make_unique<AgentWizardView>(
            serverName, initial, [this] { ++cancels; }, [this](const AgentWizardSettings& s) { applied.append(s); });
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    AgentCapabilityCard* card(const QString& title) const
    {
        for (AgentCapabilityCard* c : view->cards()) {
            if (c->descriptor().title == title)
                return c;
        }
        return nullptr;
    }

    // Types into the field and leaves it, which commits what was typed without clamping it.
    static void typeAndCommit(AgentWizardNumberField* field, const QString& text)
    {
        field->edit()->setFocus();
        field->edit()->selectAll();
        QTest::keyClicks(field->edit(), text);
        emit field->edit()->editingFinished();
    }

    QString serverName = QStringLiteral("gpu-a");
    std::unique_ptr<AgentWizardView> view;
    int cancels = 0;
    QList<AgentWizardSettings> applied;
};

TEST_F(UiAgentWizardView, OpensOnTheNormalisedCopy)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    open({AgentCapability::logTail, 0, 10, 400});
    EXPECT_EQ(view->portField()->edit()->text(), u"1"_s);
    EXPECT_EQ(view->processLimitField()->edit()->text(), u"25"_s);
    EXPECT_EQ(view->summaryDaysField()->edit()->text(), u"90"_s);
    EXPECT_TRUE(view->applyButton()->isEnabled());
    EXPECT_GE(view->width(), 660);
    EXPECT_GE(view->height(), 640);
}

// The sheet speaks of the server whose agent it sets up, by its name; a name that looks like markup stays text in the
// one rich-text note.
TEST_F(UiAgentWizardView, TheTextsNameTheServerWhoseAgentItSetsUp)
{
    const struct {
        QString name;
        QString title;
        QString inNote; // as the rich-text note holds it
    } cases[] = {
        {u"gpu-a"_s, u"Configure gpu-a Agent"_s, u"127.0.0.1 on gpu-a."_s},
        {u"<b>x</b>"_s, u"Configure <b>x</b> Agent"_s, u"127.0.0.1 on &lt;b&gt;x&lt;/b&gt;."_s},
        {QString(), u"Configure Agent"_s, u"127.0.0.1 on the server."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        serverName = c.name;
        open(AgentWizardFigures::defaults());
        EXPECT_EQ(view->windowTitle(), c.title);
        EXPECT_TRUE(view->loopbackNote().contains(c.inNote)) << view->loopbackNote().toStdString();
        QStringList texts;
        for (const QLabel* label : view->findChildren<QLabel*>())
            texts << label->text();
        const QString all = texts.join(u'\n');
        EXPECT_FALSE(all.contains(u"quarn"_s, Qt::CaseInsensitive)) << all.toStdString();
        if (!c.name.isEmpty()) {
            EXPECT_TRUE(all.contains(u"connect to "_s + c.name + u" over SSH"_s)) << all.toStdString();
        }
    }
}

TEST_F(UiAgentWizardView, WithoutCapabilitiesNothingIsSelectedAndApplyIsOff)
{
    open({AgentCapability(), 8765, 300, 14});
    for (AgentCapabilityCard* c : view->cards()) {
        EXPECT_FALSE(c->isSelected()) << c->descriptor().title.toStdString();
        EXPECT_EQ(c->markSymbol(), u"circle"_s);
    }
    EXPECT_EQ(view->reviewValues(),
              (QStringList{u"http://127.0.0.1:8765"_s, u"None selected"_s, u"300 processes"_s, u"Disabled"_s}));
    EXPECT_EQ(view->shownMessages(), QStringList{u"Select at least one exposed capability."_s});
    EXPECT_FALSE(view->applyButton()->isEnabled());
    EXPECT_FALSE(view->summaryDaysField()->isEnabled()) << "summary days wait for usage summaries";

    QTest::mouseClick(card(u"Log Tail"_s), Qt::LeftButton);
    QTest::mouseClick(card(u"GPU Telemetry"_s), Qt::LeftButton);
    EXPECT_EQ(view->reviewValues()[1], u"GPU Telemetry, Log Tail"_s) << "card order, not the order of clicks";
    EXPECT_TRUE(view->shownMessages().isEmpty());
    EXPECT_TRUE(view->applyButton()->isEnabled());
    EXPECT_EQ(card(u"Log Tail"_s)->markSymbol(), u"checkmark.circle.fill"_s);

    QTest::mouseClick(card(u"Log Tail"_s), Qt::LeftButton);
    card(u"GPU Telemetry"_s)->setFocus();
    QTest::keyClick(card(u"GPU Telemetry"_s), Qt::Key_Space);
    EXPECT_EQ(view->reviewValues()[1], u"None selected"_s) << "Space toggles the focused card";
    EXPECT_FALSE(view->applyButton()->isEnabled());
}

TEST_F(UiAgentWizardView, DimmedSummaryDaysAreStillValidated)
{
    AgentWizardSettings settings = AgentWizardFigures::defaults();
    open(settings);
    EXPECT_EQ(view->reviewValues(),
              (QStringList{u"http://127.0.0.1:8765"_s, u"GPU Telemetry, Process Table, Usage Summaries"_s,
                           u"300 processes"_s, u"14 days"_s}));
    typeAndCommit(view->summaryDaysField(), u"120"_s);
    QTest::mouseClick(card(u"Usage Summaries"_s), Qt::LeftButton);
    EXPECT_FALSE(view->summaryDaysField()->isEnabled());
    EXPECT_EQ(view->reviewValues()[3], u"Disabled"_s);
    EXPECT_EQ(view->shownMessages(), QStringList{u"Summary days must be between 1 and 90."_s});
    EXPECT_FALSE(view->applyButton()->isEnabled());
}

TEST_F(UiAgentWizardView, ATypedPortIsKeptUntilReturnClampsItWithoutApplying)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    open(AgentWizardFigures::defaults());
    typeAndCommit(view->portField(), u"70000"_s);
    EXPECT_EQ(view->draft().port, 70000);
    EXPECT_EQ(view->portField()->edit()->text(), u"70000"_s);
    EXPECT_EQ(view->reviewValues()[0], u"http://127.0.0.1:70000"_s);
    EXPECT_TRUE(view->loopbackNote().contains(u"http://127.0.0.1:70000"_s));
    EXPECT_EQ(view->shownMessages(), QStringList{u"Port must be between 1 and 65535."_s});
    EXPECT_FALSE(view->applyButton()->isEnabled());

    view->portField()->edit()->setFocus();
    QTest::keyClick(view->portField()->edit(), Qt::Key_Return);
    EXPECT_EQ(view->draft().port, 65535);
    EXPECT_TRUE(view->shownMessages().isEmpty());
    EXPECT_TRUE(applied.isEmpty()) << "Return in a number field only clamps";

    typeAndCommit(view->portField(), u"not a port"_s);
    EXPECT_EQ(view->draft().port, 65535);
    EXPECT_EQ(view->portField()->edit()->text(), u"65535"_s) << "text that is no number gives the value back";
}

// A port, a limit or a count of days is written as the user would type it, in any locale: never grouped. Typed with
// the locale's grouping, it is still read.
TEST_F(UiAgentWizardView, NumbersAreNeverGroupedButGroupedInputIsRead)
{
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        open(AgentWizardFigures::defaults());
        EXPECT_EQ(view->portField()->edit()->text(), u"8765"_s);
        typeAndCommit(view->portField(), locale.toString(70000));
        EXPECT_EQ(view->draft().port, 70000);
        EXPECT_EQ(view->portField()->edit()->text(), u"70000"_s);
        EXPECT_EQ(view->reviewValues()[0], u"http://127.0.0.1:70000"_s);
        typeAndCommit(view->processLimitField(), u"1500"_s);
        EXPECT_EQ(view->processLimitField()->edit()->text(), u"1500"_s);
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST_F(UiAgentWizardView, SteppersMoveByTheirStepWithinTheRange)
{
    open({AgentCapability::recommended, 65535, 25, 1});
    AgentWizardNumberField* limit = view->processLimitField();
    QTest::mouseClick(limit->stepDown(), Qt::LeftButton);
    EXPECT_EQ(view->draft().processLimit, 25);
    QTest::mouseClick(limit->stepUp(), Qt::LeftButton);
    QTest::mouseClick(limit->stepUp(), Qt::LeftButton);
    EXPECT_EQ(view->draft().processLimit, 75);
    typeAndCommit(limit, u"4990"_s);
    QTest::mouseClick(limit->stepUp(), Qt::LeftButton);
    EXPECT_EQ(view->draft().processLimit, 5000) << "a step past the end stops at it";
    typeAndCommit(limit, u"9000"_s);
    QTest::mouseClick(limit->stepDown(), Qt::LeftButton);
    EXPECT_EQ(view->draft().processLimit, 4975) << "the stepper starts from the clamped value";

    QTest::mouseClick(view->portField()->stepUp(), Qt::LeftButton);
    EXPECT_EQ(view->draft().port, 65535);
    QTest::mouseClick(view->portField()->stepDown(), Qt::LeftButton);
    EXPECT_EQ(view->draft().port, 65534);
    QTest::mouseClick(view->summaryDaysField()->stepUp(), Qt::LeftButton);
    EXPECT_EQ(view->draft().summaryDays, 2);
}

TEST_F(UiAgentWizardView, FooterDefaultsApplyAndCancel)
{
    open({AgentCapability::logTail, 1, 10, 400});
    typeAndCommit(view->processLimitField(), u"9000"_s);
    QTest::mouseClick(view->defaultsButton(), Qt::LeftButton);
    EXPECT_EQ(view->draft(), AgentWizardFigures::defaults());
    EXPECT_TRUE(card(u"GPU Telemetry"_s)->isSelected() && card(u"Process Table"_s)->isSelected()
                && card(u"Usage Summaries"_s)->isSelected() && !card(u"Log Tail"_s)->isSelected());
    EXPECT_TRUE(applied.isEmpty());
    EXPECT_EQ(cancels, 0);

    typeAndCommit(view->processLimitField(), u"30"_s);
    QTest::mouseClick(view->applyButton(), Qt::LeftButton);
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(applied[0], (AgentWizardSettings{AgentCapability::recommended, 8765, 30, 14}));

    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(view->isVisible()) << "closing is the opener's business";
    EXPECT_EQ(applied.size(), 1);
}

TEST_F(UiAgentWizardView, ReturnOutsideTheNumberFieldsApplies)
{
    open(AgentWizardFigures::defaults());
    card(u"Log Tail"_s)->setFocus();
    QTest::keyClick(card(u"Log Tail"_s), Qt::Key_Return);
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(applied[0], AgentWizardFigures::defaults());
}

} // namespace
