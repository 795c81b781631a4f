#include "screens/wizard/agent/AgentWizardReviewRow.h"

#include "design/tokens/SystemPalette.h"
#include "screens/wizard/agent/AgentWizardFigures.h"
#include "screens/wizard/agent/AgentWizardText.h"

#include <QHBoxLayout>

namespace kestrov {

using namespace AgentWizardFigures;

namespace {

constexpr int labelColumn = 112;

} // namespace

AgentWizardReviewRow::AgentWizardReviewRow(const QString& label, const QStringList& allLabels, QWidget* parent)
    : QWidget(parent)
    , m_value(AgentWizardText::make({}, textFont(calloutSize), SystemPalette::label, true))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QLabel* name
        = AgentWizardText::make(label, textFont(fieldTitleSize, QFont::DemiBold), SystemPalette::secondaryLabel);
    name->setWordWrap(false);
    int column = labelColumn;
    for (const QString& each : allLabels)
        column = std::max(column, name->fontMetrics().horizontalAdvance(each) + 8);
    name->setFixedWidth(column);
    row->addWidget(name, 0, Qt::AlignBaseline);
    row->addWidget(m_value, 1, Qt::AlignBaseline);
}

void AgentWizardReviewRow::setValue(const QString& value)
{
    m_value->setText(value);
}

QString AgentWizardReviewRow::value() const
{
    return m_value->text();
}

} // namespace kestrov
