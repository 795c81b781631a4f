// The log inspector's parts: the severity bar's fill, the digest's equality, the close hook, the window
// bookkeeping by key, the model's announcements and the chip's width.
#include "QtPrinting.h"

#include "design/tokens/SystemPalette.h"
#include "screens/legacy/logreader/LogReaderWindow.h"
#include "screens/legacy/logreader/SeverityBar.h"
#include "screens/legacy/logreader/WindowCloseDelegate.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <ostream>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

struct ShareCase {
    int value;
    int total;
    double share;
};

std::ostream& operator<<(std::ostream& out, const ShareCase& c)
{
    return out << c.value << " of " << c.total;
}

class SeverityFill : public ::testing::TestWithParam<ShareCase> { };

TEST_P(SeverityFill, IsTheShareOfTheTotalCappedAtOne)
{
    EXPECT_DOUBLE_EQ(SeverityBar::fillShare(GetParam().value, GetParam().total), GetParam().share);
}

INSTANTIATE_TEST_SUITE_P(Shares,
                         SeverityFill,
                         ::testing::Values(ShareCase{0, 0, 0.0},
                                           ShareCase{5, 0, 0.0},
                                           ShareCase{3, -2, 0.0},
                                           ShareCase{3, 12, 0.25},
                                           ShareCase{12, 12, 1.0},
                                           ShareCase{40, 12, 1.0},
                                           ShareCase{1, 1, 1.0}));

TEST(SeverityFill, TheDrawnBarFollowsTheShare)
{
    SeverityBar quarter(QStringLiteral("error"), 3, 12, SystemPalette::red);
    quarter.resize(286, 16); // a 200-wide track beside the label and the count
    EXPECT_DOUBLE_EQ(quarter.trackRect().width(), 200);
    EXPECT_DOUBLE_EQ(quarter.fillRect().width(), 50);
    EXPECT_DOUBLE_EQ(quarter.fillRect().left(), quarter.trackRect().left());

    SeverityBar empty(QStringLiteral("warn"), 4, 0, SystemPalette::orange);
    empty.resize(286, 16);
    EXPECT_DOUBLE_EQ(empty.fillRect().width(), 0);
    SeverityBar negative(QStringLiteral("warn"), -4, 12, SystemPalette::orange);
    negative.resize(286, 16);
    EXPECT_DOUBLE_EQ(negative.fillRect().width(), 0);
}

LogInsight digest()
{
    return {12,
            3,
            2,
            1,
            6,
            QStringLiteral("3 errors"),
            QStringLiteral("CUDA out of memory"),
            {QStringLiteral("OOM at step 40"), QStringLiteral("retrying")}};
}

TEST(LogInsightEquality, HoldsOnlyWhenEveryFieldIsEqual)
{
    EXPECT_EQ(digest(), digest());
    LogInsight reordered = digest();
    std::swap(reordered.notables[0], reordered.notables[1]);
    EXPECT_NE(reordered, digest());
    LogInsight otherCause = digest();
    otherCause.cause = QStringLiteral("NCCL timeout");
    EXPECT_NE(otherCause, digest());
    LogInsight otherCount = digest();
    otherCount.starts = 2;
    EXPECT_NE(otherCount, digest());
}

TEST(UiLogReader, TheCloseHookRunsOncePerClose)
{
    int closes = 0;
    QWidget window;
    WindowCloseDelegate delegate([&] { ++closes; });
    window.installEventFilter(&delegate);
    window.show();
    EXPECT_TRUE(window.close());
    EXPECT_EQ(closes, 1);
    window.show();
    window.close();
    EXPECT_EQ(closes, 2);
}

// A window that refuses to close, as one with unsaved work would.
class StubbornWindow : public QWidget {
protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

TEST(UiLogReader, ARefusedCloseIsNoClose)
{
    int closes = 0;
    StubbornWindow window;
    WindowCloseDelegate delegate([&] { ++closes; });
    window.installEventFilter(&delegate);
    window.show();
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(closes, 0);

    LogInspectorWindowController controller;
    QWidget* kept = controller.show(QStringLiteral("k"), [] { return std::make_unique<StubbornWindow>(); });
    kept->close();
    EXPECT_EQ(controller.window(QStringLiteral("k")), kept);
}

TEST(UiLogReader, KeepsOneWindowPerKeyUntilItCloses)
{
    LogInspectorWindowController controller;
    int made = 0;
    const auto make = [&] {
        ++made;
        return std::make_unique<QWidget>();
    };
    QWidget* first = controller.show(QStringLiteral("sondrel/stdout"), make);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isWindow());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(controller.show(QStringLiteral("sondrel/stdout"), make), first);
    EXPECT_EQ(made, 1);
    QWidget* other = controller.show(QStringLiteral("vllm/vllm-log"), make);
    EXPECT_NE(other, first);
    EXPECT_EQ(made, 2);

    QPointer<QWidget> closed = first;
    first->close();
    EXPECT_EQ(controller.window(QStringLiteral("sondrel/stdout")), nullptr);
    EXPECT_EQ(controller.window(QStringLiteral("vllm/vllm-log")), other);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    QWidget* again = controller.show(QStringLiteral("sondrel/stdout"), make);
    EXPECT_EQ(made, 3);
    EXPECT_NE(again, nullptr);
}

TEST(UiLogReader, DestroyingTheControllerTakesItsWindows)
{
    QPointer<QWidget> window;
    {
        LogInspectorWindowController controller;
        window = controller.show(QStringLiteral("k"), [] { return std::make_unique<QWidget>(); });
        ASSERT_FALSE(window.isNull());
    }
    EXPECT_TRUE(window.isNull());
}

TEST(LogInspectorModelFields, AnnounceEachChangeBeforeIt)
{
    LogInspectorModel model;
    QList<bool> seenLoading;
    QObject::connect(&model, &LogInspectorModel::aboutToChange, [&] { seenLoading << model.isLoading(); });
    model.setLoading(true);
    model.setInsight(digest());
    model.setLines(LogLine::parse(u"boot\nerror: failed"));
    EXPECT_EQ(seenLoading, (QList<bool>{false, true, true}));
    EXPECT_TRUE(model.isLoading());
    EXPECT_EQ(model.insight(), digest());
    EXPECT_EQ(model.lines().size(), 2);
}

TEST(UiLogReader, AChipFillsTheWidthWithItsTextsLeading)
{
    QWidget container;
    auto* layout = new QHBoxLayout(&container);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* chip = new InsightChip(QStringLiteral("errors"), 3, SystemPalette::red);
    layout->addWidget(chip);
    container.resize(400, 80);
    container.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(chip->width(), 400);
    auto* label = chip->findChild<QLabel*>(QStringLiteral("chipLabel"));
    auto* value = chip->findChild<QLabel*>(QStringLiteral("chipValue"));
    EXPECT_EQ(label->text(), u"errors");
    EXPECT_EQ(value->text(), u"3");
    EXPECT_EQ(label->x(), 10);
    EXPECT_EQ(value->x(), 10);
    EXPECT_TRUE(label->alignment() & Qt::AlignLeft);
}

} // namespace
