// The emulator fed directly with bytes, as a pty would hand them over.
#include "terminal/TerminalScreen.h"
#include "terminal/TerminalFind.h"
#include "terminal/TerminalSelection.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace kestrov;

namespace {

TerminalColor rgb(quint8 red, quint8 green, quint8 blue)
{
    return {red, green, blue, false};
}

TerminalCell textCell(const char* text)
{
    TerminalCell cell;
    cell.text = QString::fromUtf8(text);
    return cell;
}

struct AttributeCase {
    const char* name;
    QByteArray bytes; // draws "X" at row 0, column 0
    std::function<bool(const TerminalCell&)> holds;
};

class TerminalScreenAttributes : public ::testing::TestWithParam<AttributeCase> { };

TEST_P(TerminalScreenAttributes, AreKeptPerCell)
{
    TerminalScreen screen(20, 4);
    screen.feed(GetParam().bytes);
    const TerminalCell cell = screen.cell(0, 0);
    EXPECT_EQ(cell.text, u"X");
    EXPECT_TRUE(GetParam().holds(cell));
    // The attribute ends with its SGR 0: the next cell is plain.
    EXPECT_EQ(screen.cell(0, 1), textCell("y"));
}

INSTANTIATE_TEST_SUITE_P(
    Sgr,
    TerminalScreenAttributes,
    ::testing::Values(
        AttributeCase{"Plain", "Xy", [](const TerminalCell& c) { return c == textCell("X"); }},
        AttributeCase{"Bold", "\x1b[1mX\x1b[0my", [](const TerminalCell& c) { return c.bold && !c.italic; }},
        AttributeCase{"Italic", "\x1b[3mX\x1b[0my", [](const TerminalCell& c) { return c.italic; }},
        AttributeCase{"Underline", "\x1b[4mX\x1b[0my",
                      [](const TerminalCell& c) { return c.underline == TerminalCell::Underline::Single; }},
        AttributeCase{"DoubleUnderline", "\x1b[21mX\x1b[0my",
                      [](const TerminalCell& c) { return c.underline == TerminalCell::Underline::Double; }},
        AttributeCase{"Reverse", "\x1b[7mX\x1b[0my", [](const TerminalCell& c) { return c.reverse; }},
        AttributeCase{"Strike", "\x1b[9mX\x1b[0my", [](const TerminalCell& c) { return c.strike; }},
        AttributeCase{"Blink", "\x1b[5mX\x1b[0my", [](const TerminalCell& c) { return c.blink; }},
        AttributeCase{
            "TrueColor", "\x1b[38;2;10;20;30;48;2;200;100;0mX\x1b[0my",
            [](const TerminalCell& c) { return c.foreground == rgb(10, 20, 30) && c.background == rgb(200, 100, 0); }},
        AttributeCase{"PaletteColor", "\x1b[38;5;196mX\x1b[0my",
                      [](const TerminalCell& c) { return c.foreground == rgb(255, 0, 0) && c.background.isDefault; }},
        AttributeCase{"AnsiColor", "\x1b[31;42mX\x1b[0my",
                      [](const TerminalCell& c) { return !c.foreground.isDefault && !c.background.isDefault; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalScreen, WideCharactersCoverTwoCellsAndCombiningMarksStayWithTheirBase)
{
    TerminalScreen screen(10, 2);
    screen.feed("中x e\xcc\x81 \xf0\x9f\x98\x80!");

    EXPECT_EQ(screen.cell(0, 0).text, u"中");
    EXPECT_EQ(screen.cell(0, 0).width, 2);
    EXPECT_EQ(screen.cell(0, 1).text, u"");
    EXPECT_EQ(screen.cell(0, 1).width, 0);
    EXPECT_EQ(screen.cell(0, 2).text, u"x");
    EXPECT_EQ(screen.cell(0, 4).text, QString::fromUtf8("e\xcc\x81"));
    EXPECT_EQ(screen.cell(0, 6).text, QString::fromUtf8("\xf0\x9f\x98\x80"));
    EXPECT_EQ(screen.cell(0, 6).width, 2);
    EXPECT_EQ(screen.lineText(0), QString::fromUtf8("中x e\xcc\x81 \xf0\x9f\x98\x80!"));
    EXPECT_EQ(screen.cursor(), QPoint(9, 0));
}

TEST(TerminalScreen, ReportsTheCursorAndItsVisibility)
{
    TerminalScreen screen(20, 5);
    QSignalSpy moves(&screen, &TerminalScreen::cursorMoved);
    screen.feed("ab\r\ncde");
    EXPECT_EQ(screen.cursor(), QPoint(3, 1));
    EXPECT_TRUE(screen.isCursorVisible());
    EXPECT_FALSE(moves.isEmpty());

    screen.feed("\x1b[?25l\x1b[4;10H");
    EXPECT_EQ(screen.cursor(), QPoint(9, 3));
    EXPECT_FALSE(screen.isCursorVisible());
    EXPECT_EQ(moves.last()[1].toBool(), false);
}

TEST(TerminalScreen, AnswersTheProgramsQueries)
{
    TerminalScreen screen(20, 5);
    QSignalSpy replies(&screen, &TerminalScreen::answerReady);
    QSignalSpy keys(&screen, &TerminalScreen::keysReady);
    screen.feed("ab\x1b[6n");
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies[0][0].toByteArray(), "\x1b[1;3R");
    EXPECT_TRUE(keys.isEmpty());
}

// Answers may be dropped and keys never: a typed key and a paste's markers must not read as answers.
TEST(TerminalScreen, TypedKeysAndPasteMarkersAreNotAnswers)
{
    TerminalScreen screen(20, 5);
    screen.feed("\x1b[?2004h");
    QSignalSpy replies(&screen, &TerminalScreen::answerReady);
    QSignalSpy keys(&screen, &TerminalScreen::keysReady);
    screen.type(TerminalKeyInput::ofText(QStringLiteral("x")));
    screen.startPaste();
    screen.endPaste();
    EXPECT_TRUE(replies.isEmpty());
    QByteArray typed;
    for (const QList<QVariant>& sent : keys)
        typed += sent[0].toByteArray();
    EXPECT_EQ(typed, "x\x1b[200~\x1b[201~");
}

TEST(TerminalScreen, ReportsDamageOfTheRowsDrawn)
{
    TerminalScreen screen(20, 5);
    QSignalSpy damage(&screen, &TerminalScreen::damaged);
    screen.feed("\x1b[3;1Hhello");
    QRect all;
    for (const QList<QVariant>& report : damage)
        all |= report[0].toRect();
    EXPECT_EQ(all, QRect(0, 2, 5, 1));
}

struct DirectoryCase {
    const char* name;
    QByteArray report;
    std::optional<QString> directory;
};

class TerminalScreenDirectory : public ::testing::TestWithParam<DirectoryCase> { };

// A report that is not a file URL with a path leaves the last directory as it was.
TEST_P(TerminalScreenDirectory, ComesFromOsc7)
{
    TerminalScreen screen;
    screen.feed("\x1b]7;file:///srv/before\a");
    screen.feed("\x1b]7;" + GetParam().report + "\x1b\\");
    EXPECT_EQ(screen.directory(), GetParam().directory);
}

INSTANTIATE_TEST_SUITE_P(
    Reports,
    TerminalScreenDirectory,
    ::testing::Values(DirectoryCase{"RemoteHost", "file://gpu01/home/ana", QString("/home/ana")},
                      DirectoryCase{"NoHost", "file:///tmp/a%20b", QString("/tmp/a b")},
                      DirectoryCase{"UnescapedSpace", "file://gpu01/data/my runs", QString("/data/my runs")},
                      DirectoryCase{"Unicode", "file://h/home/ana/%C3%A9t%C3%A9", QString("/home/ana/été")},
                      DirectoryCase{"EmptyClears", "", std::nullopt},
                      DirectoryCase{"NotAFileUrl", "https://example.org/x", QString("/srv/before")},
                      DirectoryCase{"NoPath", "file://gpu01", QString("/srv/before")}),
    [](const auto& info) { return std::string(info.param.name); });

// libvterm 0.1 loses an OSC string or a UTF-8 character that one write cuts; reads from a pty end
// anywhere, so every cut must give what one whole write gives.
TEST(TerminalScreen, AnyCutOfTheOutputGivesTheSameScreen)
{
    const QByteArray stream = "\x1b]0;train — gpu01\a$ \x1b[1;38;2;10;20;30mbold\x1b[0m "
                              "\xe4\xb8\xad\xf0\x9f\x98\x80 e\xcc\x81\r\n"
                              "\x1b]7;file://gpu01/home/ana/runs\x1b\\\x1b(0lq\x1b(B\x1b[2;10Hend";
    TerminalScreen whole(30, 4);
    whole.feed(stream);
    ASSERT_EQ(whole.title(), u"train — gpu01");
    ASSERT_EQ(whole.directory(), QString("/home/ana/runs"));

    const auto sameAsWhole = [&](const TerminalScreen& screen) {
        bool same = screen.title() == whole.title() && screen.directory() == whole.directory()
            && screen.cursor() == whole.cursor();
        for (int row = 0; row < whole.rows(); ++row)
            for (int column = 0; column < whole.columns(); ++column)
                same = same && screen.cell(row, column) == whole.cell(row, column);
        return same;
    };
    for (qsizetype cut = 1; cut < stream.size(); ++cut) {
        TerminalScreen screen(30, 4);
        screen.feed(stream.first(cut));
        screen.feed(stream.sliced(cut));
        EXPECT_TRUE(sameAsWhole(screen)) << "cut at byte " << cut;
    }
    TerminalScreen byteByByte(30, 4);
    for (char byte : stream)
        byteByByte.feed(QByteArrayView(&byte, 1));
    EXPECT_TRUE(sameAsWhole(byteByByte));
}

TEST(TerminalScreen, KeepsScrolledOffLinesUpToItsCapacity)
{
    TerminalScreen screen(20, 3, 5);
    for (int i = 1; i <= 10; ++i)
        screen.feed(QByteArray("\x1b[33mline ") + QByteArray::number(i) + "\x1b[0m\r\n");

    EXPECT_EQ(screen.scrollbackLines(), 5);
    EXPECT_EQ(screen.lineText(-1), u"line 8");
    EXPECT_EQ(screen.lineText(-5), u"line 4");
    EXPECT_EQ(screen.lineText(-6), u"");
    EXPECT_EQ(screen.lineText(0), u"line 9");
    EXPECT_EQ(screen.cell(-1, 0), screen.cell(0, 0));
    EXPECT_FALSE(screen.cell(-1, 0).foreground.isDefault);
    EXPECT_EQ(screen.cell(-1, 10), TerminalCell{});
}

// The scrollback is a ring: past its limit each new line takes the oldest one's place, many times round.
TEST(TerminalScreen, AScrollbackWrappedManyTimesKeepsTheNewestLinesInOrderWithTheirCells)
{
    TerminalScreen screen(12, 2, 7);
    for (int i = 1; i <= 40; ++i)
        screen.feed(QByteArray(i % 2 == 0 ? "\x1b[32m" : "") + QByteArray::number(i)
                    + "\x1b[0m \xe4\xb8\xad e\xcc\x81\r\n");

    ASSERT_EQ(screen.scrollbackLines(), 7);
    for (int back = 1; back <= 7; ++back) {
        const int number = 40 - back; // the screen holds line 40 and the blank row after it
        SCOPED_TRACE(number);
        EXPECT_EQ(screen.lineText(-back), QString::number(number) + QString::fromUtf8(" \xe4\xb8\xad e\xcc\x81"));
        EXPECT_EQ(screen.cell(-back, 0).foreground.isDefault, number % 2 == 1);
    }
    const int wideAt = int(QString::number(33).size()) + 1;
    EXPECT_EQ(screen.cell(-7, wideAt).text, QString::fromUtf8("\xe4\xb8\xad"));
    EXPECT_EQ(screen.cell(-7, wideAt).width, 2);
    EXPECT_EQ(screen.cell(-7, wideAt + 1).width, 0);
    EXPECT_EQ(screen.cell(-7, wideAt + 3).text, QString::fromUtf8("e\xcc\x81"));
    EXPECT_EQ(screen.cell(-7, wideAt + 4), TerminalCell{});
    EXPECT_EQ(screen.lineText(-8), u"");

    // Find and selection count lines from the oldest kept one, across the place where the ring wraps.
    const QList<TerminalFind::Match> found = TerminalFind::matches(screen, QStringLiteral("3"));
    QList<int> lines;
    for (const TerminalFind::Match& match : found)
        lines << match.line;
    EXPECT_EQ(lines, (QList<int>{0, 0, 1, 2, 3, 4, 5, 6})); // 33 twice, then 34 … 39
    EXPECT_EQ(found.first(), (TerminalFind::Match{0, 0, 1}));
    EXPECT_EQ(TerminalFind::matches(screen, QString::fromUtf8("\xe4\xb8\xad e")).size(), 8);
    const TerminalSelection selection(QPoint(1, 5), QPoint(1, 7), TerminalSelection::Unit::Cell);
    EXPECT_EQ(selection.text(screen), QString::fromUtf8("8 \xe4\xb8\xad e\xcc\x81\n39 \xe4\xb8\xad e\xcc\x81\n40"));
}

TEST(TerminalScreen, AFullScrollbackGivesItsNewestLinesBackWhenTheScreenGrows)
{
    TerminalScreen screen(10, 2, 3);
    for (int i = 1; i <= 9; ++i)
        screen.feed(QByteArray("\x1b[1mline ") + QByteArray::number(i) + "\x1b[0m\r\n");
    ASSERT_EQ(screen.scrollbackLines(), 3);

    screen.resize(10, 4);
    EXPECT_EQ(screen.scrollbackLines(), 1);
    EXPECT_EQ(screen.lineText(-1), u"line 6");
    EXPECT_EQ(screen.lineText(0), u"line 7");
    EXPECT_EQ(screen.lineText(1), u"line 8");
    EXPECT_EQ(screen.lineText(2), u"line 9");
    EXPECT_TRUE(screen.cell(1, 0).bold);

    // New lines after the give-back go on at the ring's new end, and the oldest drops out again.
    screen.feed("\x1b[4Bnext\r\nlast\r\nmore\r\nend");
    EXPECT_EQ(screen.scrollbackLines(), 3);
    EXPECT_EQ(screen.lineText(-1), u"line 9");
    EXPECT_EQ(screen.lineText(-3), u"line 7");
    EXPECT_TRUE(screen.cell(-3, 0).bold);
    EXPECT_EQ(screen.lineText(0), u"next");
    EXPECT_EQ(screen.lineText(3), u"end");
}

TEST(TerminalScreen, GrowingTallerTakesLinesBackFromTheScrollback)
{
    TerminalScreen screen(20, 3);
    QSignalSpy sizes(&screen, &TerminalScreen::sizeChanged);
    screen.feed("\x1b[1mone\x1b[0m\r\ntwo \xe4\xb8\xad\r\nthree\r\nfour\r\nfive");
    ASSERT_EQ(screen.scrollbackLines(), 2);

    screen.resize(24, 5);

    EXPECT_EQ(screen.scrollbackLines(), 0);
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(screen.lineText(row),
                  QString::fromUtf8(QByteArrayList{"one", "two 中", "three", "four", "five"}[row]));
    EXPECT_TRUE(screen.cell(0, 0).bold);
    EXPECT_EQ(screen.cell(1, 4).width, 2);
    EXPECT_EQ(screen.cell(1, 5).width, 0);
    EXPECT_EQ(screen.cursor(), QPoint(4, 4));
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_EQ(sizes[0][0].toInt(), 24);
    EXPECT_EQ(sizes[0][1].toInt(), 5);
}

TEST(TerminalScreen, TheAlternateScreenLeavesTheScrollbackAlone)
{
    TerminalScreen screen(20, 3);
    screen.feed("shell prompt");
    screen.feed("\x1b[?1049h");
    for (int i = 0; i < 10; ++i)
        screen.feed("full screen\r\n");
    EXPECT_EQ(screen.scrollbackLines(), 0);

    screen.feed("\x1b[?1049l");
    EXPECT_EQ(screen.lineText(0), u"shell prompt");
}

TEST(TerminalScreen, KeepsItsSizeWithinBounds)
{
    TerminalScreen screen(0, -3);
    EXPECT_EQ(screen.columns(), 1);
    EXPECT_EQ(screen.rows(), 1);
    screen.resize(100000, 2);
    EXPECT_EQ(screen.columns(), TerminalScreen::maximumExtent);
    EXPECT_EQ(screen.cell(5, 0), TerminalCell{});
    EXPECT_EQ(screen.cell(0, -1), TerminalCell{});
}

} // namespace
