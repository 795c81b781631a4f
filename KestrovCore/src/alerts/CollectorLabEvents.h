#pragma once

#include "model/KestrovAlert.h"
#include "model/LabEvent.h"
#include "model/ProcessStat.h"
#include "servers/ServerConfig.h"

#include <QDateTime>
#include <QList>

namespace kestrov {

// The lab events the collector makes itself for a server whose agent sent none. Pure, never fails.
namespace CollectorLabEvents {

// One event per alert of the pass and, when the server record enables process anomaly alerts, one
// per process over a limit.
//
// Not built yet: returns no events until the lab-event rules exist.
QList<LabEvent> makeLabEvents(const ServerConfig& server,
                              const QList<KestrovAlert>& alerts,
                              const QList<ProcessStat>& processes,
                              const QDateTime& now);

} // namespace CollectorLabEvents

} // namespace kestrov
