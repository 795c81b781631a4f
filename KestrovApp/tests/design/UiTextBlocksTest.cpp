#include "design/components/ODConfigGrid.h"
#include "design/components/ODEmptyState.h"
#include "design/components/ODEyebrow.h"
#include "design/components/ODLogTail.h"
#include "design/components/ODScreenHeading.h"
#include "design/motion/MotionClock.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QWheelEvent>

#include "support/MotionTime.h"
#include "support/RenderedWidget.h"

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

QImage rendered(QWidget& widget, QSize size)
{
    widget.resize(size);
    return test::rendered(widget);
}

// Whether any pixel of columns [left, right) holds ink close to `color` (text is antialiased: its core pixels
// match within a few steps).
bool hasInk(const QImage& image, int left, int right, const QColor& color)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 160 && std::abs(pixel.red() - color.red()) < 8
                && std::abs(pixel.green() - color.green()) < 8 && std::abs(pixel.blue() - color.blue()) < 8)
                return true;
        }
    }
    return false;
}

TEST(UiHeadings, HeightsFollowTheirLines)
{
    const qreal title = QFontMetricsF(ODFont::title(22, QFont::Bold)).height();
    const qreal subtitle = QFontMetricsF(ODFont::title(12, QFont::Medium)).height();
    EXPECT_EQ(ODScreenHeading({.title = QStringLiteral("Jobs")}).sizeHint().height(), std::ceil(title + 18));
    EXPECT_EQ(
        ODScreenHeading({.title = QStringLiteral("Jobs"), .subtitle = QStringLiteral("Queue")}).sizeHint().height(),
        std::ceil(title + 2 + subtitle + 18));
}

TEST(UiHeadings, ShortOfSpaceTheTitleIsCutAndTheTrailingTextStaysWhole)
{
    const QString trailing = QStringLiteral("4 / 12 online");
    ODScreenHeading heading({QString(40, QLatin1Char('W')), {}, trailing, ODColor::amber});
    const int trailingWidth = int(std::ceil(QFontMetricsF(ODFont::mono(11)).horizontalAdvance(trailing)));
    EXPECT_LE(heading.minimumSizeHint().width(), trailingWidth + 13);
    const QImage image = rendered(heading, QSize(300, heading.sizeHint().height()));
    // The trailing text's first and last characters are drawn in its colour, at the right edge ...
    EXPECT_TRUE(hasInk(image, 300 - trailingWidth, 300 - trailingWidth + 8, ODColor::amber));
    EXPECT_TRUE(hasInk(image, 292, 300, ODColor::amber));
    // ... and the title stops at least 12 pixels before it.
    EXPECT_TRUE(hasInk(image, 0, 20, ODColor::text));
    EXPECT_FALSE(hasInk(image, 300 - trailingWidth - 12, 300, ODColor::text));
}

TEST(UiHeadings, EyebrowUpperCasesItsTextButNotItsTrailing)
{
    ODEyebrow eyebrow({QStringLiteral("gpu memory"), QStringLiteral("38 GB"), ODColor::violetSoft});
    const QFont caption = ODEyebrow::captionFont();
    const qreal upper = QFontMetricsF(caption).horizontalAdvance(QStringLiteral("GPU MEMORY"));
    const qreal trailing = QFontMetricsF(ODFont::mono(10)).horizontalAdvance(QStringLiteral("38 GB"));
    EXPECT_EQ(eyebrow.sizeHint().width(), int(std::ceil(upper + 8 + trailing)));
    const QImage image = rendered(eyebrow, QSize(400, eyebrow.sizeHint().height()));
    EXPECT_TRUE(hasInk(image, 400 - int(trailing), 400, ODColor::violetSoft));
    EXPECT_FALSE(hasInk(image, 0, 400 - int(trailing), ODColor::violetSoft));
}

TEST(UiEmptyState, WrapsCentredAndGrowsWithItsLines)
{
    ODEmptyState empty({QStringLiteral("Nothing here"),
                        QStringLiteral("A hint long enough to wrap onto several lines when the card is narrow")});
    EXPECT_TRUE(empty.hasHeightForWidth());
    const int wide = empty.heightForWidth(900);
    const int narrow = empty.heightForWidth(120);
    const qreal line = QFontMetricsF(ODFont::title(11.5, QFont::Medium)).height();
    EXPECT_NEAR(wide, 14 + 38 + 9 + line + 9 + line + 14, 1);
    EXPECT_GT(narrow, wide + line);

    // The ring sits in the middle of the width.
    const QImage image = rendered(empty, QSize(300, wide));
    EXPECT_GT(image.pixelColor(150, 14).alpha(), 0);
    EXPECT_EQ(image.pixelColor(100, 14).alpha(), 0);
}

