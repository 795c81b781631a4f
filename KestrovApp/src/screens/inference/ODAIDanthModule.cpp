#include "screens/inference/ODAIDanthModule.h"

#include "concurrent/Chain.h"
#include "design/components/ODEmptyState.h"
#include "design/components/ODScreenHeading.h"
#include "design/layout/FillGridLayout.h"
#include "design/layout/FractionRowLayout.h"
#include "design/settings/Preferences.h"
#include "design/surfaces/ODCard.h"
#include "launcher/RealProcessLauncher.h"
#include "registry/ServiceRegistry.h"
#include "screens/inference/InferencePageFigures.h"
#include "screens/inference/ODGatewayLogCard.h"
#include "screens/inference/ODServedModelsCard.h"
#include "screens/inference/ODServiceDetailSheet.h"
#include "screens/inference/ODServiceHealthCard.h"
#include "screens/inference/ServiceLogLines.h"
#include "screens/inference/ServiceProbePasses.h"
#include "store/TelemetryStore.h"

#include <QVBoxLayout>

namespace kestrov {

namespace {

std::shared_ptr<const ProcessLauncher> launcherOf(const InferencePageParts& parts)
{
    return parts.launcher ? parts.launcher : std::make_shared<RealProcessLauncher>();
}

} // namespace

ODAIDanthModule::ODAIDanthModule(const ODScreenServices& services, QWidget* parent)
    : ODScreen(parent)
    , m_services(services)
    , m_launcher(launcherOf(services.inference))
    , m_logReader(m_launcher, services.inference.sshProgram)
{
    setObjectName(QStringLiteral("ai-danth-screen"));
    ServiceProberOptions options;
    options.ssh = services.inference.sshProgram;
    m_passes = new ServiceProbePasses(std::make_shared<const ServiceProber>(probeCacheSeconds, m_launcher, options),
                                      ServiceRegistry::builtins(services.inference.gateway, std::nullopt), this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_heading = new ODScreenHeading;
    m_heading->setObjectName(QStringLiteral("ai-danth-heading"));
    column->addWidget(m_heading);

    m_checking = new ODCard(17);
    m_checking->setObjectName(QStringLiteral("ai-danth-checking"));
    m_checking->setContent(new ODEmptyState(
        {QStringLiteral("Checking services…"), QStringLiteral("Probing the local gateway and Quarn-side agent now.")}));
    column->addWidget(m_checking);
    m_grid = new QWidget;
    m_grid->setObjectName(QStringLiteral("ai-danth-tiles"));
    m_gridLayout = new FillGridLayout(ODFillGridLayout{190, 12, std::nullopt}, m_grid);
    m_tiles = std::make_unique<KeyedRowList<ODServiceHealthCard>>(m_grid, m_gridLayout);
    column->addWidget(m_grid);

    auto* cards = new QWidget;
    auto* row = new FractionRowLayout(ODFrRow{{1.0, 1.4}, 12}, cards);
    m_servedModels = new ODServedModelsCard;
    row->addWidget(m_servedModels);
    m_logCard = new ODGatewayLogCard;
    row->addWidget(m_logCard);
    column->addWidget(cards);
    column->addStretch(1);

    connect(m_passes, &ServiceProbePasses::rowsChanged, this, [this] {
        renderRows();
        renderHeading();
        syncSheet();
    });
    renderRows();
    renderHeading();
    renderServedModels();
    renderLog();
    m_passes->start();
    loadGatewayLog();
}

ODAIDanthModule::~ODAIDanthModule()
{
    ODDetailSheet::discard(m_sheet, this);
}

const QList<ODServiceRow>& ODAIDanthModule::serviceRows() const
{
    return m_passes->rows();
}

const QList<Service>& ODAIDanthModule::builtinServices() const
{
    return m_passes->services();
}

void ODAIDanthModule::setStageContext(const ODStageContext& context)
{
    m_context = context;
    const qint64 key = InferencePageFigures::periodKey(context.snapshot.timestamp);
    // The page's own first pass started when it was built; a new period starts another.
    if (m_periodKey && *m_periodKey != key)
        m_passes->start();
    m_periodKey = key;
    renderHeading();
    renderServedModels();
}

std::optional<ODServiceRow> ODAIDanthModule::selectedServiceRow() const
{
    if (!m_selectedServiceID)
        return std::nullopt;
    const QList<ODServiceRow>& rows = serviceRows();
    const auto found = std::ranges::find(rows, *m_selectedServiceID, &ODServiceRow::id);
    return found == rows.end() ? std::nullopt : std::optional(*found);
}

void ODAIDanthModule::selectService(const std::optional<QString>& id)
{
    if (id == m_selectedServiceID)
        return;
    m_selectedServiceID = id;
    syncSheet();
    emit selectionChanged();
}

void ODAIDanthModule::syncSheet()
{
    const std::optional<ODServiceRow> row = selectedServiceRow();
    if (!row) {
        ODDetailSheet::discard(m_sheet, this);
        return;
    }
    // One sheet per selection: a newer pass updates it in place, so its logs are not read again.
    if (m_sheet && m_sheet->row().id != row->id)
        ODDetailSheet::discard(m_sheet, this);
    if (!m_sheet) {
        m_sheet = new ODServiceDetailSheet(*row, m_logReader, m_services.preferences, this);
        connect(m_sheet, &ODDetailSheet::closed, this, [this] { selectService(std::nullopt); });
        m_sheet->show();
        return;
    }
    m_sheet->setRow(*row);
}

bool ODAIDanthModule::showsCheckingServices() const
{
    return !m_checking->isHidden();
}

void ODAIDanthModule::loadGatewayLog()
{
    const QList<Service>& services = builtinServices();
    const auto gateway = std::ranges::find(services, QStringLiteral("gateway"), &Service::id);
    if (gateway == services.end() || gateway->logFiles.isEmpty()) {
        m_logError = QStringLiteral("No gateway log file configured.");
        renderLog();
        return;
    }
    const Service::LogFile file = gateway->logFiles.first();
    m_logSourceLabel = file.label;
    m_isLoadingLog = true;
    renderLog();
    // The lines are made off the main thread; `this` as the context drops an answer for a page that is gone.
    chain(m_logReader.readText(file))
        .then(QtFuture::Launch::Async,
              [id = file.id](const ServiceLogText& text) -> std::expected<QList<ODLogLine>, ServiceLogError> {
                  if (!text)
                      return std::unexpected(text.error());
                  return ServiceLogLines::pageLines(*text, id);
              })
        .then(this, [this](const std::expected<QList<ODLogLine>, ServiceLogError>& lines) {
            if (lines) {
                m_logLines = *lines;
                m_logError.reset();
            } else {
                m_logError = lines.error().message;
            }
            m_isLoadingLog = false;
            renderLog();
        });
}

void ODAIDanthModule::renderRows()
{
    const QList<ODServiceRow>& rows = serviceRows();
    m_checking->setHidden(!rows.isEmpty());
    m_grid->setHidden(rows.isEmpty());
    // The grid moves when its number of tiles changes; a pass that brings the same services changes them in place.
    const bool countChanged = rows.size() != m_tiles->rows().size();
    QList<QString> keys;
    keys.reserve(rows.size());
    for (const ODServiceRow& row : rows)
        keys.append(row.id);
    m_tiles->show(
        keys,
        [&](ODServiceHealthCard* tile, qsizetype i) {
            tile->setObjectName(QStringLiteral("service-tile-") + rows[i].id);
            tile->setRow(rows[i], [this, id = rows[i].id] { selectService(id); });
        },
        countChanged ? Motion::easeOut(tileFadeSeconds) : Motion::none());
}

void ODAIDanthModule::renderHeading()
{
    const auto state = InferencePageFigures::gatewayState(serviceRows());
    const ODInferenceHeading heading = InferencePageFigures::heading(state, m_context.snapshot.timestamp);
    // The gateway's state eases in; the clock beside it ticks on at once.
    if (m_headingState && *m_headingState != state)
        m_heading->easeTrailing(Motion::easeInOut(headingEaseSeconds));
    m_headingState = state;
    m_heading->setValue({QStringLiteral("AI Danth"), std::nullopt, heading.trailing, heading.color});
}

void ODAIDanthModule::renderServedModels()
{
    const TelemetryStore& store = m_services.store;
    const std::optional<ServerConfig> primary
        = InferencePageFigures::primaryServer(store.activeServer(), store.configuredServers());
    m_servedModels->setManager(primary ? m_context.snapshot.modelManager(primary->name) : std::nullopt);
}

void ODAIDanthModule::renderLog()
{
    m_logCard->setFigures(InferencePageFigures::gatewayLog(m_logLines, m_logSourceLabel, m_logError, m_isLoadingLog));
}

} // namespace kestrov
