#include "design/controls/ODButton.h"
#include "design/controls/ODChip.h"
#include "design/controls/ODSegments.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODTheme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QPainterPath>
#include <QSignalSpy>
#include <QTest>

#include "support/RenderedWidget.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace kestrov;

namespace {

using test::rendered;

void expectColor(const QColor& actual, const QColor& expected)
{
    EXPECT_EQ(actual.name(QColor::HexArgb), expected.toRgb().name(QColor::HexArgb));
}

// A point inside the fill, clear of the label and the border.
QColor fillPixel(QWidget& widget)
{
    return rendered(widget).pixelColor(widget.height() / 2 + 2, 3);
}

TEST(ODButtonLook, FilledLabelFollowsOnFillOutlinedTakesTheTint)
{
    const QColor light = ODColor::teal;
    const QColor dark = ODTheme::defaultTheme().secondary;
    EXPECT_EQ(ODButton::look(ODButton::Style::filled, light).text, ODColor::canvas);
    EXPECT_EQ(ODButton::look(ODButton::Style::filled, dark).text, ODColor::textBright);
    EXPECT_EQ(ODButton::look(ODButton::Style::filled, dark).borderWidth, 0);
    for (const QColor& tint : {light, dark}) {
        const ControlLook outlined = ODButton::look(ODButton::Style::outlined, tint);
        EXPECT_EQ(outlined.text, tint);
        EXPECT_NEAR(outlined.fill.alphaF(), 0.08, 0.001);
        EXPECT_NEAR(outlined.border.alphaF(), 0.35, 0.001);
        EXPECT_EQ(outlined.borderWidth, 1);
    }
    const ControlLook ghost = ODButton::look(ODButton::Style::ghost, Qt::red);
    EXPECT_EQ(ghost.text, ODColor::text);
    EXPECT_EQ(ghost.fill.alpha(), 0);
    EXPECT_EQ(ghost.border, ODColor::hairline);
}

TEST(UiButton, HeldDownItIsDrawnFainterAndReleasedItClicks)
{
    for (const auto& [style, pressed] :
         {std::pair{ODButton::Style::filled, 0.65}, {ODButton::Style::outlined, 0.65}, {ODButton::Style::ghost, 0.6}}) {
        ODButton button(QStringLiteral("Submit job"), style, QColor(Qt::red));
        button.resize(button.sizeHint());
        button.show();
        const QImage up = rendered(button);
        QSignalSpy clicks(&button, &QAbstractButton::clicked);
        QTest::mousePress(&button, Qt::LeftButton);
        const QImage down = rendered(button);
        // Every pixel keeps its place and colour; the whole button's opacity drops.
        int compared = 0;
        for (int y = 0; y < up.height(); ++y)
            for (int x = 0; x < up.width(); ++x)
                if (up.pixelColor(x, y).alphaF() > 0.3) {
                    EXPECT_NEAR(down.pixelColor(x, y).alphaF(), up.pixelColor(x, y).alphaF() * pressed, 0.01);
                    ++compared;
                }
        EXPECT_GT(compared, 20);
        QTest::mouseRelease(&button, Qt::LeftButton);
        EXPECT_EQ(clicks.count(), 1);
        EXPECT_EQ(rendered(button), up);
    }
}

TEST(UiButton, SizesToItsLabelAndTakesTheAccentWithoutATint)
{
    ODButton button(QStringLiteral("Connect"), ODButton::Style::filled);
    EXPECT_EQ(button.tint(), ODColor::themeAccent());
    const QSize longer = ODButton(QStringLiteral("Connect to every server"), ODButton::Style::filled).sizeHint();
    EXPECT_GT(longer.width(), button.sizeHint().width());
    EXPECT_EQ(longer.height(), button.sizeHint().height());
    button.resize(button.sizeHint());
    expectColor(fillPixel(button), ODColor::themeAccent());
    EXPECT_EQ(button.accessibleName().isEmpty() ? button.text() : button.accessibleName(), u"Connect");
}

TEST(UiChip, RunsItsActionWithoutChangingItself)
{
    int runs = 0;
    ODChip chip({QStringLiteral("GPU"), false, ODColor::teal}, [&runs] { ++runs; });
    chip.resize(chip.sizeHint());
    chip.show();
    const QImage before = rendered(chip);
    QTest::mouseClick(&chip, Qt::LeftButton);
    QTest::keyClick(&chip, Qt::Key_Space);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(chip.value().isOn);
    EXPECT_FALSE(chip.isChecked());
    EXPECT_EQ(rendered(chip), before);

    chip.setValue({QStringLiteral("GPU"), true, ODColor::teal});
    EXPECT_TRUE(chip.isChecked());
    expectColor(fillPixel(chip), ODColor::teal);
    QTest::mouseClick(&chip, Qt::LeftButton);
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(chip.value().isOn);
}

TEST(UiControl, ShowsAFocusRingOnlyForFocusFromTheKeyboard)
{
    QWidget window;
    auto* first = new ODButton(QStringLiteral("First"), ODButton::Style::ghost, std::nullopt, &window);
    auto* second = new ODButton(QStringLiteral("Second"), ODButton::Style::ghost, std::nullopt, &window);
    first->resize(first->sizeHint());
    second->setGeometry(QRect(QPoint(100, 0), second->sizeHint()));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus(Qt::ActiveWindowFocusReason);
    ASSERT_TRUE(first->hasFocus());
    EXPECT_FALSE(first->showsFocusRing());
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(second->hasFocus());
    EXPECT_TRUE(second->showsFocusRing());
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_FALSE(first->showsFocusRing());
}

// Every lit pixel of `image` lies inside `shape`, and some do.
void expectDrawnOnlyInside(const QImage& image, const QPainterPath& shape)
{
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0) {
                ++lit;
                EXPECT_TRUE(shape.intersects(QRectF(x, y, 1, 1))) << x << "," << y;
            }
    EXPECT_GT(lit, 0);
}

