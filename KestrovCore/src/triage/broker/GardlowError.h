#pragma once

#include "triage/http/HttpTransportError.h"

#include <QString>

#include <variant>

namespace kestrov {

// The key-broker client's own failures.
struct GardlowError {
    enum class Kind {
        http, // a status other than 200; `status` and `message` (the body) hold it
        rpc, // the daemon refused the request; `message` is its reason
        notRunning, // no usable run file; nothing was sent
        decode, // the answer is not the expected JSON
    };

    Kind kind = Kind::decode;
    int status = 0;
    QString message{};

    static GardlowError http(int status, const QString& body) { return {Kind::http, status, body}; }
    static GardlowError rpc(const QString& message) { return {Kind::rpc, 0, message}; }
    static GardlowError notRunning() { return {Kind::notRunning, 0, {}}; }
    static GardlowError decode() { return {Kind::decode, 0, {}}; }

    bool operator==(const GardlowError&) const = default;
};

// Why a request to the daemon gave no result: the client's own error, or the transport's, unchanged.
using GardlowFailure = std::variant<GardlowError, HttpTransportError>;

// "Gardlow HTTP <code>: <first 200 characters of the body>", "Gardlow: <message>" and the fixed texts.
QString description(const GardlowError& error);
QString description(const GardlowFailure& failure);

} // namespace kestrov
