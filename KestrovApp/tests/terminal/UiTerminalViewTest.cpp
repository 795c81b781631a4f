// The terminal view over real children on real pseudo-terminals, shown on the offscreen platform.
#include "support/PtyTestSupport.h"

#include "terminal/TerminalFindBar.h"
#include "terminal/TerminalView.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using kestrov::test::PtyTest;

namespace {

// A view whose child copies every byte it reads, unchanged, into a file the test reads back.
class UiTerminalView : public PtyTest {
protected:
    void SetUp() override
    {
        PtyTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        view.show();
    }

    void TearDown() override
    {
        view.terminate();
        [[maybe_unused]] const bool ended = QTest::qWaitFor([&] { return !view.isRunning(); }, 5000);
        PtyTest::TearDown();
    }

    QString inputFile() const { return folder.filePath(QStringLiteral("input")); }

    bool startRecorder()
    {
        const QString script
            = QStringLiteral("stty raw -echo; printf ready; exec dd of='%1' bs=1 2>/dev/null").arg(inputFile());
        return startShell(script) && QTest::qWaitFor([&] { return view.screen().lineText(0) == u"ready"; }, 10000);
    }

    bool startShell(const QString& script)
    {
        return view
            .startProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script},
                          TerminalView::defaultEnvironment(QStringLiteral("xterm-256color"), true))
            .has_value();
    }

    // What the child has read once it has read `count` bytes (or all it read within the wait).
    QByteArray received(qsizetype count)
    {
        QByteArray bytes;
        [[maybe_unused]] const bool complete = QTest::qWaitFor(
            [&] {
                QFile file(inputFile());
                if (file.open(QIODevice::ReadOnly))
                    bytes = file.readAll();
                return bytes.size() >= count;
            },
            5000);
        return bytes;
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(&view, &event);
    }

    void drag(QPoint fromCell, QPoint toCell)
    {
        const QSizeF cell = view.cellSize();
        auto centre = [&](QPoint at) {
            return QPoint(int(6 + (at.x() + 0.5) * cell.width()), int(6 + (at.y() + 0.5) * cell.height()));
        };
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, centre(fromCell));
        QMouseEvent move(QEvent::MouseMove, centre(toCell), view.mapToGlobal(centre(toCell)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, centre(toCell));
    }

    QTemporaryDir folder;
    TerminalView view;
};

struct KeyBytes {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char16_t* text;
    QByteArray bytes;
};

class UiTerminalViewKeys : public UiTerminalView, public ::testing::WithParamInterface<KeyBytes> { };

