#include "shell/popover/MenuGPUOverview.h"

#include "design/format/PlainToolTip.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/SystemPalette.h"
#include "shell/popover/MenuCapacityModel.h"
#include "shell/popover/MenuPaint.h"
#include "shell/popover/MenuText.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal rowPadding = 8;
constexpr qreal rowGap = 6;
constexpr qreal indexWidth = 20;
constexpr qreal utilizationWidth = 28;
constexpr qreal powerWidth = 34;
// The bar of a mini progress indicator.
constexpr qreal barHeight = 4;

qreal headingHeight()
{
    return MenuPaint::lineHeight(MenuText::rowMeta());
}

void paintBar(QPainter& painter, const QRectF& track, const GPUStat& gpu)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousShape::capsule(track), QColor(255, 255, 255, 31));
    const qreal fraction = MenuCapacityModel::barFraction(gpu);
    if (fraction > 0) {
        const QRectF filled(track.left(), track.top(), std::max(track.width() * fraction, track.height()),
                            track.height());
        painter.fillPath(ContinuousShape::capsule(filled), MenuCapacityModel::barTint(gpu));
    }
    painter.restore();
}

void paintRow(QPainter& painter, const QRectF& row, const FleetGPU& entry)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousShape::roundedRect(row, 8), ODColor::withOpacity(SystemPalette::label, 0.045));
    painter.restore();

    const GPUStat& gpu = entry.gpu;
    const QRectF content = row.adjusted(rowPadding, 0, -rowPadding, 0);
    TextLine::draw(painter, QRectF(content.left(), content.top(), indexWidth, content.height()),
                   MenuCapacityModel::indexText(gpu), MenuText::chip(), SystemPalette::secondaryLabel);
    const QRectF power(content.right() - powerWidth, content.top(), powerWidth, content.height());
    const QRectF utilization(power.left() - rowGap - utilizationWidth, content.top(), utilizationWidth,
                             content.height());
    TextLine::draw(painter, power, MenuCapacityModel::powerText(gpu), MenuText::microMono(),
                   SystemPalette::secondaryLabel, Qt::AlignRight | Qt::AlignVCenter);
    TextLine::draw(painter, utilization, MenuCapacityModel::utilizationText(gpu), MenuText::microMono(),
                   SystemPalette::label, Qt::AlignRight | Qt::AlignVCenter);
    const qreal barLeft = content.left() + indexWidth + rowGap;
    const qreal barWidth = std::max<qreal>(utilization.left() - rowGap - barLeft, 0);
    paintBar(painter, QRectF(barLeft, row.center().y() - barHeight / 2, barWidth, barHeight), gpu);
}

} // namespace

MenuGPUOverview::MenuGPUOverview(QWidget* parent)
    : MenuPanelView(QStringLiteral("popoverGPUOverview"), parent)
{
}

QRectF MenuGPUOverview::rowRect(qsizetype index, qreal width)
{
    const qreal column = std::max<qreal>((width - spacing) / 2, 0);
    const qreal top = headingHeight() + spacing + qreal(index / 2) * (rowHeight + spacing);
    return {qreal(index % 2) * (column + spacing), top, column, rowHeight};
}

int MenuGPUOverview::heightForWidth(int) const
{
    const auto rows = qreal((m_value.entries.size() + 1) / 2);
    if (rows == 0)
        return int(std::ceil(headingHeight()));
    return int(std::ceil(headingHeight() + spacing + rows * rowHeight + (rows - 1) * spacing));
}

QSize MenuGPUOverview::minimumSizeHint() const
{
    return {0, heightForWidth(0)};
}

bool MenuGPUOverview::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        for (qsizetype i = 0; i < m_value.entries.size(); ++i) {
            const QRect row = rowRect(i, width()).toAlignedRect();
            if (row.contains(help->pos())) {
                QToolTip::showText(help->globalPos(),
                                   PlainToolTip::from(MenuCapacityModel::rowHelp(m_value.entries[i])), this, row);
                return true;
            }
        }
        QToolTip::hideText();
        return true;
    }
    return MenuPanelView::event(event);
}

void MenuGPUOverview::paintComponent(QPainter& painter, const QRectF& box) const
{
    const QRectF heading(box.left(), box.top(), box.width(), headingHeight());
    TextLine::draw(painter, heading, QStringLiteral("GPU Fleet"), MenuText::rowMeta(), SystemPalette::secondaryLabel);
    TextLine::draw(painter, heading, m_value.deviceCount, MenuText::rowMeta(), SystemPalette::tertiaryLabel,
                   Qt::AlignRight | Qt::AlignVCenter);
    for (qsizetype i = 0; i < m_value.entries.size(); ++i)
        paintRow(painter, rowRect(i, box.width()).translated(box.topLeft()), m_value.entries[i]);
}

} // namespace kestrov
