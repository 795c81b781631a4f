#pragma once

#include "model/AppSnapshot.h"
#include "screens/terminal/ODTerminalStripFigures.h"
#include "servers/ServerConfig.h"
#include "time/Clock.h"

#include <QWidget>

#include <optional>

namespace kestrov {

class ElidedLabel;
class ODButton;
class ODTerminalController;
class ODTerminalMetricCell;
class ODTerminalStripIdentity;

// The 60-pixel header of the terminal screen: which server the session talks to, five live figures (the session's
// state, the server's load, its GPUs, the terminal's size and the agent's uptime), why the last start failed, and
// the session's controls. It keeps no state of its own: its figures are worked out again on each new snapshot and
// each change of the session, and its buttons only call the controller.
class ODTerminalTopStrip : public QWidget {
    Q_OBJECT

public:
    static constexpr int stripHeight = 60;
    static constexpr int inset = 18;
    static constexpr char interruptToolTip[] = "Interrupt the foreground command";

    ODTerminalTopStrip(ODTerminalController& controller, Clock clock = systemClock(), QWidget* parent = nullptr);

    // The snapshot the figures come from and the active server, none when no server is configured.
    void setContext(const AppSnapshot& snapshot, const std::optional<ServerConfig>& server);

    const ODTerminalStripFigures& figures() const { return m_figures; }
    ODTerminalStripIdentity* identity() const { return m_identity; }
    ODTerminalMetricCell* sessionCell() const { return m_session; }
    ODTerminalMetricCell* loadCell() const { return m_load; }
    ODTerminalMetricCell* gpuCell() const { return m_gpu; }
    ODTerminalMetricCell* ptyCell() const { return m_pty; }
    ODTerminalMetricCell* agentCell() const { return m_agent; }
    ElidedLabel* errorLine() const { return m_error; }
    ODButton* interruptButton() const { return m_interrupt; }
    ODButton* startButton() const { return m_start; }
    ODButton* stopButton() const { return m_stop; }

    // Types Ctrl-C into a live session's running child: one byte, recorded nowhere.
    void interrupt();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    ODTerminalController& m_controller;
    Clock m_clock;
    AppSnapshot m_snapshot;
    std::optional<ServerConfig> m_server;
    ODTerminalStripFigures m_figures;

    ODTerminalStripIdentity* m_identity;
    ODTerminalMetricCell* m_session;
    ODTerminalMetricCell* m_load;
    ODTerminalMetricCell* m_gpu;
    ODTerminalMetricCell* m_pty;
    ODTerminalMetricCell* m_agent;
    ElidedLabel* m_error;
    ODButton* m_interrupt;
    ODButton* m_start;
    ODButton* m_stop;
};

} // namespace kestrov
