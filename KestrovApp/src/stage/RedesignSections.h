#pragma once

#include "stage/AppSection.h"

#include <QList>

#include <optional>

namespace kestrov {

// The sections the main window offers, and the rule that keeps the shown section among them.
namespace RedesignSections {

// In case order; controls, aiDanth, labStory and servers are never offered, whatever the store holds.
const QList<AppSection>& visible();
// The section when it is offered, else the first offered one (the dashboard). Every write of the shown section
// other than a pick among the offered ones goes through this.
AppSection clamp(std::optional<AppSection> section);

} // namespace RedesignSections

} // namespace kestrov
