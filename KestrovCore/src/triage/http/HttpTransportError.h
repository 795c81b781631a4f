#pragma once

#include <QString>

namespace kestrov {

// Why an HTTP exchange gave no answer: the platform's own failure, passed to the caller as it is.
struct HttpTransportError {
    enum class Kind {
        timedOut, // nothing arrived within the time-out
        cancelled, // the program went down while the exchange ran
        notHTTP, // something answered, but not with an HTTP response
        network, // refused, unreachable, TLS or certificate failure and the like; `message` says which
    };

    Kind kind = Kind::network;
    QString message; // the platform's text, for network

    static HttpTransportError timedOut() { return {Kind::timedOut, {}}; }
    static HttpTransportError cancelled() { return {Kind::cancelled, {}}; }
    static HttpTransportError notHTTP() { return {Kind::notHTTP, {}}; }
    static HttpTransportError network(const QString& message) { return {Kind::network, message}; }

    bool operator==(const HttpTransportError&) const = default;
};

QString description(const HttpTransportError& error);

} // namespace kestrov
