#include "design/controls/ODButton.h"
#include "design/controls/ODField.h"
#include "design/controls/ODThemePicker.h"
#include "design/settings/Preferences.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ThemeStore.h"

#include "support/RenderedWidget.h"

#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

void hover(QWidget* widget, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
}

TEST(ODFieldBorder, InvalidWinsOverHover)
{
    const std::tuple<bool, bool, ODField::Border> cases[] = {
        {true, true, {ODColor::withOpacity(ODColor::red, 0.75), 1.4}},
        {true, false, {ODColor::withOpacity(ODColor::red, 0.75), 1.4}},
        {false, true, {ODColor::withOpacity(ODColor::teal, 0.35), 1}},
        {false, false, {ODColor::hairline, 1}},
    };
    for (const auto& [invalid, hovering, border] : cases)
        EXPECT_EQ(ODField::border(invalid, hovering), border) << invalid << hovering;
}

TEST(UiField, TheBoxShowsHoverAndInvalidBordersAndTypingGoesStraightOut)
{
    ODField field(QStringLiteral("Host name"), QStringLiteral("gpu-node-01"));
    field.resize(300, field.sizeHint().height());
    field.show();
    QLabel* caption = field.findChild<QLabel*>();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), u"HOST NAME");
    EXPECT_EQ(field.editor()->placeholderText(), u"gpu-node-01");

    hover(caption, true);
    EXPECT_FALSE(field.isHovering());
    hover(field.box(), true);
    EXPECT_TRUE(field.isHovering());
    const QColor hovered = test::rendered(*field.box()).pixelColor(field.box()->width() / 2, 0);
    EXPECT_GT(hovered.green(), hovered.red());
    field.setInvalid(true);
    EXPECT_EQ(field.border(), ODField::border(true, false));
    const QColor invalid = test::rendered(*field.box()).pixelColor(field.box()->width() / 2, 0);
    EXPECT_GT(invalid.red(), invalid.green());
    hover(field.box(), false);
    EXPECT_FALSE(field.isHovering());

    QSignalSpy edits(&field, &ODField::textEdited);
    QTest::keyClicks(field.editor(), QStringLiteral("node7"));
    EXPECT_EQ(edits.count(), 5);
    EXPECT_EQ(edits.last()[0].toString(), u"node7");
    EXPECT_EQ(field.text(), u"node7");
    EXPECT_EQ(field.editor()->accessibleName(), u"Host name");
}

TEST(UiField, SecureModeMasksButDeliversTheTypedText)
{
    ODField field(QStringLiteral("Password"), QStringLiteral("required"), true, true);
    field.show();
    QSignalSpy edits(&field, &ODField::textEdited);
    QTest::keyClicks(field.editor(), QStringLiteral("s3cret"));
    EXPECT_EQ(field.editor()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field.text(), u"s3cret");
    EXPECT_EQ(edits.last()[0].toString(), u"s3cret");
    EXPECT_NE(field.editor()->displayText(), u"s3cret");
    EXPECT_TRUE(field.editor()->inputMethodHints().testFlag(Qt::ImhSensitiveData));
}

struct UiThemePicker : ::testing::Test {
    QTemporaryDir dir;
    Preferences preferences{dir.filePath(QStringLiteral("prefs.conf"))};
    ~UiThemePicker() override { ThemeStore(preferences).select(ODTheme::defaultTheme()); }
};

TEST_F(UiThemePicker, MarksTheSavedThemeInFourColumns)
{
    preferences.setThemeID(QStringLiteral("sunset"));
    ThemeStore store(preferences);
    ODThemePicker picker(store, 4);
    picker.resize(520, picker.sizeHint().height());
    picker.show();
    const QList<ODThemeSwatch*> swatches = picker.swatches();
    ASSERT_EQ(swatches.size(), 12);
    for (qsizetype i = 0; i < swatches.size(); ++i)
        EXPECT_EQ(swatches[i]->isChecked(), i == 7) << i;
    // Second row, fourth column.
    EXPECT_EQ(swatches[7]->y(), swatches[4]->y());
    EXPECT_GT(swatches[7]->y(), swatches[3]->y());
    EXPECT_EQ(swatches[7]->x(), swatches[3]->x());
    const QColor border = test::rendered(*swatches[7]).pixelColor(swatches[7]->width() / 2, 0);
    EXPECT_EQ(border.name(), ODTheme::all()[7].primary.toRgb().name());
}

TEST_F(UiThemePicker, AClickSavesTheThemeAndTheAccentChangesLive)
{
    ThemeStore store(preferences);
    ODThemePicker picker(store, 4);
    ODButton accent(QStringLiteral("Submit"), ODButton::Style::filled);
    accent.resize(accent.sizeHint());
    picker.resize(520, picker.sizeHint().height());
    picker.show();
    const QColor before = test::rendered(accent).pixelColor(accent.height() / 2 + 2, 3);
    QSignalSpy changes(&store, &ThemeStore::themeChanged);

    ODThemeSwatch* coral = picker.swatches()[11];
    QTest::mouseClick(coral, Qt::LeftButton);
    EXPECT_EQ(preferences.themeID(), QStringLiteral("coral-teal"));
    EXPECT_EQ(store.theme().id, u"coral-teal");
    EXPECT_TRUE(coral->isChecked());
    EXPECT_FALSE(picker.swatches()[0]->isChecked());
    const QColor after = test::rendered(accent).pixelColor(accent.height() / 2 + 2, 3);
    EXPECT_NE(after, before);
    EXPECT_EQ(after.name(), ODTheme::all()[11].secondary.toRgb().name());
    // The selected swatch again is saved and announced again.
    QTest::mouseClick(coral, Qt::LeftButton);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(coral->accessibleName().isEmpty() ? coral->text() : coral->accessibleName(), u"Coral + Teal");
}

} // namespace
