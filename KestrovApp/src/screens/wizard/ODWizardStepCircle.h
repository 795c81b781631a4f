#pragma once

#include "design/motion/AnimatedValue.h"
#include "design/paint/ODPaintedWidget.h"
#include "screens/wizard/WizardFigures.h"

namespace kestrov {

// One step's 24-pixel circle: a check mark when the step is done, else its number. A new look fades in over the
// old one along the motion it is given.
class ODWizardStepCircle : public ODPaintedWidget {
    Q_OBJECT

public:
    static constexpr int side = 24;

    explicit ODWizardStepCircle(WizardStep step, QWidget* parent = nullptr);

    WizardStep step() const { return m_step; }
    const WizardFigures::StepCircle& look() const { return m_look; }
    void setState(WizardRailState state, const Motion& motion);

    QSize sizeHint() const override { return {side, side}; }

    static void paintLook(QPainter& painter, const QRectF& box, const WizardFigures::StepCircle& look);

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;

private:
    WizardStep m_step;
    WizardFigures::StepCircle m_look;
    WizardFigures::StepCircle m_previous;
    AnimatedValue m_fade{1};
};

// A plain bar of one colour (the rail's and the strip's connectors), fading to a new colour along a motion.
class ODWizardConnector : public ODPaintedWidget {
    Q_OBJECT

public:
    explicit ODWizardConnector(QSizeF size, QWidget* parent = nullptr);

    const QColor& color() const { return m_color; }
    void setColor(const QColor& color, const Motion& motion);

    QSize sizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;

private:
    QSizeF m_size;
    QColor m_color;
    QColor m_previous;
    AnimatedValue m_fade{1};
};

} // namespace kestrov
