#pragma once

#include "ssh/RemoteTimeLimit.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kestrov {

// How commands travel over one long-lived ssh session: a small /bin/sh loop on the server reads one
// request at a time and answers it before reading the next, so that a pass costs no ssh child.
//
// A request is the line "<nonce> <command bytes> <1 with input, else 0> <remote seconds>", then the
// command, then its standard input as one base64 line and the line ".". The loop reads the command to its exact length
// and answers the line
// "<nonce>" before anything of it runs. (A client whose session ends before that line still cannot
// know that the command never ran: the line may have been lost on the way.) It then reads the input to its exact
// length, runs the command as a one-off child would run it (the account's shell, the session's PATH, under
// RemoteTimeLimit's limit) with that input as its own standard input, and keeps at most one byte over the output limit
// of each of its standard output and error in files of its own. It answers with the line
// "<nonce> <status> <output bytes> <error bytes>", then the output, then the error; or with the line
// "<nonce> full" when it could not keep them (the server's temporary folder is full).
namespace SessionFraming {

// The remote command line that starts the loop, and the loop, which the session writes first on its
// input. The loop first writes readyLine(readyNonce), after anything the account's shell may print as
// it starts. `limitBytes` is the output limit.
RemoteTimeLimit::RemoteCommand loopCommand(const QByteArray& readyNonce, qint64 limitBytes);
QByteArray readyLine(const QByteArray& readyNonce);

// What a command fails with when the server could not keep its output (with status 125, the status
// of the server-side reader's own failures).
QString storageFullMessage();

QByteArray
request(const QByteArray& nonce, const QString& command, double timeoutSeconds, const std::optional<QString>& input);

struct Reply {
    int status = 0;
    QByteArray output;
    QByteArray errors;
    bool storageFull = false; // the command ran, but its output could not be kept on the server

    bool operator==(const Reply&) const = default;
};

// Reads the answer to one request from the session's output as it arrives.
class ReplyReader {
public:
    enum class State {
        pending, // more bytes are needed
        done, // reply() holds the answer
        garbled, // the bytes are no answer to this request: the session can no longer be trusted
    };

    ReplyReader(QByteArray nonce, qint64 limitBytes);

    // Takes the next bytes of the stream. Bytes after a complete answer are garbled, since the loop
    // writes nothing until it is sent the next request.
    State feed(const QByteArray& bytes);

    State state() const { return m_state; }
    // Whether the loop has said it took the command up.
    bool isTaken() const { return m_taken; }
    const Reply& reply() const { return m_reply; }

private:
    State parseHeader();

    QByteArray m_nonce;
    qint64 m_limitBytes = 0;
    QByteArray m_buffer;
    bool m_taken = false;
    std::optional<qint64> m_outputBytes;
    qint64 m_errorBytes = 0;
    Reply m_reply;
    State m_state = State::pending;
};

// Finds readyLine(readyNonce) in what the session has written so far: how many bytes precede the
// first request's answer, or nothing when the line has not come yet.
std::optional<qsizetype> readyEnd(const QByteArray& written, const QByteArray& readyNonce);

} // namespace SessionFraming

} // namespace kestrov
