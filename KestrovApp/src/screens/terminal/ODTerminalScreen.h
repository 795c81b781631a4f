#pragma once

#include "recipes/TerminalRecipeContext.h"
#include "screens/terminal/ODTerminalController.h"
#include "stage/ODScreen.h"
#include "time/Clock.h"

#include <memory>
#include <optional>

namespace kestrov {

class ODTerminalRail;
class ODTerminalSurface;
class ODTerminalTopStrip;

// What the terminal screen runs its session with: the ssh program (tests and captures hand in a stand-in) and the
// clock its ages and uptimes are read from.
struct ODTerminalScreenParts {
    QString sshProgram = QString::fromLatin1(ODTerminalController::defaultSSHProgram);
    Clock clock = systemClock();
};

// The terminal section, on the full stage: the top strip, a hairline, then the terminal surface beside the recipe
// rail. The screen keeps one session controller for as long as it lives; the strip, the surface and the rail all act
// on it. Leaving the section discards the screen and with it the controller, which ends the session; coming back
// starts from idle with no send records.
class ODTerminalScreen : public ODScreen {
    Q_OBJECT

public:
    explicit ODTerminalScreen(const ODScreenServices& services,
                              ODTerminalScreenParts parts = {},
                              QWidget* parent = nullptr);
    ~ODTerminalScreen() override;

    void setStageContext(const ODStageContext& context) override;

    // The values the recipes' placeholders take: the monitored user, and the active server's inference manager
    // and agent port, or the agent's usual port without a server.
    static TerminalRecipeContext recipeContext(const std::optional<ServerConfig>& activeServer,
                                               const QString& monitorUsername);

    ODTerminalController& controller() const { return *m_controller; }
    ODTerminalTopStrip* strip() const { return m_strip; }
    ODTerminalSurface* surface() const { return m_surface; }
    ODTerminalRail* rail() const { return m_rail; }

private:
    void render();

    ODScreenServices m_services;
    std::unique_ptr<ODTerminalController> m_controller;
    ODStageContext m_context;
    ODTerminalTopStrip* m_strip;
    ODTerminalSurface* m_surface;
    ODTerminalRail* m_rail;
};

} // namespace kestrov
