#pragma once

namespace kestrov {

class ODTerminalController;
class TerminalView;

// Puts the controller's terminal view on the screen: the first time, styles it for the terminal screen
// (surface colour, data text, teal caret, "JetBrains Mono" 12); always answers that same view, so its screen
// and child carry over when the host is built again.
class ODTerminalHost {
public:
    static TerminalView* view(ODTerminalController& controller);
};

} // namespace kestrov
