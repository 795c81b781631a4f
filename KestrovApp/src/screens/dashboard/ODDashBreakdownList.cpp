#include "screens/dashboard/ODDashBreakdownList.h"

#include "design/paint/TextLine.h"
#include "design/surfaces/ODDivider.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal rowPadding = 3;
constexpr qreal emptyPadding = 16;
constexpr qreal dotSize = 6;
constexpr qreal itemGap = 8;

QFont labelFont(ODDashBreakdownStyle style)
{
    switch (style) {
    case ODDashBreakdownStyle::terms:
        return ODFont::title(11, QFont::Medium);
    case ODDashBreakdownStyle::runs:
        return ODFont::mono(11, QFont::Normal);
    case ODDashBreakdownStyle::gpus:
        return ODFont::mono(10.5, QFont::Normal);
    case ODDashBreakdownStyle::alerts:
        return ODFont::title(11, QFont::DemiBold);
    }
    return ODFont::title(11, QFont::Medium);
}

QColor labelColor(ODDashBreakdownStyle style)
{
    switch (style) {
    case ODDashBreakdownStyle::terms:
        return ODColor::textMuted;
    case ODDashBreakdownStyle::gpus:
        return ODColor::textData;
    case ODDashBreakdownStyle::runs:
    case ODDashBreakdownStyle::alerts:
        return ODColor::textBright;
    }
    return ODColor::textMuted;
}

QFont detailFont(ODDashBreakdownStyle style)
{
    switch (style) {
    case ODDashBreakdownStyle::terms:
        return ODFont::mono(10.5, QFont::Normal);
    case ODDashBreakdownStyle::runs:
    case ODDashBreakdownStyle::alerts:
        return ODFont::title(10, QFont::Medium);
    case ODDashBreakdownStyle::gpus:
        return ODFont::mono(11, QFont::Normal);
    }
    return ODFont::mono(10.5, QFont::Normal);
}

QFont stateFont()
{
    return TextLine::tracked(ODFont::title(8.5, QFont::DemiBold), 1.19);
}

QFont emptyFont()
{
    return ODFont::title(11.5, QFont::Medium);
}

// The box the figure at the right takes: fixed for runs (their server) and GPU utilisation, else as wide as it is.
qreal detailWidth(ODDashBreakdownStyle style, const KPIBreakdowns::Row& row)
{
    if (style == ODDashBreakdownStyle::runs)
        return 90;
    if (style == ODDashBreakdownStyle::gpus && row.state)
        return 40;
    return QFontMetricsF(detailFont(style)).horizontalAdvance(row.detail);
}

} // namespace

ODDashBreakdownList::ODDashBreakdownList(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    valueChanged();
}

qreal ODDashBreakdownList::rowHeight(ODDashBreakdownStyle style)
{
    const qreal label = QFontMetricsF(labelFont(style)).height();
    const qreal detail = QFontMetricsF(detailFont(style)).height();
    const qreal lines = style == ODDashBreakdownStyle::alerts ? label + 2 + detail : std::max(label, detail);
    return std::ceil(lines + 2 * rowPadding);
}

qreal ODDashBreakdownList::rowGap(ODDashBreakdownStyle style)
{
    return style == ODDashBreakdownStyle::alerts ? 8 : 6;
}

int ODDashBreakdownList::contentHeight() const
{
    const qsizetype rows = m_value.section.rows.size();
    if (rows == 0)
        return int(std::ceil(QFontMetricsF(emptyFont()).height() + 2 * emptyPadding));
    return int(std::ceil(rows * rowHeight(m_value.style) + (rows - 1) * rowGap(m_value.style)));
}

int ODDashBreakdownList::heightForWidth(int) const
{
    return contentHeight();
}

QSize ODDashBreakdownList::sizeHint() const
{
    return {320, contentHeight()};
}

void ODDashBreakdownList::valueChanged()
{
    setFixedHeight(contentHeight());
}

void ODDashBreakdownList::paintComponent(QPainter& painter, const QRectF& box) const
{
    const KPIBreakdowns::Section& section = m_value.section;
    if (section.rows.isEmpty()) {
        TextLine::draw(painter, box, section.emptyText, emptyFont(), ODColor::textDim, Qt::AlignCenter);
        return;
    }
    const qreal height = rowHeight(m_value.style);
    qreal top = box.top();
    for (const KPIBreakdowns::Row& row : section.rows) {
        const QRectF rowBox(box.left(), top, box.width(), height);
        paintRow(painter, rowBox, row);
        painter.fillRect(QRectF(rowBox.left(), rowBox.bottom() - 1, rowBox.width(), 1), ODDivider::color());
        top += height + rowGap(m_value.style);
    }
}

void ODDashBreakdownList::paintRow(QPainter& painter, const QRectF& rowBox, const KPIBreakdowns::Row& row) const
{
    const ODDashBreakdownStyle style = m_value.style;
    QRectF box = rowBox.adjusted(0, rowPadding, 0, -rowPadding);
    const QFont label = labelFont(style);
    const QFont detail = detailFont(style);
    if (row.dot) {
        const qreal dotTop = style == ODDashBreakdownStyle::alerts ? box.top() + 4 : box.center().y() - dotSize / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(*row.dot);
        painter.drawEllipse(QRectF(box.left(), dotTop, dotSize, dotSize));
        box.setLeft(box.left() + dotSize + itemGap);
    }
    if (style == ODDashBreakdownStyle::alerts) {
        const qreal labelHeight = QFontMetricsF(label).height();
        TextLine::draw(painter, QRectF(box.left(), box.top(), box.width(), labelHeight), row.label, label,
                       labelColor(style), Qt::AlignLeft | Qt::AlignTop);
        TextLine::draw(painter, QRectF(box.left(), box.top() + labelHeight + 2, box.width(), box.height()), row.detail,
                       detail, row.color, Qt::AlignLeft | Qt::AlignTop);
        return;
    }
    // Right to left: the figure, the state word, then the label takes what is left.
    const qreal figureWidth = detailWidth(style, row);
    const QRectF figure(box.right() - figureWidth, box.top(), figureWidth, box.height());
    TextLine::draw(painter, figure, row.detail, detail, row.color, Qt::AlignRight | Qt::AlignVCenter);
    qreal right = figure.left() - itemGap;
    if (row.state) {
        const QFont state = stateFont();
        const qreal width = QFontMetricsF(state).horizontalAdvance(*row.state);
        TextLine::draw(painter, QRectF(right - width, box.top(), width, box.height()), *row.state, state,
                       row.stateColor, Qt::AlignRight | Qt::AlignVCenter);
        right -= width + itemGap;
    }
    const QRectF labelBox(box.left(), box.top(), std::max<qreal>(0, right - itemGap - box.left()), box.height());
    const Qt::TextElideMode elide = style == ODDashBreakdownStyle::terms ? Qt::ElideRight : Qt::ElideMiddle;
    TextLine::draw(painter, labelBox, row.label, label, labelColor(style), Qt::AlignLeft | Qt::AlignVCenter, 1, elide);
}

} // namespace kestrov
