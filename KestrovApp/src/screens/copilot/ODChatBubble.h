#pragma once

#include "copilot/ODChatMessage.h"
#include "design/surfaces/ODTintedBox.h"

namespace kestrov {

// One message of the transcript, drawn by its role: the operator's question, the copilot's answer (its
// prose and code blocks, in red when it reports a failure) or a notice. All text in it is shown as
// written; a bubble is as wide as the transcript, never wider.
class ODChatBubble : public ODTintedBox {
    Q_OBJECT

public:
    explicit ODChatBubble(const ODChatMessage& message, QWidget* parent = nullptr);

    // A label above the text: "YOU", "COPILOT" or "COPILOT · FAILED"; none for a notice.
    static QString roleLabel(const ODChatMessage& message);
};

} // namespace kestrov
