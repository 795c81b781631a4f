#include "screens/wizard/ODWizardStepCircle.h"

#include "design/icons/SymbolIcons.h"
#include "design/motion/MotionClock.h"
#include "design/tokens/ODFont.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kestrov {

ODWizardStepCircle::ODWizardStepCircle(WizardStep step, QWidget* parent)
    : ODPaintedWidget(parent)
    , m_step(step)
    , m_look(WizardFigures::stepCircle(step, WizardRailState::upcoming))
    , m_previous(m_look)
{
    setFixedSize(side, side);
}

void ODWizardStepCircle::setState(WizardRailState state, const Motion& motion)
{
    const WizardFigures::StepCircle look = WizardFigures::stepCircle(m_step, state);
    if (look == m_look)
        return;
    m_previous = m_look;
    m_look = look;
    m_fade.jumpTo(0);
    m_fade.setTarget(1, motion, MotionClock::now());
    follow([this](qint64 now) { return m_fade.isMoving(now); });
}

void ODWizardStepCircle::paintLook(QPainter& painter, const QRectF& box, const WizardFigures::StepCircle& look)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = box.adjusted(0.7, 0.7, -0.7, -0.7);
    painter.setBrush(look.fill);
    painter.setPen(look.ring.alpha() > 0 ? QPen(look.ring, 1.4) : Qt::NoPen);
    painter.drawEllipse(circle);
    if (look.checkmark) {
        const qreal glyph = SymbolIcons::sideForPointSize(10);
        SymbolIcons::paint(painter, u"checkmark",
                           QRectF(box.center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph)), look.numberColor,
                           QFont::Bold);
        return;
    }
    painter.setFont(ODFont::mono(11, QFont::DemiBold));
    painter.setPen(look.numberColor);
    painter.drawText(box, Qt::AlignCenter, look.number);
}

void ODWizardStepCircle::paintComponent(QPainter& painter, const QRectF& box) const
{
    const double fade = std::clamp(m_fade.value(MotionClock::now()), 0.0, 1.0);
    if (fade < 1) {
        painter.setOpacity(1 - fade);
        paintLook(painter, box, m_previous);
    }
    painter.setOpacity(fade);
    paintLook(painter, box, m_look);
}

ODWizardConnector::ODWizardConnector(QSizeF size, QWidget* parent)
    : ODPaintedWidget(parent)
    , m_size(size)
    , m_color(WizardFigures::connector(WizardRailState::upcoming))
    , m_previous(m_color)
{
    setFixedSize(sizeHint());
}

QSize ODWizardConnector::sizeHint() const
{
    return {static_cast<int>(std::ceil(m_size.width())), static_cast<int>(std::ceil(m_size.height()))};
}

void ODWizardConnector::setColor(const QColor& color, const Motion& motion)
{
    if (color == m_color)
        return;
    m_previous = m_color;
    m_color = color;
    m_fade.jumpTo(0);
    m_fade.setTarget(1, motion, MotionClock::now());
    follow([this](qint64 now) { return m_fade.isMoving(now); });
}

void ODWizardConnector::paintComponent(QPainter& painter, const QRectF& box) const
{
    const double fade = std::clamp(m_fade.value(MotionClock::now()), 0.0, 1.0);
    const QRectF bar(box.center() - QPointF(m_size.width() / 2, m_size.height() / 2), m_size);
    if (fade < 1) {
        painter.setOpacity(1 - fade);
        painter.fillRect(bar, m_previous);
    }
    painter.setOpacity(fade);
    painter.fillRect(bar, m_color);
}

} // namespace kestrov
