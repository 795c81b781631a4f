#include "design/controls/EnabledDimmer.h"
#include "design/controls/ODStepper.h"
#include "design/tokens/ODColor.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

TEST(UiStepper, ValuesFromOutsideAreClampedAndOnlyAChangeIsAnnounced)
{
    ODStepper stepper(1, 4, 9);
    EXPECT_EQ(stepper.value(), 4);
    QSignalSpy changes(&stepper, &ODStepper::valueChanged);
    stepper.setValue(4);
    stepper.stepBy(3);
    EXPECT_EQ(changes.size(), 0);
    stepper.setValue(-100);
    EXPECT_EQ(stepper.value(), 1);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first().first().toLongLong(), 1);
    EXPECT_EQ(stepper.valueLabel()->text(), QStringLiteral("1"));
    EXPECT_EQ(stepper.valueLabel()->palette().color(QPalette::WindowText), ODColor::tealSoft);
    EXPECT_GE(stepper.valueLabel()->minimumWidth(), 18);
}

TEST(UiStepper, ARangeOfOneValueOffersNeitherStepAndKeysLeaveItAlone)
{
    ODStepper stepper(3, 3, 3);
    EXPECT_FALSE(stepper.decrementButton()->isEnabled());
    EXPECT_FALSE(stepper.incrementButton()->isEnabled());
    QTest::keyClick(&stepper, Qt::Key_Up);
    QTest::keyClick(&stepper, Qt::Key_Down);
    EXPECT_EQ(stepper.value(), 3);
    EXPECT_EQ(stepper.focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    EXPECT_EQ(stepper.incrementButton()->focusPolicy(), Qt::NoFocus) << "the stepper keeps the focus";
}

TEST(UiEnabledDimmer, ADisabledControlIsDimmedAndComesBackWhenEnabled)
{
    QPushButton button(QStringLiteral("Refresh"));
    EnabledDimmer::follow(&button);
    const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(button.graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_DOUBLE_EQ(effect->opacity(), 1.0);
    button.setEnabled(false);
    EXPECT_DOUBLE_EQ(effect->opacity(), EnabledDimmer::disabledOpacity);
    button.setEnabled(true);
    EXPECT_DOUBLE_EQ(effect->opacity(), 1.0);
}

} // namespace
} // namespace kestrov