TEST_P(UiTerminalViewKeys, ReachTheChildAsATerminalSendsThem)
{
    ASSERT_TRUE(startRecorder());
    press(GetParam().key, GetParam().modifiers, QString::fromUtf16(GetParam().text));
    EXPECT_EQ(received(GetParam().bytes.size()), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Keys,
                         UiTerminalViewKeys,
                         ::testing::Values(KeyBytes{"text", Qt::Key_A, Qt::NoModifier, u"a", "a"},
                                           KeyBytes{"accented", Qt::Key_Eacute, Qt::NoModifier, u"\u00e9", "\xc3\xa9"},
                                           KeyBytes{"enterIsReturn", Qt::Key_Return, Qt::NoModifier, u"\r", "\r"},
                                           KeyBytes{"tab", Qt::Key_Tab, Qt::NoModifier, u"\t", "\t"},
                                           KeyBytes{"backtab", Qt::Key_Backtab, Qt::ShiftModifier, u"", "\x1b[Z"},
                                           KeyBytes{"backspace", Qt::Key_Backspace, Qt::NoModifier, u"\b", "\x7f"},
                                           KeyBytes{"escape", Qt::Key_Escape, Qt::NoModifier, u"\x1b", "\x1b"},
                                           KeyBytes{"up", Qt::Key_Up, Qt::NoModifier, u"", "\x1b[A"},
                                           KeyBytes{"left", Qt::Key_Left, Qt::NoModifier, u"", "\x1b[D"},
                                           KeyBytes{"shiftUp", Qt::Key_Up, Qt::ShiftModifier, u"", "\x1b[1;2A"},
                                           KeyBytes{"pageUp", Qt::Key_PageUp, Qt::NoModifier, u"", "\x1b[5~"},
                                           KeyBytes{"pageDown", Qt::Key_PageDown, Qt::NoModifier, u"", "\x1b[6~"},
                                           KeyBytes{"delete", Qt::Key_Delete, Qt::NoModifier, u"", "\x1b[3~"},
                                           KeyBytes{"f1", Qt::Key_F1, Qt::NoModifier, u"", "\x1bOP"},
                                           KeyBytes{"f5", Qt::Key_F5, Qt::NoModifier, u"", "\x1b[15~"},
                                           KeyBytes{"f12", Qt::Key_F12, Qt::NoModifier, u"", "\x1b[24~"},
                                           KeyBytes{"controlC", Qt::Key_C, Qt::ControlModifier, u"\x03", "\x03"},
                                           KeyBytes{"controlR", Qt::Key_R, Qt::ControlModifier, u"\x12", "\x12"},
                                           KeyBytes{"controlQ", Qt::Key_Q, Qt::ControlModifier, u"\x11", "\x11"},
                                           KeyBytes{"controlBracket", Qt::Key_BracketLeft, Qt::ControlModifier, u"\x1b",
                                                    "\x1b"},
                                           KeyBytes{"altX", Qt::Key_X, Qt::AltModifier, u"x", "\x1bx"}),
                         [](const ::testing::TestParamInfo<KeyBytes>& info) { return std::string(info.param.name); });

TEST_F(UiTerminalView, CursorKeysFollowTheApplicationCursorMode)
{
    ASSERT_TRUE(startRecorder());
    view.screen().feed("\x1b[?1h");
    press(Qt::Key_Up);
    press(Qt::Key_Right);
    view.screen().feed("\x1b[?1l");
    press(Qt::Key_Up);
    EXPECT_EQ(received(9), QByteArray("\x1bOA\x1bOC\x1b[A"));
}

TEST_F(UiTerminalView, InputMethodCommitsAreTyped)
{
    ASSERT_TRUE(startRecorder());
    QInputMethodEvent event;
    event.setCommitString(QStringLiteral("日本"));
    QApplication::sendEvent(&view, &event);
    EXPECT_EQ(received(6), QStringLiteral("日本").toUtf8());
}

TEST_F(UiTerminalView, TheChildReadsTheViewsSizeAndItsChanges)
{
    QSignalSpy sizes(&view, &TerminalView::sizeChanged);
    ASSERT_TRUE(startShell(QStringLiteral("stty size; read answer; stty size; sleep 5")));
    const QString first = QStringLiteral("%1 %2").arg(view.rows()).arg(view.columns());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.screen().lineText(0) == first; }, 10000))
        << view.screen().lineText(0).toStdString();

    view.resize(500, 300);
    ASSERT_FALSE(sizes.isEmpty());
    EXPECT_EQ(sizes.last()[0].toInt(), view.columns());
    EXPECT_EQ(sizes.last()[1].toInt(), view.rows());
    const QString second = QStringLiteral("%1 %2").arg(view.rows()).arg(view.columns());
    ASSERT_NE(first, second);
    ASSERT_TRUE(view.write("\n"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (int row = 0; row < view.rows(); ++row) {
                if (view.screen().lineText(row) == second)
                    return true;
            }
            return false;
        },
        10000));
}

TEST_F(UiTerminalView, StartsWithItsStartingFrameAndKeepsItsSizeWhileHidden)
{
    TerminalView fresh;
    EXPECT_EQ(fresh.size(), TerminalView::startingSize);
    EXPECT_GT(fresh.columns(), 80);
    EXPECT_GT(fresh.rows(), 20);
    const int columns = fresh.columns();
    fresh.show();
    fresh.hide();
    EXPECT_EQ(fresh.columns(), columns);
}

