#pragma once

#include "model/KestrovAlert.h"
#include "model/LabEvent.h"

#include <QDateTime>
#include <QList>

namespace kestrov {

// The order and the noise filter of the alerts and lab events the menu-bar popover lists. Pure.
namespace PopoverLists {

// 40 plus the category's weight less 20 per severity step (info 0, warning 1, critical 2): the lower,
// the more it matters. Weights: "zombie_process" 0, "process_anomaly" 1, "training_activity" 2,
// "notebook_activity" 3, "scheduler_activity" 4, "login_activity" 10, "command_activity" 20, others 30.
int labEventRelevance(const LabEvent& event);

// Whether `a` lists before `b`: lower relevance first, then the later timestamp.
bool labEventSort(const LabEvent& a, const LabEvent& b);

// The events and alerts without the process-table cap notices (a title holding "process table capped",
// a message holding "matches the configured cap" or "raise process cap", in any case), order kept.
QList<LabEvent> visibleLabEvents(const QList<LabEvent>& events);
QList<KestrovAlert> visibleAlerts(const QList<KestrovAlert>& alerts);

// The visible events of one UTC day, in labEventSort order, at most `limit`: today's when today (the
// day of `now`) has any, else those of the latest day that has events; never a mix of days.
QList<LabEvent> dailyTopLabEvents(const QList<LabEvent>& events, qsizetype limit, const QDateTime& now);

} // namespace PopoverLists

} // namespace kestrov
