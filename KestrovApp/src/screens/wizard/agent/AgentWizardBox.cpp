#include "screens/wizard/agent/AgentWizardBox.h"

#include <QPainter>

namespace kestrov {

namespace {

constexpr qreal cornerRadius = 10;

} // namespace

AgentWizardBox::AgentWizardBox(QColor fill, QColor outline, QWidget* parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_outline(outline)
{
}

void AgentWizardBox::setColors(const QColor& fill, const QColor& outline)
{
    if (fill == m_fill && outline == m_outline)
        return;
    m_fill = fill;
    m_outline = outline;
    update();
}

void AgentWizardBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_outline, 1));
    painter.setBrush(m_fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
}

} // namespace kestrov
