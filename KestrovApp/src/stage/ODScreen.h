#pragma once

#include "stage/AppSection.h"
#include "stage/InferencePageParts.h"
#include "stage/ODStageContext.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace kestrov {

class LaunchAtLogin;
class ODChatRunner;
class Preferences;
class SecretStore;
class TelemetryCommandRunning;
class TelemetryStore;

// What the settings screen edits besides the preferences: the login item, and the secret store that keeps the
// OpenRouter key. The program hands in both; a screen built without them shows those two controls inactive.
struct ODSettingsServices {
    LaunchAtLogin* launchAtLogin = nullptr;
    std::shared_ptr<SecretStore> secrets = {};
    // What the copilot asks its questions through; the user's claude tool when none is given. Captures and tests
    // hand in a scripted one.
    std::shared_ptr<ODChatRunner> copilotRunner = {};
};

// What a screen may be built with. A screen reads the store's state and starts its actions; it never collects.
struct ODScreenServices {
    TelemetryStore& store;
    Preferences& preferences;
    // Moves the main window to a section; a section the window does not offer lands on the dashboard.
    std::function<void(AppSection)> navigate;
    // What a screen's own remote commands (the SLURM queue and its cancels) run through; the program's SSH runner
    // when none is given. Captures and tests hand in a scripted one.
    std::shared_ptr<const TelemetryCommandRunning> runner = {};
    ODSettingsServices settings = {};
    // What the inference pages probe and read the services' logs with.
    InferencePageParts inference = {};
};

// One section's screen. The shell builds it when its section is chosen and discards it, with all its view state,
// when another is; while it is shown it gets a new stage context for every new snapshot (the first one before it
// is first shown).
class ODScreen : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void setStageContext(const ODStageContext& context) = 0;
};

} // namespace kestrov
