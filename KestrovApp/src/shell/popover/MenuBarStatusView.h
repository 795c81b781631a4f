#pragma once

#include "servers/ServerConfig.h"
#include "stage/AppSection.h"
#include "time/Clock.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace kestrov {

class AppRouter;
class MenuButton;
class TelemetryStore;

// The content of the tray's popover: 430 pixels wide, a column (14 apart, 16 from the edges) of the lab views
// (header, alert banner, live panel, GPU list, in the content slot), the buttons that bring the main window
// forward on a section, and a footer with "Open" and "Quit". It writes the router's requests before it asks for the
// main window, then closes the popover.
class MenuBarStatusView : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 430;

    // What the popover asks of the program: the main window in front (made when there is none), the popover
    // closed, the program ended, a terminal on a server (the header's pill; nothing happens without it).
    struct Actions {
        std::function<void()> openMainWindow;
        std::function<void()> dismiss;
        std::function<void()> quit;
        std::function<void(const ServerConfig&)> openTerminal;
    };

    // `clock` decides which day's lab events the brief calls today's.
    MenuBarStatusView(TelemetryStore& store,
                      AppRouter& router,
                      Actions actions,
                      Clock clock = systemClock(),
                      QWidget* parent = nullptr);

    // The lab views above the buttons, stacked 14 apart; replaces the one before.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    // The main window on the dashboard; "Controls" and "AI Danth" do the same on their sections.
    void openOverview();
    void openSection(AppSection section);
    // The main window on the network map, with `ip` handed over for triage (the alert banner's request).
    void triage(const QString& ip);

private:
    void showMainWindow();
    void updateSectionButtons();

    TelemetryStore& m_store;
    AppRouter& m_router;
    Actions m_actions;
    QVBoxLayout* m_column;
    QWidget* m_content = nullptr;
    MenuButton* m_controls;
    MenuButton* m_aiDanth;
};

} // namespace kestrov