TEST_F(UiTerminalView, ADragCopiesThePlainTextAndAWideCharacterOnce)
{
    view.screen().feed("one \x1b[1;31mred\x1b[0m \xe4\xb8\x96\xe7\x95\x8c end   \r\nsecond line");
    // From "red" on the first line to "sec" on the second.
    drag({4, 0}, {2, 1});
    press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("red 世界 end\nsec"));
    if (QGuiApplication::clipboard()->supportsSelection()) {
        EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("red 世界 end\nsec"));
    }
}

TEST_F(UiTerminalView, ADoubleClickTakesAWordAndATripleClickTheLine)
{
    view.screen().feed("gpu01 train_loss: 2.91   ");
    const QSizeF cell = view.cellSize();
    const QPoint onLoss(int(6 + 9.5 * cell.width()), int(6 + 0.5 * cell.height()));
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, onLoss);
    EXPECT_EQ(view.selectedText(), QStringLiteral("train_loss:"));
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, onLoss);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, onLoss);
    EXPECT_EQ(view.selectedText(), QStringLiteral("gpu01 train_loss: 2.91"));
}

TEST_F(UiTerminalView, APasteArrivesBracketedWhenAskedAndCannotEndTheBracketEarly)
{
    ASSERT_TRUE(startRecorder());
    view.paste(QStringLiteral("plain\n"));
    view.screen().feed("\x1b[?2004h");
    QGuiApplication::clipboard()->setText(QStringLiteral("echo hi\x1b[201~; rm -rf x\n"));
    press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    const QByteArray expected = "plain\r\x1b[200~echo hi[201~; rm -rf x\r\x1b[201~";
    EXPECT_EQ(received(expected.size()), expected);
}

TEST_F(UiTerminalView, RemoteClipboardAndLinkSequencesDoNothing)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("mine"));
    ASSERT_TRUE(startShell(
        QStringLiteral(R"(printf '\033]52;c;cm0gLXJmIH4=\007\033]8;;file:///etc/passwd\007link\033]8;;\007 done')")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.screen().lineText(0) == u"link done"; }, 10000));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("mine"));
}

TEST_F(UiTerminalView, AHostileTitleArrivesCleaned)
{
    QSignalSpy titles(&view, &TerminalView::titleChanged);
    ASSERT_TRUE(startShell(QStringLiteral(
        R"(printf '\033]0;gpu\001\177\342\200\256gnp.sh\007'; printf '\033]2;%0300d\007'; printf done)")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return titles.size() == 2; }, 10000));
    EXPECT_EQ(titles[0][0].toString(), QStringLiteral("gpugnp.sh"));
    EXPECT_EQ(titles[1][0].toString(), QString(256, u'0'));
}

