#include "screens/inference/ODServedModelsCard.h"

#include "design/components/ODEmptyState.h"
#include "design/components/ODEyebrow.h"
#include "design/tokens/ODColor.h"
#include "screens/inference/InferencePageFigures.h"
#include "screens/inference/ODServedModelRows.h"

#include <QVBoxLayout>

namespace kestrov {

ODServedModelsCard::ODServedModelsCard(QWidget* parent)
    : ODSurface(Look::glass, 16, 0, true, parent)
{
    setObjectName(QStringLiteral("served-models-card"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(0);
    auto* eyebrow = new ODEyebrow({QStringLiteral("Served Models · Tier Palette"), std::nullopt, ODColor::teal});
    eyebrow->setContentsMargins(0, 0, 0, 2);
    column->addWidget(eyebrow);
    column->addSpacing(2);
    m_rows = new ODServedModelRows;
    column->addWidget(m_rows);
    m_empty = new ODEmptyState(
        {QStringLiteral("No served models"), QStringLiteral("This server hasn't reported a model registry yet.")});
    m_empty->setObjectName(QStringLiteral("served-models-empty"));
    column->addWidget(m_empty, 1);
    column->addStretch(0);
    setContent(content);
    setManager(std::nullopt);
}

void ODServedModelsCard::setManager(const std::optional<ModelManager>& manager)
{
    if (m_set && manager == m_manager)
        return;
    m_set = true;
    m_manager = manager;
    const ODServedModelsFigures figures = InferencePageFigures::servedModels(manager);
    m_rows->setValue(figures);
    m_rows->setHidden(figures.rows.isEmpty());
    m_empty->setHidden(!figures.rows.isEmpty());
    if (QLayout* layout = content()->layout()) {
        // The rows keep to the top; the empty state takes the card's room and centres in it.
        auto* column = static_cast<QVBoxLayout*>(layout);
        column->setStretch(column->count() - 1, figures.rows.isEmpty() ? 0 : 1);
    }
}

bool ODServedModelsCard::showsEmptyState() const
{
    return !m_empty->isHidden();
}

} // namespace kestrov