TEST(UiConfigGrid, FiveRowsInTwoColumnsLeaveASeamColouredHole)
{
    const QList<ODConfigRow> rows{{QStringLiteral("a"), QStringLiteral("1")},
                                  {QStringLiteral("b"), QStringLiteral("2")},
                                  {QStringLiteral("c"), QStringLiteral("3")},
                                  {QStringLiteral("d"), QStringLiteral("4")},
                                  {QStringLiteral("e"), QStringLiteral("5")}};
    ODConfigGrid grid({rows, 2});
    EXPECT_EQ(grid.rowCount(), 3);
    const QRectF first = grid.cellRect(0, 401);
    const QRectF fifth = grid.cellRect(4, 401);
    EXPECT_EQ(first.width(), 200);
    EXPECT_EQ(grid.cellRect(1, 401).left(), 201);
    EXPECT_EQ(grid.heightForWidth(401), std::ceil(3 * first.height() + 2));

    const QImage image = rendered(grid, QSize(401, grid.heightForWidth(401)));
    const QPoint inCell(int(fifth.center().x()) + 50, int(fifth.center().y()));
    const QPoint inHole(int(fifth.right()) + 100, int(fifth.center().y()));
    EXPECT_NEAR(image.pixelColor(inHole).alphaF(), ODColor::nestedSeam.alphaF(), 0.01);
    EXPECT_GT(image.pixelColor(inCell).alphaF(), 0.72);
    // The seam between two cells of a row shows too.
    EXPECT_NEAR(image.pixelColor(200, int(first.center().y())).alphaF(), ODColor::nestedSeam.alphaF(), 0.01);

    EXPECT_EQ(ODConfigGrid({{}, 3}).heightForWidth(300), 0);
    EXPECT_EQ(ODConfigGrid({rows, 0}).columnCount(), 1);
}

// Every grid of one size and one set of keys shares its drawn frame: new keys, a new size or new values must
// never show the frame or values of before.
TEST(UiConfigGrid, NewKeysSizesAndValuesNeverShowTheKeptPicture)
{
    const QList<ODConfigRow> before{{QStringLiteral("Agent Version"), QStringLiteral("0.9.1")},
                                    {QStringLiteral("Mode"), QStringLiteral("agent api")}};
    QList<ODConfigRow> after = before;
    after[0].key = QStringLiteral("Poll Interval");
    ODConfigGrid grid({before, 2});
    const QSize size(300, grid.heightForWidth(300));
    rendered(grid, size);
    grid.setValue({after, 2});
    ODConfigGrid fresh({after, 2});
    EXPECT_EQ(rendered(grid, size), rendered(fresh, size)) << "new keys";

    after[0].value = QStringLiteral("2.0s");
    grid.setValue({after, 2});
    fresh.setValue({after, 2});
    EXPECT_EQ(rendered(grid, size), rendered(fresh, size)) << "a new value";
    const QSize wider(360, size.height());
    EXPECT_EQ(rendered(grid, wider), rendered(fresh, wider)) << "a new size";
}

TEST(UiConfigGrid, AskForRoomOnlyWhenAWiderTextComes)
{
    const QList<ODConfigRow> rows{{QStringLiteral("Version"), QStringLiteral("0.9.1")}};
    ODConfigGrid grid({rows, 1});
    const QSize hint = grid.sizeHint();
    grid.setValue({{{QStringLiteral("Version"), QStringLiteral("0.9.2")}}, 1});
    EXPECT_EQ(grid.sizeHint(), hint);
    const QString longer = QStringLiteral("/scratch/nerith/projects/llama-finetune/logs/train.log");
    grid.setValue({{{QStringLiteral("Version"), longer}}, 1});
    EXPECT_GT(grid.sizeHint().width(), hint.width() + 100);
    grid.setValue({{{QStringLiteral("Version"), QStringLiteral("0.9.3")}}, 1});
    EXPECT_EQ(grid.sizeHint(), hint) << "the widest text gone";
    grid.setValue({{{QStringLiteral("Version"), longer}}, 1});
    grid.setValue({{{QStringLiteral("Version"), longer}, {QStringLiteral("Mode"), QStringLiteral("agent")}}, 1});
    EXPECT_GT(grid.sizeHint().height(), hint.height());
}

