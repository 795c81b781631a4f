#pragma once

#include "screens/wizard/agent/AgentCapability.h"

#include <QColor>
#include <QList>
#include <QString>

namespace kestrov {

// One capability card of the agent settings sheet.
struct AgentCapabilityDescriptor {
    QString id;
    AgentCapability capability;
    QString title;
    QString detail;
    QString symbol;
    QColor tint;

    // The four cards in the order they are shown.
    static const QList<AgentCapabilityDescriptor>& all();
};

} // namespace kestrov
