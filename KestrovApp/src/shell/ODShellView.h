#pragma once

#include "stage/AppSection.h"
#include "stage/ODScreen.h"
#include "stage/ODStageContext.h"
#include "store/StoreField.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QStackedLayout;

namespace kestrov {

class AppRouter;
class ODBackground;
class ODChatEngine;
class ODChatPanel;
class ODContentSwitch;
class ODCopilotSlot;
class ODSidebar;
class Preferences;
class TelemetryCommandRunning;
class TelemetryStore;

// The main window's content over the drifting backdrop: the first-run wizard while no server is configured, else
// the sidebar, the chosen section's screen and, when opened, the copilot panel. It keeps the chosen section among
// the offered ones, applies the router's requests once each, and builds one stage context per new snapshot for
// the sidebar, the visible screen and the copilot.
class ODShellView : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal backdropIntensity = 1.15;
    static constexpr double copilotSlideSeconds = 0.16;

    // `runner` carries the screens' own remote commands; the program's SSH runner when none is given.
    ODShellView(TelemetryStore& store,
                AppRouter& router,
                Preferences& preferences,
                ODSettingsServices settings = {},
                std::shared_ptr<const TelemetryCommandRunning> runner = {},
                QWidget* parent = nullptr);

    AppSection section() const { return m_section; }
    // Shows the section, or the dashboard when the window does not offer it.
    void navigate(std::optional<AppSection> section);

    bool showsWizard() const;
    // The wizard's hold: from the moment it reaches its last steps (it may save the first server then) until the
    // user leaves it, the wizard stays although a server exists. Its two callbacks set and clear this.
    void setWizardHoldOpen(bool hold);
    bool isCopilotOpen() const;
    // Opens the copilot for the section shown, or closes it: the panel slides in or out, at once while the
    // preference "reduceMotion" is on. Closing keeps the conversation.
    void setCopilotOpen(bool open);
    // The window's one conversation, kept for the shell's whole life.
    ODChatEngine& copilot() const { return *m_chat; }
    ODChatPanel* copilotPanel() const { return m_chatPanel; }

    const ODStageContext& stageContext() const { return m_context; }

    // Applies a pending section, then a pending triage address (the network map), clearing each.
    void consumeRouterSignals();

    ODBackground* backdrop() const { return m_backdrop; }
    ODSidebar* sidebar() const { return m_sidebar; }
    ODContentSwitch* contentSwitch() const { return m_content; }
    ODCopilotSlot* copilotSlot() const { return m_copilot; }
    QWidget* wizard() const { return m_wizard; }

signals:
    void sectionChanged(kestrov::AppSection section);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void followStore(StoreField field);
    void scheduleContext();
    void rebuildContext();
    // Puts the wizard or the shell on screen, as the server list and the wizard's own hold say.
    void arrange();
    // Follows the engine's open flag with the panel, and its state with the sidebar's button.
    void followCopilot();
    void giveCopilotPage();

    TelemetryStore& m_store;
    AppRouter& m_router;
    Preferences& m_preferences;
    AppSection m_section = AppSection::dashboard;
    bool m_wizardHoldOpen = false;
    bool m_contextPending = false;
    ODStageContext m_context;

    ODBackground* m_backdrop;
    QStackedLayout* m_pages;
    QWidget* m_shell;
    ODSidebar* m_sidebar;
    ODContentSwitch* m_content;
    ODChatEngine* m_chat;
    ODChatPanel* m_chatPanel;
    ODCopilotSlot* m_copilot;
    QPointer<QWidget> m_wizard;
};

} // namespace kestrov
