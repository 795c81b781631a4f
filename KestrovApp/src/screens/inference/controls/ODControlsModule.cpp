#include "screens/inference/controls/ODControlsModule.h"

#include "design/components/ODEmptyState.h"
#include "design/components/ODScreenHeading.h"
#include "design/layout/FractionRowLayout.h"
#include "design/surfaces/ODCard.h"
#include "design/tokens/ODColor.h"
#include "screens/inference/InferencePageFigures.h"
#include "screens/inference/controls/ODThresholdsCard.h"
#include "screens/inference/controls/ODVLLMCard.h"
#include "stage/ServerSetupHints.h"
#include "store/TelemetryStore.h"

#include <QVBoxLayout>

namespace kestrov {

ODControlsModule::ODControlsModule(const ODScreenServices& services, QWidget* parent)
    : ODScreen(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("controls-screen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_heading = new ODScreenHeading({QStringLiteral("Controls"), std::nullopt, std::nullopt, ODColor::tealSoft});
    m_heading->setObjectName(QStringLiteral("controls-heading"));
    column->addWidget(m_heading);
    m_empty = new ODCard(17);
    m_empty->setObjectName(QStringLiteral("controls-no-server"));
    m_empty->setContent(new ODEmptyState({QStringLiteral("No inference-capable servers"),
                                          QStringLiteral("Set \"inferenceManagerPath\" for a server in ")
                                              + ServerSetupHints::listFile() + QStringLiteral(" to enable this.")}));
    column->addWidget(m_empty);
    m_cards = new QWidget;
    m_cards->setObjectName(QStringLiteral("controls-cards"));
    new FractionRowLayout(ODFrRow{{1.2, 1.0}, 12}, m_cards);
    column->addWidget(m_cards);
    column->addStretch(1);

    connect(&m_services.store, &TelemetryStore::changed, this, [this](StoreField field) {
        if (field == StoreField::configuredServers)
            render();
    });
    render();
}

std::optional<ServerConfig> ODControlsModule::primaryServer() const
{
    const TelemetryStore& store = m_services.store;
    return InferencePageFigures::primaryServer(store.activeServer(), store.configuredServers());
}

void ODControlsModule::setStageContext(const ODStageContext& context)
{
    m_context = context;
    render();
}

bool ODControlsModule::showsNoServer() const
{
    return !m_empty->isHidden();
}

void ODControlsModule::render()
{
    const std::optional<ServerConfig> primary = primaryServer();
    m_empty->setHidden(primary.has_value());
    m_cards->setHidden(!primary.has_value());
    // Another server takes a card of its own, with fresh view state; the thresholds card shows only beside it.
    if (m_card && (!primary || primary->id != m_card->server().id)) {
        delete m_card;
        m_card = nullptr;
    }
    if (!primary || !m_card) {
        delete m_thresholds;
        m_thresholds = nullptr;
    }
    if (!primary)
        return;
    if (!m_card) {
        QLayout* row = m_cards->layout();
        m_card = new ODVLLMCard(m_services.store, m_services.preferences, *primary);
        row->addWidget(m_card);
        m_thresholds = new ODThresholdsCard(m_services.preferences);
        row->addWidget(m_thresholds);
    }
    m_card->setServer(*primary);
    m_card->setStageContext(m_context);
}

} // namespace kestrov
