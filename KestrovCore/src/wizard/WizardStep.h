#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// The wizard's steps; they compare by their values, which are their places in the walk.
enum class WizardStep { welcome = 0, connect = 1, verify = 2, done = 3 };

QString title(WizardStep step);

// The step with that value; none outside 0 to 3.
std::optional<WizardStep> wizardStep(qint64 value);

// Every step, in order.
QList<WizardStep> allWizardSteps();

} // namespace kestrov
