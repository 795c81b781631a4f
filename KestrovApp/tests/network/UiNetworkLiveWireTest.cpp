#include "design/motion/MotionClock.h"
#include "screens/network/ODNMLiveWireCard.h"
#include "screens/network/ODNMSlotCard.h"
#include "support/MotionTime.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

QList<ODLogLine> lines(int count, const QString& prefix = "l")
{
    QList<ODLogLine> out;
    for (int i = 0; i < count; ++i)
        out.append({prefix + QString::number(i), "10:00:0" + QString::number(i % 10), "line " + QString::number(i),
                    QColor(Qt::red)});
    return out;
}

// The time line stands still unless a test moves it.
class UiNetworkLiveWire : public ::testing::Test {
protected:
    test::MotionTime time;
};

TEST_F(UiNetworkLiveWire, WithoutLinesShowsTheWatchingNote)
{
    ODNMLiveWireCard card;
    card.resize(320, 120);
    card.show();
    EXPECT_TRUE(card.slot("body.empty"));
    EXPECT_TRUE(card.slot("header.title"));
    EXPECT_EQ(card.livePlan().visibleLines, 0);
}

TEST_F(UiNetworkLiveWire, ShowsTheNewestLinesThatFit)
{
    ODNMLiveWireCard card;
    card.setLines(lines(40));
    card.resize(320, 100 + 43);
    card.show();
    EXPECT_EQ(card.livePlan().visibleLines, 5);
    const std::optional<ODNMSlot> last = card.slot("line4.text");
    ASSERT_TRUE(last);
    EXPECT_EQ(ODNMLiveWireCard::lineSlot(*last, card.lines().size()), (ODNMLiveWireCard::LinePart{4, "text"}));
    EXPECT_EQ(ODNMLiveWireCard::lineSlot({"line4.text", {}}, 4), std::nullopt) << "a line beyond the lines";
    EXPECT_FALSE(card.slot("line5.time"));
}

TEST_F(UiNetworkLiveWire, ALongTextEndsInAnEllipsis)
{
    const QString text = ODNMLiveWireCard::shownText(QString(200, u'x'), 80);
    EXPECT_TRUE(text.endsWith(u'…'));
    EXPECT_LT(text.size(), 200);
    EXPECT_EQ(ODNMLiveWireCard::shownText("short", 200), "short");
}

TEST_F(UiNetworkLiveWire, ANewLineMovesTheOthersDownByOneLine)
{
    ODNMLiveWireCard card;
    card.resize(320, 140);
    card.show();
    card.setLines(lines(3));
    ASSERT_EQ(card.slidesStarted(), 0);
    const qreal first = card.lineTop(0);
    EXPECT_DOUBLE_EQ(card.slide(), 0);

    QList<ODLogLine> more = lines(3);
    more.prepend({"new", "10:00:09", "opened", QColor(Qt::green)});
    card.setLines(more);
    EXPECT_EQ(card.slidesStarted(), 1);
    // At once the old lines stand where they were: the old newest, time.now() line 1, still at the top.
    EXPECT_DOUBLE_EQ(card.lineTop(1), first);
    time.advance(150);
    EXPECT_GT(card.lineTop(1), first);
    EXPECT_LT(card.lineTop(1), first + ODNMLiveWireCard::linePitch);
    time.advance(150);
    EXPECT_DOUBLE_EQ(card.lineTop(1), first + ODNMLiveWireCard::linePitch);
    EXPECT_DOUBLE_EQ(card.lineTop(0), first);

    card.setLines(more);
    EXPECT_EQ(card.slidesStarted(), 1) << "the same lines start nothing";
}

// A card of one slot whose content reaches far beyond it.
class SpillingCard : public ODNMSlotCard {
public:
    SpillingCard() { setAttribute(Qt::WA_TranslucentBackground); }

protected:
    QList<ODNMSlot> plan(QSizeF) const override { return {{"spill", QRectF(50, 40, 30, 20)}}; }
    void drawSlot(QPainter& painter, const ODNMSlot&) const override
    {
        painter.fillRect(QRectF(-500, -500, 2000, 2000), Qt::magenta);
    }
};

TEST_F(UiNetworkLiveWire, ASlotsDrawingStaysInsideItsRectangle)
{
    SpillingCard card;
    card.resize(160, 100);
    card.show();
    const QImage image = card.grab().toImage();
    const QColor magenta(Qt::magenta);
    EXPECT_EQ(image.pixelColor(65, 50), magenta);
    EXPECT_EQ(image.pixelColor(50, 40), magenta);
    EXPECT_EQ(image.pixelColor(79, 59), magenta);
    for (const QPoint outside : {QPoint(49, 50), QPoint(80, 50), QPoint(65, 39), QPoint(65, 60), QPoint(5, 5)})
        EXPECT_NE(image.pixelColor(outside), magenta) << outside.x() << "," << outside.y();
}

} // namespace
} // namespace kestrov
