#include "design/layout/ChipFlowLayout.h"
#include "design/layout/FillGridLayout.h"
#include "design/layout/FractionRowLayout.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

QWidget* fixedBox(QWidget* parent, int width, int height)
{
    auto* box = new QWidget(parent);
    box->setFixedSize(width, height);
    return box;
}

// A card that takes the width it is offered and a fixed height.
QWidget* card(QWidget* parent, int height)
{
    auto* box = new QWidget(parent);
    box->setMinimumHeight(height);
    box->setMaximumHeight(height);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return box;
}

TEST(UiFillGridLayout, PlacesCardsAtTheComputedCells)
{
    QWidget host;
    auto* grid = new FillGridLayout(ODFillGridLayout{150, 12, {}}, &host);
    QList<QWidget*> cards;
    for (int height : {40, 60, 30, 30, 50}) {
        cards.append(card(&host, height));
        grid->addWidget(cards.back());
    }
    EXPECT_EQ(grid->heightForWidth(320), 60 + 12 + 30 + 12 + 50);
    host.resize(320, grid->heightForWidth(320));
    host.show();
    grid->activate();

    EXPECT_EQ(cards[0]->geometry(), QRect(0, 0, 154, 40));
    EXPECT_EQ(cards[1]->geometry(), QRect(166, 0, 154, 60));
    EXPECT_EQ(cards[2]->geometry(), QRect(0, 72, 154, 30));
    EXPECT_EQ(cards[4]->geometry(), QRect(0, 114, 154, 50));

    // At 500 the columns are 158.67 wide: edges are rounded so neighbours keep their gap.
    host.resize(500, grid->heightForWidth(500));
    grid->activate();
    EXPECT_EQ(cards[0]->geometry(), QRect(0, 0, 159, 40));
    EXPECT_EQ(cards[1]->geometry(), QRect(171, 0, 158, 60));
    EXPECT_EQ(cards[2]->geometry(), QRect(341, 0, 159, 30));
}

TEST(UiFillGridLayout, HiddenCardsTakeNoCell)
{
    QWidget host;
    auto* grid = new FillGridLayout(ODFillGridLayout{150, 12, {}}, &host);
    QWidget* first = card(&host, 40);
    QWidget* hidden = card(&host, 90);
    QWidget* third = card(&host, 40);
    for (QWidget* w : {first, hidden, third})
        grid->addWidget(w);
    hidden->hide();
    host.resize(320, 100);
    host.show();
    grid->activate();
    EXPECT_EQ(third->geometry(), QRect(166, 0, 154, 40));
    EXPECT_EQ(grid->heightForWidth(320), 40);
}

TEST(UiChipFlowLayout, PlacesFixedChipsAndWraps)
{
    QWidget host;
    auto* flow = new ChipFlowLayout(ODChipFlow{6, 4}, &host);
    QList<QWidget*> chips{fixedBox(&host, 50, 20), fixedBox(&host, 60, 22), fixedBox(&host, 70, 18)};
    for (QWidget* chip : chips)
        flow->addWidget(chip);
    flow->setContentsMargins(5, 5, 5, 5);
    EXPECT_EQ(flow->sizeHint(), QSize(50 + 6 + 60 + 6 + 70 + 10, 22 + 10));
    EXPECT_EQ(flow->heightForWidth(130), 22 + 4 + 18 + 10);
    host.resize(130, flow->heightForWidth(130));
    host.show();
    flow->activate();
    EXPECT_EQ(chips[0]->geometry(), QRect(5, 5, 50, 20));
    EXPECT_EQ(chips[1]->geometry(), QRect(61, 5, 60, 22));
    EXPECT_EQ(chips[2]->geometry(), QRect(5, 31, 70, 18));
}

TEST(UiFractionRowLayout, GivesEachCardItsShareAndTheRowHeight)
{
    QWidget host;
    auto* row = new FractionRowLayout(ODFrRow{{2}, 10}, &host);
    auto* a = new QWidget(&host);
    auto* b = new QWidget(&host);
    QWidget* fixed = fixedBox(&host, 40, 20);
    a->setMinimumHeight(30);
    for (QWidget* w : {a, b, fixed})
        row->addWidget(w);
    host.resize(420, 80);
    host.show();
    row->activate();
    // Cards that fill their offer take the whole row; a fixed box keeps its size at its slot's leading edge.
    EXPECT_EQ(a->geometry(), QRect(0, 0, 200, 80));
    EXPECT_EQ(b->geometry(), QRect(210, 0, 100, 80));
    EXPECT_EQ(fixed->geometry(), QRect(320, 0, 40, 20));
}

TEST(UiFillGridLayout, WorksInsideAResizableScrollArea)
{
    QScrollArea area;
    area.setWidgetResizable(true);
    area.setFrameShape(QFrame::NoFrame);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* gridHost = new QWidget;
    auto* grid = new FillGridLayout(ODFillGridLayout{150, 12, {}}, gridHost);
    for (int i = 0; i < 6; ++i)
        grid->addWidget(card(gridHost, 100));
    column->addWidget(gridHost);
    column->addStretch();
    area.setWidget(content);
    area.resize(500, 150);
    area.show();
    QApplication::processEvents();

    // Three columns of two rows: the content grows to the grid's height for the viewport's width and scrolls.
    EXPECT_EQ(content->width(), 500);
    EXPECT_EQ(gridHost->height(), 212);
    EXPECT_EQ(area.verticalScrollBar()->maximum(), 212 - 150);

    // Narrower: two columns of three rows.
    area.resize(320, 150);
    QApplication::processEvents();
    EXPECT_EQ(gridHost->height(), 3 * 100 + 2 * 12);
}

} // namespace
