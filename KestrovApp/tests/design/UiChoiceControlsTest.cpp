#include "design/controls/ODSegments.h"
#include "design/controls/ODSlider.h"
#include "design/controls/ODSwitch.h"
#include "design/controls/ODToggleRow.h"
#include "design/motion/MotionClock.h"
#include "design/tokens/ODColor.h"

#include "support/MotionTime.h"
#include "support/RenderedWidget.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

struct UiSwitch : ::testing::Test {
    test::MotionTime time;
};

QList<ODSegmentOption> models()
{
    return {{QStringLiteral("Small"), 1}, {QStringLiteral("Medium"), 2}, {QStringLiteral("Large"), 3}};
}

QList<bool> checked(const ODSegments& segments)
{
    QList<bool> marks;
    for (const ODSegmentButton* segment : segments.segments())
        marks.append(segment->isChecked());
    return marks;
}

TEST(UiSegments, AClickWritesTheSegmentsValueAndMovesTheHighlight)
{
    ODSegments segments(models(), 9, ODColor::teal);
    segments.resize(300, segments.sizeHint().height());
    segments.show();
    EXPECT_EQ(checked(segments), (QList<bool>{false, false, false}));
    QSignalSpy written(&segments, &ODSegments::selected);
    QTest::mouseClick(segments.segments()[1], Qt::LeftButton);
    EXPECT_EQ(segments.selection(), QVariant(2));
    EXPECT_EQ(checked(segments), (QList<bool>{false, true, false}));
    // The selected segment again: the same value is written, nothing else changes.
    QTest::mouseClick(segments.segments()[1], Qt::LeftButton);
    QTest::keyClick(segments.segments()[2], Qt::Key_Space);
    ASSERT_EQ(written.count(), 3);
    EXPECT_EQ(written[1][0], QVariant(2));
    EXPECT_EQ(written[2][0], QVariant(3));
    EXPECT_EQ(checked(segments), (QList<bool>{false, false, true}));
    EXPECT_EQ(segments.segments()[0]->text(), u"SMALL");
    // The segments share the width equally.
    EXPECT_EQ(segments.segments()[0]->width(), segments.segments()[2]->width());
    const QColor selectedFill = test::rendered(*segments.segments()[2]).pixelColor(20, 3);
    EXPECT_EQ(selectedFill.name(), ODColor::teal.toRgb().name());
}

TEST(UiSegments, OneOptionTakesTheWholeWidthNoneDrawsNothing)
{
    ODSegments one({{QStringLiteral("Only"), QStringLiteral("only")}}, QStringLiteral("only"), ODColor::teal);
    one.resize(240, one.sizeHint().height());
    one.show();
    EXPECT_EQ(one.segments()[0]->width(), 240);
    ODSegments none({}, {}, ODColor::teal);
    EXPECT_TRUE(none.segments().isEmpty());
}

TEST_F(UiSwitch, SlidesOverAFifthOfASecondAlsoWhenSetFromOutside)
{
    ODSwitch toggle;
    EXPECT_EQ(toggle.size(), QSize(34, 19));
    QSignalSpy flips(&toggle, &ODSwitch::toggled);
    toggle.show();
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_EQ(flips.count(), 1);
    EXPECT_DOUBLE_EQ(toggle.knobPosition(), 0);
    time.advance(100);
    EXPECT_NEAR(toggle.knobPosition(), 0.5, 0.01);
    time.advance(100);
    EXPECT_DOUBLE_EQ(toggle.knobPosition(), 1);

    toggle.setChecked(false);
    time.advance(50);
    const double quarter = toggle.knobPosition();
    EXPECT_GT(quarter, 0.5);
    EXPECT_LT(quarter, 1);
    time.advance(150);
    EXPECT_DOUBLE_EQ(toggle.knobPosition(), 0);
    EXPECT_NEAR(ODSwitch::trackColor(0).alphaF(), 0.196, 0.002);
    EXPECT_NEAR(ODSwitch::trackColor(1).alphaF(), 0.5, 0.002);
}

TEST(UiToggleRow, OnlyTheSwitchReactsAndItIsNamedAfterTheTitle)
{
    ODToggleRow row(QStringLiteral("Notify on job end"), QStringLiteral("A notification when a job finishes"), false);
    row.resize(360, row.sizeHint().height());
    row.show();
    QSignalSpy toggled(&row, &ODToggleRow::toggled);
    for (QLabel* text : row.findChildren<QLabel*>())
        QTest::mouseClick(text, Qt::LeftButton);
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(10, row.height() / 2));
    EXPECT_FALSE(row.isOn());
    EXPECT_EQ(toggled.count(), 0);
    QTest::mouseClick(row.switchControl(), Qt::LeftButton);
    EXPECT_TRUE(row.isOn());
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_EQ(row.switchControl()->accessibleName(), u"Notify on job end");
    // The switch sits at the right, level with the top of the title, below the 9-point padding.
    EXPECT_EQ(row.switchControl()->geometry().right(), 359);
    EXPECT_EQ(row.switchControl()->y(), 9);
    ODToggleRow bare(QStringLiteral("Reduce motion"), std::nullopt, true);
    EXPECT_EQ(bare.findChildren<QLabel*>().size(), 1);
    EXPECT_TRUE(bare.isOn());
}

TEST(UiSlider, DraggingWritesADoubleOverTheRangeAndOutsideValuesStayAsGiven)
{
    ODSlider slider(QStringLiteral("Temperature"), QStringLiteral("0.70"), 0.7, 0, 2);
    slider.resize(300, slider.sizeHint().height());
    slider.show();
    QSignalSpy moved(&slider, &ODSlider::valueChanged);
    slider.slider()->setValue(slider.slider()->maximum() / 4);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_DOUBLE_EQ(moved[0][0].toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(slider.value(), 0.5);
    slider.slider()->setValue(slider.slider()->maximum());
    EXPECT_DOUBLE_EQ(slider.value(), 2);
    QTest::keyClick(slider.slider(), Qt::Key_Left);
    EXPECT_NEAR(slider.value(), 1.98, 1e-9);

    slider.setValue(7.5);
    EXPECT_DOUBLE_EQ(slider.value(), 7.5);
    EXPECT_EQ(slider.slider()->value(), slider.slider()->maximum());
    slider.setDisplay(QStringLiteral("whatever"));
    EXPECT_EQ(slider.display(), u"whatever");
    EXPECT_EQ(moved.count(), 3);
    EXPECT_EQ(slider.slider()->accessibleName(), u"Temperature");
}

} // namespace
