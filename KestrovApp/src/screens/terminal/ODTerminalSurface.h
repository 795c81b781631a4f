#pragma once

#include "screens/terminal/ODTerminalState.h"
#include "servers/ServerConfig.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace kestrov {

class ODEmptyState;
class ODTerminalController;
class ODTerminalIdlePlaceholder;
class TerminalView;

// What the terminal surface shows.
enum class ODTerminalSurfaceShows { emptyState, placeholder, terminal };

// The large left area of the terminal screen: the controller's terminal view, or over it the idle placeholder
// before a session has run, or the empty state when no server is configured. The view is laid out from the start,
// hidden under what covers it, so it has its size, and the pty its window size, when the first session starts;
// after a session it keeps showing that session's last screen.
//
// The controller owns the view for its whole life; the surface only hosts it and hands it back (unparented)
// before it goes, so the view is deleted once, by the controller.
class ODTerminalSurface : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 360;

    explicit ODTerminalSurface(ODTerminalController& controller, QWidget* parent = nullptr);
    ~ODTerminalSurface() override;

    static ODTerminalSurfaceShows shows(bool hasServer, const ODTerminalState& state);

    void setServer(const std::optional<ServerConfig>& server);
    ODTerminalSurfaceShows showing() const { return m_showing; }
    TerminalView* view() const;
    QWidget* emptyStateCover() const { return m_empty; }
    ODEmptyState* emptyState() const { return m_emptyState; }
    ODTerminalIdlePlaceholder* placeholder() const { return m_placeholder; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();

    ODTerminalController& m_controller;
    QPointer<TerminalView> m_view;
    std::optional<ServerConfig> m_server;
    ODTerminalSurfaceShows m_showing = ODTerminalSurfaceShows::emptyState;
    QWidget* m_empty;
    ODEmptyState* m_emptyState;
    ODTerminalIdlePlaceholder* m_placeholder;
};

} // namespace kestrov
