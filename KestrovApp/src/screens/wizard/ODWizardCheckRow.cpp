#include "screens/wizard/ODWizardCheckRow.h"

#include "design/components/ODDanthDot.h"
#include "design/controls/ControlPaint.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrov {

ODWizardCheckRow::ODWizardCheckRow(WizardCheckID check, QWidget* parent)
    : QWidget(parent)
    , m_dot(new ODDot)
    , m_breathingDot(new ODDanthDot(ODColor::amber, 8))
    , m_status(ControlPaint::plainLabel(QString(), ODFont::mono(10.5), ODColor::textDim))
    , m_detail(ControlPaint::plainLabel(QString(), ODFont::title(12, QFont::Medium), ODColor::textTertiary))
{
    setObjectName(QStringLiteral("wizard-check-") + rawValue(check));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(9);
    line->addWidget(m_dot, 0, Qt::AlignVCenter);
    line->addWidget(m_breathingDot, 0, Qt::AlignVCenter);
    line->addWidget(ControlPaint::plainLabel(title(check), ODFont::title(13, QFont::Medium), ODColor::text), 1);
    line->addSpacing(8);
    line->addWidget(m_status, 0, Qt::AlignVCenter);
    column->addLayout(line);
    m_detail->setWordWrap(true);
    m_detail->setContentsMargins(17, 0, 0, 0);
    column->addWidget(m_detail);
    setStatus(WizardCheckStatus::pending());
}

bool ODWizardCheckRow::isBreathing() const
{
    return m_figures.breathing;
}

void ODWizardCheckRow::setStatus(const WizardCheckStatus& status)
{
    const WizardFigures::CheckRow figures = WizardFigures::checkRow(status);
    if (figures == m_figures && !m_status->text().isEmpty())
        return;
    m_figures = figures;
    m_dot->setValue({figures.color, true, 8});
    m_breathingDot->setValue({figures.color, true, 8});
    m_dot->setVisible(!figures.breathing);
    m_breathingDot->setVisible(figures.breathing);
    m_status->setText(figures.label);
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, figures.color);
    m_status->setPalette(palette);
    m_detail->setText(figures.detail);
    m_detail->setVisible(!figures.detail.isEmpty());
}

void ODWizardCheckRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(ODColor::nested);
    painter.setPen(QPen(ODColor::hairline, 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

} // namespace kestrov
