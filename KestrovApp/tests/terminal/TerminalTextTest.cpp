#include "terminal/TerminalText.h"
#include "terminal/TerminalKeyMap.h"

#include <QList>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

struct CleanCase {
    const char16_t* given;
    const char16_t* expected;
};

class TerminalTitleCleaning : public ::testing::TestWithParam<CleanCase> { };

TEST_P(TerminalTitleCleaning, KeepsOnlyWhatCanBeShownSafely)
{
    EXPECT_EQ(TerminalText::cleanTitle(QString::fromUtf16(GetParam().given)), QString::fromUtf16(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Titles,
                         TerminalTitleCleaning,
                         ::testing::Values(CleanCase{u"gpu01: ~/runs", u"gpu01: ~/runs"},
                                           CleanCase{u"a\x1b[31mb\x07\x7f\x9b"
                                                     u"c",
                                                     u"a[31mbc"},
                                           CleanCase{u"invoice\u202Efdp.exe", u"invoicefdp.exe"},
                                           CleanCase{u"\u2066x\u2069\u200Ey\u200F\u061C", u"xy"},
                                           CleanCase{u"Lab \u2014 training \U0001F680",
                                                     u"Lab \u2014 training \U0001F680"}));

TEST(TerminalTitleLength, IsCutAtTwoHundredFiftySixCharactersNotUnits)
{
    const QString rockets = QString::fromUtf16(u"\U0001F680").repeated(300);
    const QString clean = TerminalText::cleanTitle(rockets);
    EXPECT_EQ(clean.toUcs4().size(), TerminalText::maximumTitleLength);
    EXPECT_EQ(TerminalText::cleanTitle(QString(300, u'x')).size(), 256);
}

class TerminalPasteCleaning : public ::testing::TestWithParam<CleanCase> { };

TEST_P(TerminalPasteCleaning, LeavesNoControlSequenceAndTypesReturns)
{
    EXPECT_EQ(TerminalText::cleanPaste(QString::fromUtf16(GetParam().given)), QString::fromUtf16(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Pastes,
                         TerminalPasteCleaning,
                         ::testing::Values(CleanCase{u"ls -la\n", u"ls -la\r"},
                                           CleanCase{u"a\r\nb\rc\nd", u"a\rb\rc\rd"},
                                           CleanCase{u"x\x1b[201~rm -rf ~\n", u"x[201~rm -rf ~\r"},
                                           CleanCase{u"col\tcol", u"col\tcol"},
                                           CleanCase{u"\x03\x04\x9b"
                                                     u"1;2H\x7f",
                                                     u"1;2H"},
                                           CleanCase{u"\u00e9t\u00e9 \u4e16\u754c", u"\u00e9t\u00e9 \u4e16\u754c"}));

struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char16_t* text;
    std::optional<TerminalKeyInput> expected;
};

class TerminalKeyMapping : public ::testing::TestWithParam<KeyCase> { };

TEST_P(TerminalKeyMapping, TurnsAQtKeyIntoATerminalKeyOrText)
{
    EXPECT_EQ(TerminalKeyMap::map(GetParam().key, GetParam().modifiers, QString::fromUtf16(GetParam().text)),
              GetParam().expected);
}

using Input = TerminalKeyInput;

INSTANTIATE_TEST_SUITE_P(
    Keys,
    TerminalKeyMapping,
    ::testing::Values(
        KeyCase{"letter", Qt::Key_A, Qt::NoModifier, u"a", Input::ofText("a")},
        KeyCase{"shifted", Qt::Key_A, Qt::ShiftModifier, u"A", Input::ofText("A", Input::Shift)},
        KeyCase{"controlLetterFromKey", Qt::Key_C, Qt::ControlModifier, u"\x03", Input::ofText("c", Input::Control)},
        KeyCase{"controlLetterWithoutText", Qt::Key_R, Qt::ControlModifier, u"", Input::ofText("r", Input::Control)},
        KeyCase{"controlBracketIsEscape", Qt::Key_BracketLeft, Qt::ControlModifier, u"\x1b",
                Input::ofKey(TerminalKey::Escape)},
        KeyCase{"backtabIsShiftTab", Qt::Key_Backtab, Qt::NoModifier, u"",
                Input::ofKey(TerminalKey::Tab, Input::Shift)},
        KeyCase{"keypadEnter", Qt::Key_Enter, Qt::KeypadModifier, u"\r", Input::ofKey(TerminalKey::Enter)},
        KeyCase{"f12", Qt::Key_F12, Qt::NoModifier, u"", Input::ofKey(TerminalKey::F12)},
        KeyCase{"altText", Qt::Key_X, Qt::AltModifier, u"x", Input::ofText("x", Input::Alt)},
        KeyCase{"loneModifier", Qt::Key_Shift, Qt::ShiftModifier, u"", std::nullopt},
        KeyCase{"keyWithOnlyAControlCharacter", Qt::Key_unknown, Qt::NoModifier, u"\x01", std::nullopt}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

} // namespace
