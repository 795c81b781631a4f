#pragma once

#include "model/KestrovAlert.h"
#include "model/LabEvent.h"
#include "model/ProcessStat.h"
#include "servers/ServerConfig.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace kestrov {

// The lab events the collector makes itself for a server whose agent sent none. Pure, never fails.
// Ids are "lab-event:" and a lower-case UUID: an alert's own id, or for a process one derived from
// the server, executable, pid and command, so the same process keeps its event id from pass to pass.
namespace CollectorLabEvents {

// One event per alert of the pass, in order, then, when the server record enables process anomaly
// alerts, one per process (not the collection's own) that is a zombie or over the CPU or memory
// limit, in the order given and without a cap.
QList<LabEvent> makeLabEvents(const ServerConfig& server,
                              const QList<KestrovAlert>& alerts,
                              const QList<ProcessStat>& processes,
                              const QDateTime& now);

// "process", "gpu", "collection", "training" or "alert", from words in the alert's title.
QString labEventCategory(const KestrovAlert& alert);

// The title and message of a flagged process's event: as a zombie first, else as a CPU runaway,
// else as a memory runaway.
QString labEventTitle(const ProcessStat& process, const ServerConfig& server);
QString labEventMessage(const ProcessStat& process, const ServerConfig& server);

} // namespace CollectorLabEvents

} // namespace kestrov
