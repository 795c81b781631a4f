#pragma once

#include "copilot/ODChatReply.h"

#include <QString>
#include <QStringList>

#include <variant>

namespace kestrov {

// What one question put to the `claude` tool came to: exactly one of six cases, each with its own
// payload. Two outcomes are equal when case and payload are. (The cases carry no member initialisers:
// a class nested in one still being defined could not be default-made for the variant.)
struct ODChatOutcome {
    // The tool answered with a non-empty result.
    struct Ok {
        ODChatReply reply;
        bool operator==(const Ok&) const = default;
    };
    // The tool's output was not the expected result; `raw` is what it printed, cut.
    struct Malformed {
        QString raw;
        bool operator==(const Malformed&) const = default;
    };
    // A non-zero exit status, an error the tool reported itself (exit code 0), or a child that could
    // not be started at all (exit code -1).
    struct Failed {
        qint32 exitCode;
        QString message;
        bool operator==(const Failed&) const = default;
    };
    // No executable was found; the candidate paths in the order they were tried.
    struct MissingBinary {
        QStringList searched;
        bool operator==(const MissingBinary&) const = default;
    };
    // The child did not end within the time-out and was stopped.
    struct TimedOut {
        qint64 seconds;
        bool operator==(const TimedOut&) const = default;
    };
    // The tool's result was empty.
    struct Empty {
        bool operator==(const Empty&) const = default;
    };

    std::variant<Ok, Malformed, Failed, MissingBinary, TimedOut, Empty> value{};

    static ODChatOutcome ok(ODChatReply reply) { return {Ok{std::move(reply)}}; }
    static ODChatOutcome malformed(QString raw) { return {Malformed{std::move(raw)}}; }
    static ODChatOutcome failed(qint32 exitCode, QString message) { return {Failed{exitCode, std::move(message)}}; }
    static ODChatOutcome missingBinary(QStringList searched) { return {MissingBinary{std::move(searched)}}; }
    static ODChatOutcome timedOut(qint64 seconds) { return {TimedOut{seconds}}; }
    static ODChatOutcome empty() { return {Empty{}}; }

    bool operator==(const ODChatOutcome&) const = default;
};

} // namespace kestrov
