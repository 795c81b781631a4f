#include "screens/wizard/agent/AgentWizardPanel.h"

#include "design/tokens/ODColor.h"
#include "design/tokens/SystemPalette.h"
#include "screens/wizard/agent/AgentWizardFigures.h"
#include "screens/wizard/agent/AgentWizardText.h"

#include <QVBoxLayout>

namespace kestrov {

using namespace AgentWizardFigures;

AgentWizardPanel::AgentWizardPanel(const QString& title, const QString& subtitle, QWidget* parent)
    : ODTintedBox(
        ODColor::withOpacity(SystemPalette::label, 0.04), ODColor::withOpacity(SystemPalette::label, 0.08), 10, parent)
    , m_content(new QVBoxLayout)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 18);
    column->setSpacing(4);
    column->addWidget(AgentWizardText::make(title, textFont(panelTitleSize, QFont::DemiBold), SystemPalette::label));
    column->addWidget(AgentWizardText::make(subtitle, textFont(calloutSize), SystemPalette::secondaryLabel));
    column->addSpacing(10);
    m_content->setSpacing(12);
    column->addLayout(m_content);
}

} // namespace kestrov
