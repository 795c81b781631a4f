#include "screens/placeholder/ODWizardPlaceholder.h"

#include "design/components/ODEmptyState.h"
#include "design/components/ODScreenHeading.h"
#include "design/surfaces/ODCard.h"
#include "store/TelemetryStore.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kestrov {

ODWizardPlaceholder::ODWizardPlaceholder(TelemetryStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_state(new ODEmptyState)
{
    setObjectName(QStringLiteral("wizard"));
    auto* card = new ODCard(28);
    auto* body = new QWidget;
    auto* lines = new QVBoxLayout(body);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->addWidget(new ODScreenHeading({QStringLiteral("Connect your first server"),
                                          QStringLiteral("OrivDanth watches your lab's GPU servers over SSH.")}));
    lines->addWidget(m_state);
    card->setContent(body);
    // Centred between stretches rather than by alignment, so the layout asks the card's height at its own width.
    card->setFixedWidth(560);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(card);
    row->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(48, 48, 48, 48);
    column->addStretch(1);
    column->addLayout(row);
    column->addStretch(2);

    connect(&m_store, &TelemetryStore::changed, this, [this](StoreField field) {
        if (field == StoreField::lastError)
            follow();
    });
    follow();
}

void ODWizardPlaceholder::follow()
{
    m_state->setValue({QStringLiteral("No servers yet"),
                       m_store.lastError().value_or(
                           QStringLiteral("Add a server entry to ~/.kestrov/servers.json to see live telemetry."))});
}

} // namespace kestrov
