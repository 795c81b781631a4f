#include "screens/runs/ODRunStatsGrid.h"

#include "design/layout/FillGridLayout.h"
#include "design/paint/TextLine.h"
#include "design/surfaces/ODGlass.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal radius = 13;
constexpr qreal padX = 12;
constexpr qreal padY = 10;
constexpr qreal lineGap = 4;

QFont labelFont()
{
    return TextLine::tracked(ODFont::title(8, QFont::DemiBold), 1.6);
}

QFont valueFont()
{
    return ODFont::mono(14);
}

qreal lineHeight(const QFont& font)
{
    return std::ceil(QFontMetricsF(font).height());
}

int cellHeight()
{
    return int(std::ceil(2 * padY + lineHeight(labelFont()) + lineGap + lineHeight(valueFont())));
}

} // namespace

ODRunStatCellView::ODRunStatCellView(ODRunStatCell cell, QWidget* parent)
    : ODValueView(std::move(cell), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(cellHeight());
}

QSize ODRunStatCellView::sizeHint() const
{
    return {int(ODRunStatsGrid::minimumCellWidth), cellHeight()};
}

QSize ODRunStatCellView::minimumSizeHint() const
{
    return {int(2 * padX), cellHeight()};
}

void ODRunStatCellView::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    ODGlass{radius, false}.paint(painter, ODGlass::insideEdge(box));
    const QRectF inner = box.adjusted(padX, padY, -padX, -padY);
    const QRectF label(inner.left(), inner.top(), inner.width(), lineHeight(labelFont()));
    TextLine::draw(painter, label, m_value.id, labelFont(), ODColor::textDim);
    const QRectF value(inner.left(), label.bottom() + lineGap, inner.width(), lineHeight(valueFont()));
    TextLine::draw(painter, value, m_value.value, valueFont(), m_value.color, Qt::AlignLeft | Qt::AlignVCenter, 0.7);
}

ODRunStatsGrid::ODRunStatsGrid(QWidget* parent)
    : ODRunStatsGrid(minimumCellWidth, parent)
{
}

ODRunStatsGrid::ODRunStatsGrid(qreal minimumWidth, QWidget* parent)
    : QWidget(parent)
    , m_grid(new FillGridLayout(ODFillGridLayout{minimumWidth, spacing, {}}, this))
{
    setObjectName(QStringLiteral("run-stats-grid"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ODRunStatsGrid::setCells(QList<ODRunStatCell> cells)
{
    m_cells = std::move(cells);
    while (m_views.size() > m_cells.size())
        delete m_views.takeLast();
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        if (i < m_views.size()) {
            m_views[i]->setValue(m_cells[i]);
            continue;
        }
        m_views.append(new ODRunStatCellView(m_cells[i], this));
        m_grid->addWidget(m_views.back());
    }
}

} // namespace kestrov
