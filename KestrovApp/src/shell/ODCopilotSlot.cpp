#include "shell/ODCopilotSlot.h"

#include "design/components/ODEmptyState.h"
#include "design/components/ODScreenHeading.h"
#include "design/surfaces/ODCard.h"

#include <QVBoxLayout>

namespace kestrov {

namespace {

// The panel until the copilot's own arrives.
QWidget* placeholderPanel()
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ODScreenHeading({QStringLiteral("Copilot")}));
    column->addWidget(new ODEmptyState(
        {QStringLiteral("Nothing asked yet"), QStringLiteral("Questions about this page will appear here.")}));
    column->addStretch(1);
    auto* card = new ODCard(18, true);
    card->setContent(body);
    return card;
}

} // namespace

ODCopilotSlot::ODCopilotSlot(QWidget* parent)
    : QWidget(parent)
    , m_panel(placeholderPanel())
{
    setObjectName(QStringLiteral("copilotSlot"));
    m_panel->setObjectName(QStringLiteral("copilotPanel"));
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