TEST(UiLabelledControl, ALongLabelWrapsInTheWidthGivenAndNothingSpillsOutOfItsShape)
{
    const QString label = QStringLiteral("Open a terminal on gpu-node-01 and attach to the running job");
    std::vector<std::unique_ptr<ODControl>> controls;
    for (const auto style : {ODButton::Style::filled, ODButton::Style::outlined, ODButton::Style::ghost})
        controls.push_back(std::make_unique<ODButton>(label, style, QColor(Qt::red)));
    controls.push_back(std::make_unique<ODChip>(ODChip::Value{label, true, ODColor::teal}));
    for (const auto& control : controls) {
        const QSize natural = control->sizeHint();
        EXPECT_TRUE(control->hasHeightForWidth());
        EXPECT_EQ(control->heightForWidth(natural.width()), natural.height());
        EXPECT_EQ(control->heightForWidth(natural.width() * 2), natural.height());
        int previous = natural.height();
        for (const int width : {natural.width() / 2, natural.width() / 4, control->minimumSizeHint().width()}) {
            const int height = control->heightForWidth(width);
            EXPECT_GE(height, previous) << width;
            EXPECT_GE(height, natural.height() + QFontMetrics(control->font()).height()) << width;
            previous = height;
            control->resize(width, height);
            control->show();
            expectDrawnOnlyInside(rendered(*control), control->shape());
        }
        EXPECT_LT(control->minimumSizeHint().width(), natural.width() / 4);
    }
}

TEST(UiLabelledControl, ALayoutGivesAWrappedButtonItsHeightAndLeavesAShortOneOnOneLine)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* line = new QHBoxLayout;
    auto* shortOne = new ODButton(QStringLiteral("Stop"), ODButton::Style::filled);
    auto* longOne = new ODButton(QStringLiteral("Drain every node of the partition before the maintenance window"),
                                 ODButton::Style::outlined);
    line->addWidget(shortOne, 0, Qt::AlignVCenter);
    line->addWidget(longOne, 0, Qt::AlignVCenter);
    column->addLayout(line);
    column->addStretch(1);
    window.resize(longOne->sizeHint().width() + 200, 300);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(longOne->size(), longOne->sizeHint());

    window.resize(shortOne->sizeHint().width() + longOne->sizeHint().width() / 2, 300);
    QApplication::processEvents();
    EXPECT_EQ(shortOne->size(), shortOne->sizeHint());
    EXPECT_LT(longOne->width(), longOne->sizeHint().width());
    EXPECT_GT(longOne->height(), longOne->sizeHint().height());
    EXPECT_EQ(longOne->height(), longOne->heightForWidth(longOne->width()));
}

TEST(UiLabelledControl, ASqueezedSegmentWrapsInsideItsBorder)
{
    ODSegments segments({{QStringLiteral("Queue"), 1}, {QStringLiteral("Array job with a rather long name"), 2}}, 2,
                        ODColor::teal);
    const int natural = segments.sizeHint().height();
    const int narrow = segments.minimumSizeHint().width();
    EXPECT_GT(segments.heightForWidth(narrow), natural);
    segments.resize(narrow, segments.heightForWidth(narrow));
    segments.show();
    QApplication::processEvents();
    ODSegmentButton* squeezed = segments.segments().at(1);
    EXPECT_GT(squeezed->height(), natural);
    QPainterPath inside;
    inside.addRect(QRectF(squeezed->rect()));
    expectDrawnOnlyInside(rendered(*squeezed), inside);
    EXPECT_EQ(segments.segments().at(0)->height(), squeezed->height());
}

TEST(ODChipLook, OnIsDarkTextOnTheTintOffIsDimOnNested)
{
    const ControlLook on = ODChip::look({QStringLiteral("x"), true, Qt::red});
    EXPECT_EQ(on.text, ODColor::canvas);
    EXPECT_EQ(on.fill, QColor(Qt::red));
    EXPECT_EQ(on.border, QColor(Qt::red));
    const ControlLook off = ODChip::look({QStringLiteral("x"), false, Qt::red});
    EXPECT_EQ(off.text, ODColor::textSecondary);
    EXPECT_EQ(off.fill, ODColor::nested);
    EXPECT_EQ(off.border, ODColor::hairline);
}

} // namespace
