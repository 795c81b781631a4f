#include "screens/processes/ODProcessRow.h"

#include "design/tokens/ODColor.h"
#include "screens/processes/ODProcessColumns.h"
#include "screens/processes/ODProcessDataCells.h"
#include "screens/processes/ODProcessKillCell.h"

#include <QHBoxLayout>
#include <QPainter>

namespace kestrov {

namespace {

constexpr QColor hoverFill = rgbF(0.471, 0.549, 0.784, 0.05);
constexpr QColor separator = rgbF(0.549, 0.627, 0.863, 0.06);

} // namespace

ODProcessRow::ODProcessRow(QWidget* parent)
    : QWidget(parent)
    , m_cells(new ODProcessDataCells)
    , m_kill(new ODProcessKillCell)
{
    setObjectName(QStringLiteral("process-row"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(int(ODProcessColumns::spacing));
    row->addWidget(m_cells, 1);
    row->addWidget(m_kill);
    // The actions run from copies: what they start redraws this row with new input, replacing the originals.
    m_cells->setOnOpenDetail([this] {
        if (const std::function<void()> open = m_input.onOpenDetail)
            open();
    });
    m_kill->setOnKill([this] {
        if (const std::function<void()> kill = m_input.requestKill)
            kill();
    });
}

void ODProcessRow::setInput(ODProcessRowInput input)
{
    m_input = std::move(input);
    m_cells->setValue(ODProcessRowFigureRules::figures(m_input.process));
    m_kill->setCell(ODProcessRowFigureRules::killCell(m_input.isTerminating, m_input.lastResult, m_input.eligibility,
                                                      m_input.process.serverName));
}

void ODProcessRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_hovered)
        painter.fillRect(rect(), hoverFill);
    painter.fillRect(QRect(0, height() - 1, width(), 1), separator);
}

void ODProcessRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void ODProcessRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void ODProcessRow::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    update();
}

} // namespace kestrov
