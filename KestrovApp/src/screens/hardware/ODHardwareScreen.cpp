#include "screens/hardware/ODHardwareScreen.h"

#include "design/components/ODEmptyState.h"
#include "design/components/ODScreenHeading.h"
#include "design/motion/Motion.h"
#include "design/settings/Preferences.h"
#include "design/surfaces/ODCard.h"
#include "design/tokens/ODColor.h"
#include "screens/hardware/ODGPUDetailSheet.h"
#include "screens/hardware/ODHardwareSensorsRow.h"
#include "screens/hardware/ODHardwareServerSection.h"
#include "stage/RedesignSections.h"
#include "store/TelemetryStore.h"

#include <QVBoxLayout>

namespace kestrov {

namespace {

QList<QUuid> serverIDs(const QList<ServerSummary>& servers)
{
    QList<QUuid> ids;
    for (const ServerSummary& server : servers)
        ids.append(server.id);
    return ids;
}

ODEmptyState::Value emptyState()
{
    // The hint names the Servers screen only where the window offers it, as the dashboard's does.
    const bool serversOffered = RedesignSections::visible().contains(AppSection::servers);
    return {QStringLiteral("No hardware telemetry"),
            serversOffered ? QStringLiteral("Add a machine on the Servers screen to start collecting GPU and sensor "
                                            "data.")
                           : QStringLiteral("No configured server has reported yet. GPU and sensor data appear here "
                                            "after the first collection.")};
}

} // namespace

ODHardwareScreen::ODHardwareScreen(const ODScreenServices& services, QWidget* parent)
    : ODScreen(parent)
    , m_services(services)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_heading = new ODScreenHeading;
    column->addWidget(m_heading);
    updateHeading();

    m_empty = new ODCard(17, false);
    m_empty->setContent(new ODEmptyState(emptyState()));
    column->addWidget(m_empty);

    m_content = new QWidget;
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(16);
    auto* sections = new QWidget;
    m_sectionColumn = new QVBoxLayout(sections);
    m_sectionColumn->setContentsMargins(0, 0, 0, 0);
    m_sectionColumn->setSpacing(16);
    content->addWidget(sections);
    m_sensors = new ODHardwareSensorsRow;
    content->addWidget(m_sensors);
    m_content->hide();
    column->addWidget(m_content);
    column->addStretch(1);
}

ODHardwareScreen::~ODHardwareScreen()
{
    leaveViewers();
}

void ODHardwareScreen::setStageContext(const ODStageContext& context)
{
    m_context = context;
    updateHeading();
    const bool empty = context.snapshot.servers.isEmpty();
    m_empty->setHidden(!empty);
    m_content->setHidden(empty);
    if (!empty) {
        syncSections();
        m_sensors->setSensors(context.snapshot.sensors, m_clock());
    }
    // A GPU that left the snapshot takes its sheet and the choice with it.
    if (m_gpuDetailKey && !selectedGPU())
        clearGPUDetail();
    else
        syncSheet();
}

void ODHardwareScreen::syncSections()
{
    const QList<ServerSummary>& servers = m_context.snapshot.servers;
    QList<QUuid> shown;
    for (const ODHardwareServerSection* section : m_sections)
        shown.append(section->server().id);
    // Sections follow their servers by identifier: the same servers keep their cards and animations.
    if (shown != serverIDs(servers)) {
        qDeleteAll(m_sections);
        m_sections.clear();
        for (const ServerSummary& server : servers) {
            auto* section = new ODHardwareServerSection;
            const QUuid id = server.id;
            connect(section, &ODHardwareServerSection::openGPU, this, [this, id](qint64 index) { openGPU(id, index); });
            m_sectionColumn->addWidget(section);
            m_sections.append(section);
        }
    }
    const Motion cards
        = m_services.preferences.reduceMotion() ? Motion::none() : Motion::easeOut(cardTransitionSeconds);
    for (qsizetype i = 0; i < servers.size(); ++i) {
        m_sections[i]->setMotion(cards);
        m_sections[i]->setServer(servers[i]);
    }
}

bool ODHardwareScreen::showsEmptyState() const
{
    return !m_empty->isHidden();
}

std::optional<ODHardwareSelectedGPU> ODHardwareScreen::selectedGPU() const
{
    return HardwareFigures::selectedGPU(m_context.snapshot, m_gpuDetailKey);
}

void ODHardwareScreen::openGPU(const QUuid& serverID, qint64 index)
{
    m_gpuDetailKey = ODHardwareGPUKey{serverID, index};
    syncSheet();
    emit gpuDetailKeyChanged();
}

void ODHardwareScreen::clearGPUDetail()
{
    if (!m_gpuDetailKey)
        return;
    m_gpuDetailKey.reset();
    ODDetailSheet::discard(m_sheet, this);
    emit gpuDetailKeyChanged();
}

void ODHardwareScreen::syncSheet()
{
    const std::optional<ODHardwareSelectedGPU> selected = selectedGPU();
    if (!selected) {
        ODDetailSheet::discard(m_sheet, this);
        return;
    }
    if (!m_sheet) {
        m_sheet = new ODGPUDetailSheet(m_services.preferences, this);
        connect(m_sheet, &ODDetailSheet::closed, this, &ODHardwareScreen::clearGPUDetail);
    }
    m_sheet->setInput(
        {selected->server, selected->gpu, m_context.snapshot.processes, m_context.history, m_context.snapshot.servers});
    if (!m_sheet->isVisible())
        m_sheet->show();
}

void ODHardwareScreen::updateHeading()
{
    m_heading->setValue({QStringLiteral("Hardware"), std::nullopt,
                         HardwareFigures::headingTrailing(m_services.store.liveHardwareViewers()), ODColor::green});
}

// Spontaneous show and hide events come with restoring and minimising the window; all of them pass here, and the
// flag keeps every entry matched by exactly one exit.
void ODHardwareScreen::showEvent(QShowEvent* event)
{
    ODScreen::showEvent(event);
    if (!m_counted) {
        m_counted = true;
        m_services.store.hardwareViewerShown();
    }
    updateHeading();
}

void ODHardwareScreen::hideEvent(QHideEvent* event)
{
    ODScreen::hideEvent(event);
    leaveViewers();
    updateHeading();
}

void ODHardwareScreen::leaveViewers()
{
    if (!m_counted)
        return;
    m_counted = false;
    m_services.store.hardwareViewerHidden();
}

} // namespace kestrov
