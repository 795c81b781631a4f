#pragma once

#include "labstatus/QuarnStatus.h"
#include "stream/LineAccumulator.h"
#include "stream/ReconnectBackoff.h"

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

namespace kestrov {

// The working half of a StatusStreamer: its ssh child, line splitting, duplicate check, decoding and
// reconnects. Lives and runs on the stream thread only.
class StreamConnection : public QObject {
public:
    using Deliver = std::function<void(const QuarnStatus&)>;

    StreamConnection(QString ssh, QStringList arguments, double baseDelay);

    // Runs `task` on the stream thread, where connections are made and live; false once it has stopped.
    static bool post(std::function<void()> task);

    void start(Deliver deliver);
    // Ends the child and every reconnect for good.
    void stop();
    // stop(), and the connection goes once its child is gone.
    void release();
    // The program is going down: the child ends now.
    void abandon();

private:
    void launch();
    void read();
    void ended();
    void deliverLines(const QStringList& lines);
    void endChild();
    void goIfDone();
    void forget();

    const QString m_ssh;
    const QStringList m_arguments;
    Deliver m_deliver;
    QProcess* m_process = nullptr;
    LineAccumulator m_accumulator;
    std::optional<QString> m_lastFrame;
    ReconnectBackoff m_backoff;
    QTimer m_reconnect;
    QTimer m_kill;
    bool m_started = false;
    bool m_stopped = false;
    bool m_released = false;
};

} // namespace kestrov
