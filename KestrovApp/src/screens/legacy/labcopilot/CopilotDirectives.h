#pragma once

#include "screens/legacy/labcopilot/CopilotAction.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QUuid>

namespace kestrov {

// The ACTION lines an answer ends with when it proposes something destructive:
//   ACTION: kill_process | server=<name> | pid=<int> | owner=<user> | label=<short description>
// Verbs and keys are matched exactly; a line with an unknown verb, a missing key or a bad pid proposes nothing.
namespace CopilotDirectives {

// Trims spaces and tabs only, at both ends: line breaks and carriage returns stay.
QStringView trimmedSpacesAndTabs(QStringView text);

// One action per accepted line, in line order, each with a fresh id and tagged with the answer's id.
QList<CopilotAction> parseActions(QStringView text, const QUuid& messageID);

// The text without every line that starts (after spaces and tabs) with "ACTION:", trimmed at both ends.
QString stripActionLines(QStringView text);

} // namespace CopilotDirectives

} // namespace kestrov
