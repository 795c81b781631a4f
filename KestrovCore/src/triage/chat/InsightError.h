#pragma once

#include "triage/http/HttpTransportError.h"

#include <QString>

#include <variant>

namespace kestrov {

// The chat-completions client's own failures.
struct InsightError {
    enum class Kind {
        http, // a status other than 200; `status` and `body` hold it
        missingAPIKey, // no key in any source; nothing was sent
        decode, // the reply is JSON, but not the expected shape (or no HTTP response came)
    };

    Kind kind = Kind::decode;
    int status = 0;
    QString body{};

    static InsightError http(int status, const QString& body) { return {Kind::http, status, body}; }
    static InsightError missingAPIKey() { return {Kind::missingAPIKey, 0, {}}; }
    static InsightError decode() { return {Kind::decode, 0, {}}; }

    bool operator==(const InsightError&) const = default;
};

// The reply body is not JSON at all; `message` is the JSON parser's own text.
struct JsonSyntaxError {
    QString message{};

    bool operator==(const JsonSyntaxError&) const = default;
};

// Why a completion gave no insight: the client's own error, or the transport's or the JSON
// parser's, passed through unchanged.
using InsightFailure = std::variant<InsightError, HttpTransportError, JsonSyntaxError>;

// "OpenRouter API HTTP <code>: <first 200 characters of the body>" and the other fixed texts.
QString description(const InsightError& error);
QString description(const JsonSyntaxError& error);
QString description(const InsightFailure& failure);

} // namespace kestrov
