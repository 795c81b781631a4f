#pragma once

#include <QString>
#include <QStringView>

namespace kestrov {

// Why a server's telemetry agent gave no export. Only `unreachable` lets the pass fall back to the
// collection script; every other case fails that server's collection with its description.
struct AgentTransportError {
    enum class Kind {
        forbidden, // HTTP 403; `body` holds the response body
        httpStatus, // any status but 200, 403 and 503; `status` holds it
        notReady, // HTTP 503: the agent has no snapshot yet
        malformedResponse, // HTTP 200 with a body that is no export
        unreachable, // no curl, both attempts failed, SSH failed, or no status line
    };

    Kind kind = Kind::unreachable;
    QString body; // forbidden only
    qint64 status = 0; // httpStatus only

    static AgentTransportError forbidden(QString body) { return {Kind::forbidden, std::move(body), 0}; }
    static AgentTransportError httpStatus(qint64 status) { return {Kind::httpStatus, {}, status}; }
    static AgentTransportError notReady() { return {Kind::notReady, {}, 0}; }
    static AgentTransportError malformedResponse() { return {Kind::malformedResponse, {}, 0}; }
    static AgentTransportError unreachable() { return {Kind::unreachable, {}, 0}; }

    // The short form of a refusal body shown in the forbidden description: the body trimmed; the
    // string member "error" when the body is a JSON object that has one; else cut to 120 characters
    // and "…".
    static QString summarize(QStringView body);

    bool operator==(const AgentTransportError&) const = default;
};

// The text the user reads, as the server's failure entry shows it.
QString description(const AgentTransportError& error);

} // namespace kestrov
