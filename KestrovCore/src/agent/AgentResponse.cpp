#include "agent/AgentResponse.h"

#include "text/TextRules.h"

namespace kestrov {

std::optional<AgentResponse> AgentResponse::split(QStringView output)
{
    const qsizetype lastLineFeed = output.lastIndexOf(u'\n');
    const QStringView body = lastLineFeed < 0 ? QStringView() : output.first(lastLineFeed);
    const QStringView tail = TextRules::trimmed(lastLineFeed < 0 ? output : output.sliced(lastLineFeed + 1));
    const std::optional<qint64> status = TextRules::readInt64(tail);
    if (!status)
        return std::nullopt;
    return AgentResponse{body.toString(), *status};
}

} // namespace kestrov
