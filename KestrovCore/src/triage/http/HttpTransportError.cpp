#include "triage/http/HttpTransportError.h"

namespace kestrov {

QString description(const HttpTransportError& error)
{
    switch (error.kind) {
    case HttpTransportError::Kind::timedOut:
        return QStringLiteral("The request timed out.");
    case HttpTransportError::Kind::cancelled:
        return QStringLiteral("The request was cancelled.");
    case HttpTransportError::Kind::notHTTP:
        return QStringLiteral("The server did not answer with an HTTP response.");
    case HttpTransportError::Kind::network:
        return error.message;
    }
    return {};
}

} // namespace kestrov
