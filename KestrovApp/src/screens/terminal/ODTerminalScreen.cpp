#include "screens/terminal/ODTerminalScreen.h"

#include "design/surfaces/ODDivider.h"
#include "screens/terminal/ODTerminalRail.h"
#include "screens/terminal/ODTerminalSurface.h"
#include "screens/terminal/ODTerminalTopStrip.h"
#include "store/TelemetryStore.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kestrov {

ODTerminalScreen::ODTerminalScreen(const ODScreenServices& services, ODTerminalScreenParts parts, QWidget* parent)
    : ODScreen(parent)
    , m_services(services)
    , m_controller(std::make_unique<ODTerminalController>(services.store.passwords(), parts.sshProgram, parts.clock))
    , m_strip(new ODTerminalTopStrip(*m_controller, parts.clock))
    , m_surface(new ODTerminalSurface(*m_controller))
    , m_rail(new ODTerminalRail(*m_controller, parts.clock))
{
    setObjectName(QStringLiteral("terminal-screen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_strip);
    column->addWidget(new ODDivider);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_surface, 1);
    // A hairline between the surface and the rail, as tall as they are.
    auto* seam = new ODDivider;
    seam->setObjectName(QStringLiteral("terminal-rail-seam"));
    seam->setFixedWidth(1);
    seam->setMinimumHeight(0);
    seam->setMaximumHeight(QWIDGETSIZE_MAX);
    seam->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    row->addWidget(seam);
    row->addWidget(m_rail);
    column->addLayout(row, 1);

    connect(&services.store, &TelemetryStore::changed, this, [this](StoreField field) {
        if (field == StoreField::configuredServers)
            render();
    });
    render();
}

ODTerminalScreen::~ODTerminalScreen()
{
    // The surface hands the terminal view back before it goes; the controller then ends the session and deletes
    // the view, once.
    delete m_surface;
    m_surface = nullptr;
    m_controller.reset();
}

void ODTerminalScreen::setStageContext(const ODStageContext& context)
{
    m_context = context;
    render();
}

TerminalRecipeContext ODTerminalScreen::recipeContext(const std::optional<ServerConfig>& activeServer,
                                                      const QString& monitorUsername)
{
    TerminalRecipeContext context;
    context.username = monitorUsername;
    if (activeServer) {
        context.inferenceManagerPath = activeServer->inferenceManagerPath;
        context.inferenceManagerPython = activeServer->inferenceManagerPython;
        context.agentPort = activeServer->agentPort;
    }
    return context;
}

void ODTerminalScreen::render()
{
    const TelemetryStore& store = m_services.store;
    const std::optional<ServerConfig> server = store.activeServer();
    m_strip->setContext(m_context.snapshot, server);
    m_surface->setServer(server);
    m_rail->setRecipeContext(recipeContext(server, store.monitorUsername()));
}

} // namespace kestrov
