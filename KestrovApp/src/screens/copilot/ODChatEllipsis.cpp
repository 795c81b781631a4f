#include "screens/copilot/ODChatEllipsis.h"

#include "design/tokens/ODColor.h"

#include <QPainter>

namespace kestrov {

namespace {

constexpr qreal dot = 4;
constexpr qreal gap = 3;

} // namespace

ODChatEllipsis::ODChatEllipsis(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("copilotEllipsis"));
    m_timer.setInterval(stepMs);
    connect(&m_timer, &QTimer::timeout, this, &ODChatEllipsis::step);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ODChatEllipsis::step()
{
    m_phase = (m_phase + 1) % 3;
    update();
}

QSize ODChatEllipsis::sizeHint() const
{
    return QSize(static_cast<int>(3 * dot + 2 * gap), static_cast<int>(dot));
}

void ODChatEllipsis::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal top = (height() - dot) / 2;
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(ODColor::withOpacity(ODColor::teal, i == m_phase ? 1.0 : 0.28));
        painter.drawEllipse(QRectF(i * (dot + gap), top, dot, dot));
    }
}

void ODChatEllipsis::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_phase = 0;
    m_timer.start();
}

void ODChatEllipsis::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

} // namespace kestrov
