#include "shell/ODCopilotSlot.h"

namespace kestrov {

ODCopilotSlot::ODCopilotSlot(QWidget* panel, QWidget* parent)
    : QWidget(parent)
    , m_panel(panel)
{
    setObjectName(QStringLiteral("copilotSlot"));
    m_panel->setParent(this);
    m_panel->hide();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    place(0);
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& width) { place(width.toInt()); });
    connect(&m_slide, &QVariantAnimation::finished, this, [this] { m_panel->setVisible(m_open); });
}

void ODCopilotSlot::setOpen(bool open, const Motion& motion)
{
    if (open == m_open)
        return;
    m_open = open;
    m_slide.stop();
    const int target = open ? panelWidth : 0;
    if (open)
        m_panel->show();
    if (!motion.animates()) {
        place(target);
        m_panel->setVisible(open);
        return;
    }
    m_slide.setStartValue(width());
    m_slide.setEndValue(target);
    m_slide.setDuration(motion.durationMs);
    m_slide.setEasingCurve(motion.curve);
    m_slide.start();
}

// The panel keeps its full width and its leading edge at the slot's: as the slot widens from the window's edge,
// more of the panel comes into view.
void ODCopilotSlot::place(int width)
{
    setFixedWidth(width);
    m_panel->setGeometry(0, 0, panelWidth, height());
}

void ODCopilotSlot::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_panel->setGeometry(0, 0, panelWidth, height());
}

} // namespace kestrov
