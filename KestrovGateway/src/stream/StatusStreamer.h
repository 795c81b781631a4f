#pragma once

#include "labstatus/QuarnStatus.h"

#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <memory>

namespace kestrov {

// What a streamer may be given in place of the real ssh and the 1 s first wait.
struct StatusStreamerOptions {
    QString ssh = QStringLiteral("/usr/bin/ssh");
    double baseDelay = 1.0; // seconds before the first reconnect
};

// Keeps a live copy of the lab server's status document without polling from here: one long-lived
// ssh child (batch mode, no terminal, compressed) whose remote shell prints the status file as one
// line of JSON whenever the file changes. Each new line that decodes reaches `onStatus` once; a line
// equal to the last delivered one and a line that does not decode are skipped. When the child ends
// or cannot start, a new one follows after a wait that doubles from `baseDelay` up to 30 s and is
// back to `baseDelay` once a new document arrives. Nothing is reported but documents: a lost
// connection shows only as their absence (QuarnStatus::isStale).
//
// The work runs on one thread with its own event loop, shared by every streamer; `onStatus` is called
// there, never on the main thread. stop() and the destructor end the child (SIGTERM, SIGKILL after
// 2 s) without waiting for it; the remote loop ends within about a second once the connection is gone.
class StatusStreamer {
public:
    using Options = StatusStreamerOptions;

    explicit StatusStreamer(QString host, Options options = {});
    ~StatusStreamer();
    StatusStreamer(const StatusStreamer&) = delete;
    StatusStreamer& operator=(const StatusStreamer&) = delete;

    // Receives each new document, on the streamer's thread. Set it before start().
    std::function<void(const QuarnStatus&)> onStatus;

    // Starts the first child and returns at once; once per streamer, and never after stop(). A host
    // that ssh would read as an option (or an empty one, or one with blanks or control characters) is
    // refused with the reason, and nothing starts.
    std::expected<void, QString> start();

    // Ends the child and every reconnect for good; returns at once.
    void stop();

    // The ssh arguments: options, the host and the remote loop as one argument.
    static QStringList sshArguments(const QString& host);

private:
    struct Holder;

    const QString m_host;
    const Options m_options;
    const std::shared_ptr<Holder> m_holder;
};

} // namespace kestrov
