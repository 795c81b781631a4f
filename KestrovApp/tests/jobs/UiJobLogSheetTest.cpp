#include "JobsFixtures.h"
#include "SettleChains.h"
#include "design/controls/EnabledDimmer.h"
#include "design/controls/ODButton.h"
#include "design/controls/ODScrollBarStyle.h"
#include "screens/jobs/ODJobLogSheet.h"
#include "support/ActionStore.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace jobs_test;
using test::ScriptedRunner;

// The log sheet of job 42 "train run" over a scripted runner: scontrol prints `stdoutPath`, tail prints `file`.
class UiJobLogSheet : public ::testing::Test {
protected:
    UiJobLogSheet()
    {
        m_runner->setAnswer([this](const ScriptedRunner::Call& call) -> CommandOutput {
            if (call.command.startsWith(QStringLiteral("scontrol ")))
                return lookup;
            return file;
        });
    }

    ODJobLogSheet& open()
    {
        m_sheet = std::make_unique<ODJobLogSheet>(
            m_preferences, SlurmClient(m_runner),
            job("42", "ana", SlurmJobState::running, 1, QStringLiteral("train run")), ServerConfig{});
        m_sheet->show();
        m_sheet->start();
        test::settleChains();
        return *m_sheet;
    }

    QTemporaryDir m_dir;
    Preferences m_preferences{m_dir.filePath(QStringLiteral("preferences.conf"))};
    std::shared_ptr<ScriptedRunner> m_runner = std::make_shared<ScriptedRunner>();
    CommandOutput lookup = QStringLiteral("JobId=42\n   StdOut=/home/ana/train run-42.out\n");
    CommandOutput file = QString();
    std::unique_ptr<ODJobLogSheet> m_sheet;
};

TEST_F(UiJobLogSheet, ALogOfManyLinesShowsAsPlainTextScrolledToItsEnd)
{
    QString lines;
    for (int i = 1; i <= 200; ++i)
        lines += QStringLiteral("<b>step %1</b> loss 0.%1\n").arg(i);
    file = lines;
    ODJobLogSheet& sheet = open();
    EXPECT_EQ(sheet.shownContent(), ODJobLogContent::log);
    EXPECT_EQ(sheet.logView()->toPlainText(), lines);
    QScrollBar* bar = sheet.logView()->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(sheet.logView()->isReadOnly());
    EXPECT_TRUE(sheet.refreshButton()->isEnabled());
    EXPECT_TRUE(sheet.logErrorLabel()->isHidden());
    // The bars take the house look on the dark backdrop, not the desktop's light one.
    EXPECT_EQ(sheet.logView()->verticalScrollBar()->styleSheet(), ODScrollBarStyle::styleSheet());
    EXPECT_EQ(sheet.logView()->horizontalScrollBar()->styleSheet(), ODScrollBarStyle::styleSheet());
}

// A line longer than the sheet is wide, of words or one unbroken token, wraps at the sheet's width: the log never
// scrolls sideways, and the newest line stays in view.
TEST_F(UiJobLogSheet, LongLinesWrapAtTheSheetsWidth)
{
    const struct {
        const char* name;
        QString line;
    } cases[] = {
        {"words", QStringLiteral("epoch 3 step 120 loss 0.4127 ").repeated(40)},
        {"one token", QStringLiteral("/scratch/ana/checkpoints/") + QString(900, u'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        file = QStringLiteral("start\n") + c.line + QStringLiteral("\nlast line\n");
        ODJobLogSheet& sheet = open();
        sheet.resize(640, 480);
        test::settleChains();
        ASSERT_EQ(sheet.shownContent(), ODJobLogContent::log);
        EXPECT_EQ(sheet.logView()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_EQ(sheet.logView()->horizontalScrollBar()->maximum(), 0);
        EXPECT_GT(sheet.logView()->document()->documentLayout()->documentSize().height(), 4)
            << "the long line takes several rows";
        EXPECT_EQ(sheet.logView()->toPlainText(), file.value());
    }
}

TEST_F(UiJobLogSheet, DevNullShowsNoLogWithRefreshDisabled)
{
    lookup = QStringLiteral("JobId=42\n   StdOut=/dev/null\n");
    ODJobLogSheet& sheet = open();
    EXPECT_EQ(sheet.shownContent(), ODJobLogContent::noLog);
    EXPECT_FALSE(sheet.refreshButton()->isEnabled());
    const auto* dim = qobject_cast<QGraphicsOpacityEffect*>(sheet.refreshButton()->graphicsEffect());
    ASSERT_NE(dim, nullptr) << "a disabled Refresh reads as disabled";
    EXPECT_DOUBLE_EQ(dim->opacity(), EnabledDimmer::disabledOpacity);
}

TEST_F(UiJobLogSheet, AFailedLookupOffersRetry)
{
    lookup = std::unexpected(RunnerError::ssh(SSHError::timeout()));
    ODJobLogSheet& sheet = open();
    EXPECT_EQ(sheet.shownContent(), ODJobLogContent::error);
    EXPECT_EQ(sheet.errorLabel()->text(), QStringLiteral("The SSH command timed out."));
    lookup = QStringLiteral("StdOut=/home/ana/a.out\n");
    QTest::mouseClick(sheet.retryButton(), Qt::LeftButton);
    test::settleChains();
    EXPECT_EQ(sheet.shownContent(), ODJobLogContent::log);
}

TEST_F(UiJobLogSheet, EscapeClosesTheSheetAndStopsItsLoop)
{
    ODJobLogSheet& sheet = open();
    EXPECT_TRUE(sheet.log().timer().isActive());
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_FALSE(sheet.log().timer().isActive());
    const qsizetype sent = m_runner->calls().size();
    sheet.log().fetchLog();
    EXPECT_EQ(m_runner->calls().size(), sent);
}

TEST_F(UiJobLogSheet, NoFetchOfTheLoopStartsWhileTheMainWindowIsHiddenAndTheLoopGoesOnWhenItShows)
{
    QWidget main;
    main.resize(800, 600);
    main.show();
    auto* sheet = new ODJobLogSheet(m_preferences, SlurmClient(m_runner),
                                    job("42", "ana", SlurmJobState::running, 1, QStringLiteral("train run")),
                                    ServerConfig{}, &main);
    sheet->show();
    sheet->start();
    test::settleChains();
    const auto tails = [this] { return m_runner->count(QStringLiteral("tail ")); };
    ASSERT_EQ(tails(), 1);
    main.hide();
    EXPECT_TRUE(sheet->log().isPaused());
    sheet->log().timer().setInterval(1);
    sheet->log().timer().start();
    QTest::qWait(40);
    EXPECT_EQ(tails(), 1) << "the period ran out while the window was hidden";
    sheet->log().timer().setInterval(5000);
    main.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return tails() == 2; }));
    EXPECT_FALSE(sheet->log().isPaused());
    EXPECT_TRUE(sheet->log().timer().isActive()) << "the loop goes on";
}

} // namespace
} // namespace kestrov
