#include "screens/inference/ODServiceDetailSheet.h"

#include "concurrent/Chain.h"
#include "design/settings/Preferences.h"
#include "screens/inference/ODServiceComponentsCard.h"
#include "screens/inference/ODServiceEndpointCard.h"
#include "screens/inference/ODServiceLogHealthCard.h"
#include "screens/inference/ODServiceLogPaneCard.h"
#include "screens/inference/ODServiceStatusCard.h"
#include "screens/inference/ServiceSheetLogs.h"

#include <QVBoxLayout>

namespace kestrov {

ODServiceDetailSheet::ODServiceDetailSheet(const ODServiceRow& row,
                                           ServiceLogReader reader,
                                           const Preferences& preferences,
                                           QWidget* parent)
    : ODDetailSheet(preferences, parent)
    , m_reader(std::move(reader))
{
    setObjectName(QStringLiteral("service-sheet"));
    setSheetSize(minimumServiceSheetSize, idealServiceSheetSize);
    m_status = new ODServiceStatusCard;
    m_endpoint = new ODServiceEndpointCard;
    m_health = new ODServiceLogHealthCard;
    m_pane = new ODServiceLogPaneCard;
    m_components = new ODServiceComponentsCard;
    const Motion motion = preferences.reduceMotion() ? Motion::none() : Motion::easeOut(linesMotionSeconds);
    m_health->setMotion(motion);
    m_pane->setMotion(motion);
    for (QWidget* card :
         {static_cast<QWidget*>(m_status), static_cast<QWidget*>(m_endpoint), static_cast<QWidget*>(m_health),
          static_cast<QWidget*>(m_pane), static_cast<QWidget*>(m_components)})
        body()->addWidget(card);
    body()->addStretch(1);
    setRow(row);
    m_pane->setLogs({}, std::nullopt, row.service.logFiles.size());
}

void ODServiceDetailSheet::setRow(const ODServiceRow& row)
{
    m_row = row;
    const Service& service = row.service;
    setHeading(service.displayName, ServiceSheetFigures::subtitle(service));
    m_status->setRow(row);
    m_endpoint->setService(service);
    m_components->setService(service);
}

void ODServiceDetailSheet::showEvent(QShowEvent* event)
{
    ODDetailSheet::showEvent(event);
    // Once per sheet: showing it again after it was hidden reads nothing more.
    if (!m_loadStarted)
        loadLogs();
}

void ODServiceDetailSheet::done(int result)
{
    m_closed = true;
    ODDetailSheet::done(result);
}

void ODServiceDetailSheet::loadLogs()
{
    m_loadStarted = true;
    // `this` as the context drops the answer for a sheet that is gone; a closed one ignores it.
    chain(ServiceSheetLogs::load(m_reader, m_row.service)).then(this, [this](const ODServiceLogs& logs) {
        if (!m_closed)
            showLogs(logs);
    });
}

void ODServiceDetailSheet::showLogs(const ODServiceLogs& logs)
{
    m_logs = logs;
    m_published = true;
    m_health->setCounts(logs.total, logs.errors, logs.warns);
    m_pane->setLogs(logs.lines, logs.note, m_row.service.logFiles.size());
    emit logsChanged();
}

} // namespace kestrov
