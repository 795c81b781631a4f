#include "copilot/ODChatMessage.h"

namespace kestrov {

ODChatMessage
ODChatMessage::make(Role role, QString text, std::optional<QString> page, bool isError, const Clock& clock)
{
    return ODChatMessage{QUuid::createUuid(), role, std::move(text), std::move(page), isError, clock()};
}

} // namespace kestrov
