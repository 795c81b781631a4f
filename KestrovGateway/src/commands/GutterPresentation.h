#pragma once

#include "commands/ServiceAction.h"

#include <QString>

#include <optional>

namespace kestrov {

// How the action slot of a service row is drawn: a button (symbol, verb, destructive styling), a
// progress mark while a command of the row runs, or an empty slot of the same size.
struct GutterPresentation {
    enum class Kind { action, busy, placeholder };

    Kind kind = Kind::placeholder;
    QString symbol; // a system symbol name, action only
    QString verb; // action only
    bool isDestructive = false; // action only

    bool operator==(const GutterPresentation&) const = default;

    static GutterPresentation button(const QString& symbol, const QString& verb, bool isDestructive)
    {
        return {Kind::action, symbol, verb, isDestructive};
    }
    static GutterPresentation busy() { return {Kind::busy, {}, {}, false}; }
    static GutterPresentation placeholder() { return {Kind::placeholder, {}, {}, false}; }

    // Busy whenever a command runs; else the action's button, chosen by its command alone (a model
    // choice has no button); else an empty slot.
    static GutterPresentation make(const std::optional<ServiceAction>& action, bool inFlight);
};

} // namespace kestrov
