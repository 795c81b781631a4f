#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// What the agent command printed, cut into the response body and the HTTP status that curl wrote on
// the last line.
struct AgentResponse {
    QString body;
    qint64 status = 0;

    bool operator==(const AgentResponse&) const = default;

    // Cuts at the last line feed: the body is everything before it, unchanged, and the rest, trimmed,
    // must be a decimal integer (optional sign). Output without a line feed is a bare status with an
    // empty body. None when there is no such status line.
    static std::optional<AgentResponse> split(QStringView output);
};

} // namespace kestrov