TEST(UiLogTail, KeepsItsHeightAndCutsWhatDoesNotFit)
{
    ODLogTail empty({{}, 60});
    EXPECT_EQ(empty.sizeHint().height(), 60);
    const QImage blank = rendered(empty, QSize(300, 60));
    EXPECT_FALSE(hasInk(blank, 0, 300, ODColor::textFaint));

    QList<ODLogLine> lines;
    for (int i = 0; i < 10; ++i)
        lines.append({QString::number(i), QStringLiteral("12:00:0%1").arg(i), QStringLiteral("line"), ODColor::red});
    ODLogTail tail({lines, 40});
    EXPECT_EQ(tail.maximumHeight(), 40);
    const QImage image = rendered(tail, QSize(300, 40));
    // The first line starts at the top with its time stamp, its message after it.
    const int timeWidth = int(QFontMetricsF(ODFont::mono(10)).horizontalAdvance(QStringLiteral("12:00:00")));
    EXPECT_TRUE(hasInk(image, 0, timeWidth, ODColor::textFaint));
    EXPECT_TRUE(hasInk(image, timeWidth + 6, timeWidth + 40, ODColor::red));
    EXPECT_FALSE(hasInk(image, timeWidth + 40, 300, ODColor::red));

    tail.setValue({lines, 20});
    EXPECT_EQ(tail.maximumHeight(), 20);
}

TEST(UiLogTail, TheScrollingFormBringsTheCutLinesIntoTheBoxAndTheWheelStopsAtItsEnds)
{
    QList<ODLogLine> lines;
    for (int i = 0; i < 20; ++i)
        lines.append({QString::number(i), QStringLiteral("12:00"), QStringLiteral("line %1").arg(i), ODColor::red});
    ODLogTail fixed({lines, 60});
    fixed.resize(300, 60);
    fixed.scrollTo(100);
    EXPECT_EQ(fixed.scrollOffset(), 0) << "a plain tail does not scroll";

    ODLogTail tail({lines, 60, true});
    tail.resize(300, 60);
    const qreal most = tail.contentHeight() - 60;
    ASSERT_GT(most, 100);
    QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&tail, &down);
    EXPECT_TRUE(down.isAccepted());
    EXPECT_GT(tail.scrollOffset(), 0);
    tail.scrollTo(1e9);
    EXPECT_EQ(tail.scrollOffset(), most);
    // At the bottom the wheel goes on to what scrolls around the box.
    QWheelEvent further(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&tail, &further);
    EXPECT_FALSE(further.isAccepted());
    // Fewer lines keep the offset within the new end.
    tail.setValue({lines.mid(0, 2), 60, true});
    EXPECT_EQ(tail.scrollOffset(), 0);
}

TEST(UiLogTail, GivenAMotionANewLineComesInAtTheTopAndEqualLinesStayApart)
{
    test::MotionTime time;
    const auto line = [](const char* id) {
        return ODLogLine{QString::fromLatin1(id), QString(), QStringLiteral("text"), ODColor::red};
    };
    ODLogTail tail({{line("a"), line("b")}, 150});
    tail.resize(300, 150);
    tail.setMotion(Motion::easeOut(0.25));
    tail.setValue({{line("n"), line("a"), line("b"), line("b")}, 150});
    const QList<KeyedTransition::Item> rows = tail.rows(time.now());
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].key, QStringLiteral("n"));
    EXPECT_DOUBLE_EQ(rows[0].presence, 0);
    EXPECT_DOUBLE_EQ(rows[1].presence, 1) << "a line that stays is not inserted again";
    EXPECT_DOUBLE_EQ(rows[1].place, 0) << "it moves down from where it stood";
    EXPECT_EQ(rows[3].key, QStringLiteral("b#2"));
    const QList<KeyedTransition::Item> settled = tail.rows(time.now() + 250);
    EXPECT_DOUBLE_EQ(settled[0].presence, 1);
    EXPECT_GT(settled[1].place, 0);
    EXPECT_GT(settled[3].place, settled[2].place);

    // Without a motion the lines stand in their rows at once.
    tail.setMotion(Motion::none());
    tail.setValue({{line("a")}, 150});
    EXPECT_EQ(tail.rows(time.now() + 250).size(), 1);
}

} // namespace
