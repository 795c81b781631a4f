#pragma once

#include "model/AppSnapshot.h"

#include <QColor>

namespace kestrov {

// What the live event feed card lists.
namespace EventFeedFigures {

inline constexpr qsizetype shown = 8;

// The eight newest lab events, newest first; events of one time keep the snapshot's order.
QList<LabEvent> events(const AppSnapshot& snapshot);
// The message, or the title when the message is empty.
QString rowText(const LabEvent& event);
// Teal, amber or red by severity.
QColor dotColor(AlertSeverity severity);

} // namespace EventFeedFigures

} // namespace kestrov
