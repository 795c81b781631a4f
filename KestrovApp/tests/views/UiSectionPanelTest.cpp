#include "views/LineLimitedText.h"
#include "views/SectionPanel.h"

#include "design/tokens/OrivTheme.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

QWidget* block(int height)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("content"));
    box->setFixedHeight(height);
    return box;
}

TEST(UiSectionPanel, EqualizedCardFillsTheRowWithItsContentOnTopOthersKeepTheirHeight)
{
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* equalized = new SectionPanel(QStringLiteral("Students"), QStringLiteral("Who uses the lab"), true, block(40));
    auto* fitting = new SectionPanel(QStringLiteral("Forecast"), QStringLiteral("Free GPUs"), false, block(40));
    layout->addWidget(equalized);
    layout->addWidget(fitting);
    row.resize(800, 400);
    row.show();
    QApplication::processEvents();

    const int padding = int(OrivTheme::velmarDanth().geometry.cardInnerPadding);
    EXPECT_EQ(equalized->height(), 400);
    const QWidget* content = equalized->findChild<QWidget*>(QStringLiteral("content"));
    const QRect contentInCard(content->mapTo(equalized, QPoint()), content->size());
    // Under the header (the accent bar is the tallest of it, 32 points) and 14 points of spacing.
    EXPECT_EQ(contentInCard.top(), padding + 32 + 14);
    EXPECT_EQ(contentInCard.left(), padding);
    EXPECT_EQ(contentInCard.width(), equalized->width() - 2 * padding);

    EXPECT_EQ(fitting->height(), padding + 32 + 14 + 40 + padding);
    EXPECT_EQ(equalized->width(), fitting->width());
}

TEST(UiSectionPanel, TitleInCapitalsSubtitleCutAfterTwoLines)
{
    const QString subtitle
        = QStringLiteral("Who has been using the GPUs of the lab this week, how much memory they hold "
                         "and which of their jobs are still running on the servers right now");
    SectionPanel panel(QStringLiteral("students overview"), subtitle, false, block(10));
    panel.resize(320, 200);
    panel.show();
    QApplication::processEvents();

    const auto* title = panel.findChild<LineLimitedText*>(QStringLiteral("sectionPanelTitle"));
    const auto* lines = panel.findChild<LineLimitedText*>(QStringLiteral("sectionPanelSubtitle"));
    ASSERT_TRUE(title && lines);
    EXPECT_EQ(title->text(), QStringLiteral("STUDENTS OVERVIEW"));

    const QStringList shown = lines->lines(lines->width());
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].endsWith(u'…')) << shown[1].toStdString();
    EXPECT_TRUE(subtitle.startsWith(shown[0]));
    EXPECT_EQ(lines->height(), lines->heightForWidth(lines->width()));
    EXPECT_EQ(lines->heightForWidth(lines->width()), 2 * QFontMetrics(lines->font()).lineSpacing());

    // A short subtitle keeps its one line whole.
    LineLimitedText shortText(OrivTheme::velmarDanth().typography.sectionSubtitle, Qt::white, 2);
    shortText.setText(QStringLiteral("Free GPUs"));
    EXPECT_EQ(shortText.lines(300), QStringList{QStringLiteral("Free GPUs")});
}

TEST(LineLimitedTextSpacing, ExtraSpacingGoesBetweenLinesOnly)
{
    const QFont font = OrivTheme::velmarDanth().typography.sectionSubtitle;
    const qreal line = QFontMetricsF(font).lineSpacing();
    for (const auto& [count, extra] : {std::pair{0, 3.0}, {1, 3.0}, {2, 3.0}, {4, 2.0}, {4, 0.0}})
        EXPECT_DOUBLE_EQ(LineLimitedText::linesHeight(count, font, extra),
                         count * line + std::max(count - 1, 0) * extra)
            << count << " lines, " << extra;

    LineLimitedText text(font, Qt::white, 10);
    text.setText(QStringLiteral("a sentence long enough to wrap over several lines of a narrow box, many times"));
    text.setExtraLineSpacing(3);
    const qsizetype lines = text.lines(120).size();
    ASSERT_GE(lines, 3);
    EXPECT_EQ(text.heightForWidth(120), int(std::ceil(lines * line + (lines - 1) * 3)));
}

} // namespace
