#include "triage/broker/GardlowError.h"

#include "triage/http/BearerJsonCall.h"

namespace kestrov {

QString description(const GardlowError& error)
{
    switch (error.kind) {
    case GardlowError::Kind::http:
        return httpStatusText(u"Gardlow", error.status, error.message);
    case GardlowError::Kind::rpc:
        return QStringLiteral("Gardlow: ") + error.message;
    case GardlowError::Kind::notRunning:
        return QStringLiteral("Gardlow daemon is not running on this Mac.");
    case GardlowError::Kind::decode:
        return QStringLiteral("Couldn't decode Gardlow response.");
    }
    return {};
}

QString description(const GardlowFailure& failure)
{
    return std::visit([](const auto& e) { return description(e); }, failure);
}

} // namespace kestrov
