#pragma once

#include "events/LabDanthEventKind.h"

#include <QString>

namespace kestrov {

// What the mail renderer puts into the mail of one kind of lab event.
struct EmailTemplate {
    QString subjectPrefix{};
    bool showLossChart = false;
    bool showTFLOPSChart = false;
    bool showVRAMChart = false;
    bool showRoofline = false;
    bool showStack = false; // the stack-sample section
    bool showHyperparams = false;
    bool showLogTail = false;
    bool showFinalStats = false;
    bool showWatchingNote = false; // the closing note on what keeps being watched for the run
    QString aiPromptHint{}; // the kind's instruction carried by the AI writer's prompt

    bool operator==(const EmailTemplate&) const = default;
};

namespace EmailTemplates {

// The fixed template of every kind.
EmailTemplate templateFor(LabDanthEventKind kind);

} // namespace EmailTemplates

} // namespace kestrov
