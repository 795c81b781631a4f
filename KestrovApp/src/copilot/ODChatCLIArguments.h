#pragma once

#include "copilot/ODChatModel.h"

#include <QString>
#include <QStringList>

namespace kestrov {

namespace ODChatCLI {

// The tools the `claude` tool is told it may not use, joined with "," and no spaces.
QString disallowedTools();

// The 19 arguments that make the tool a stateless, tool-free responder printing one JSON result; the
// empty ones are empty arguments, not missing ones.
QStringList arguments(const QString& prompt, ODChatModel model, const QString& systemPrompt);

} // namespace ODChatCLI

} // namespace kestrov