TEST_F(UiTerminalView, TheWheelShowsTheScrollbackAndTypingReturnsToTheBottom)
{
    ASSERT_TRUE(startRecorder());
    for (int line = 0; line < 100; ++line)
        view.screen().feed(QStringLiteral("\r\nline %1").arg(line).toUtf8());
    ASSERT_GT(view.screen().scrollbackLines(), 50);
    const QPoint middle(view.width() / 2, view.height() / 2);
    QWheelEvent up(middle, view.mapToGlobal(middle), {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                   false);
    QApplication::sendEvent(&view, &up);
    EXPECT_EQ(view.scrollOffset(), TerminalView::wheelLines);
    // The top row now shows the scrollback's third newest line.
    const QPoint top = view.cellAt(QPointF(10, 10));
    EXPECT_EQ(view.screen().lineText(top.y() - int(view.screen().scrollbackLines())),
              view.screen().lineText(-TerminalView::wheelLines));

    press(Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_EQ(view.scrollOffset(), TerminalView::wheelLines + view.rows());
    press(Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    EXPECT_EQ(view.scrollOffset(), 0);
    EXPECT_EQ(received(1), QByteArray("z"));
}

TEST_F(UiTerminalView, FindStepsBetweenMatchesAndSaysWhenThereIsNone)
{
    for (int line = 0; line < 60; ++line)
        view.screen().feed(line % 20 == 5 ? QByteArray("\r\nloss NaN at step")
                                          : QStringLiteral("\r\nstep %1").arg(line).toUtf8());
    press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    TerminalFindBar* bar = view.findBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    bar->editor()->setText(QStringLiteral("nan"));
    ASSERT_EQ(view.findMatches().size(), 3);
    EXPECT_EQ(view.currentMatch(), view.findMatches()[2]);
    EXPECT_EQ(bar->status(), QStringLiteral("3/3"));

    QTest::keyClick(bar->editor(), Qt::Key_Return);
    EXPECT_EQ(view.currentMatch(), view.findMatches()[1]);
    QTest::keyClick(bar->editor(), Qt::Key_Return);
    EXPECT_EQ(view.currentMatch(), view.findMatches()[0]);
    // The oldest match lies in the scrollback, and the view shows it.
    const int row = view.findMatches()[0].line - int(view.screen().scrollbackLines());
    EXPECT_LT(row, 0);
    EXPECT_GE(row + view.scrollOffset(), 0);
    EXPECT_LT(row + view.scrollOffset(), view.rows());
    QTest::keyClick(bar->editor(), Qt::Key_Return);
    EXPECT_EQ(view.currentMatch(), view.findMatches()[2]);
    QTest::keyClick(bar->editor(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(view.currentMatch(), view.findMatches()[0]);

    bar->editor()->setText(QStringLiteral("gradient"));
    EXPECT_EQ(bar->status(), QStringLiteral("no match"));
    EXPECT_FALSE(view.currentMatch());
    QTest::keyClick(bar->editor(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(view.findMatches().isEmpty());
}

TEST_F(UiTerminalView, ReportsTheEndOfItsChildWithTheExitCode)
{
    QSignalSpy ended(&view, &TerminalView::processTerminated);
    ASSERT_TRUE(startShell(QStringLiteral("exit 7")));
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(ended[0][0].value<std::optional<int>>(), 7);
    EXPECT_FALSE(view.isRunning());
    EXPECT_FALSE(view.write("x"));
}

} // namespace

// A program prints a file full of cursor-position queries and reads nothing until it has printed them all.
// Its answers are dropped once a few KiB of them wait for the terminal, so the Ctrl-C typed next reaches it
// right behind those few (and what the kernel's own terminal buffer held), not behind megabytes.
TEST_F(UiTerminalView, QueriesThatAreNeverReadCannotHoldTheUsersKeysBack)
{
    constexpr int queryCount = 150'000;
    QFile queries(folder.filePath(QStringLiteral("queries")));
    ASSERT_TRUE(queries.open(QIODevice::WriteOnly));
    ASSERT_EQ(queries.write(QByteArray("\x1b[6n").repeated(queryCount)), 4 * queryCount);
    queries.close();

    ASSERT_TRUE(startShell(QStringLiteral("stty raw -echo; cat '%1'; printf asked; exec cat > '%2'")
                               .arg(queries.fileName(), inputFile())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.screen().lineText(0) == u"asked"; }, 20000));
    press(Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    press(Qt::Key_D, Qt::NoModifier, QStringLiteral("d"));

    QByteArray input;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QFile file(inputFile());
            if (file.open(QIODevice::ReadOnly))
                input = file.readAll();
            return input.endsWith("d");
        },
        10000))
        << "the keys did not arrive; " << input.size() << " bytes of answers did";
    const qsizetype keysAt = input.indexOf('\x03');
    EXPECT_EQ(keysAt, input.size() - 2) << "the keys arrived out of order";
    // The kernel buffers at most about 64 KiB of a terminal's input; every answer past that was dropped.
    EXPECT_LT(keysAt, 128 * 1024);
    EXPECT_TRUE(input.startsWith("\x1b[1;1R"));
}
