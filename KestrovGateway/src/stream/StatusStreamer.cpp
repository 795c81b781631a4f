#include "stream/StatusStreamer.h"

#include "remote/RemoteArgumentCheck.h"
#include "stream/StreamConnection.h"

#include <QPointer>

#include <memory>

namespace kestrov {

namespace {

// Polls the file every 0.2 s on the server and prints it as one line when it has changed. A change
// is a new modification time in nanoseconds, size or inode, so two rewrites within one second are
// both seen (whole seconds would hold the second one back until the next change). An empty line
// every second, which the reader drops, lets the loop learn that its connection is gone: the write
// fails, and the loop ends then rather than at the file's next change, which may never come.
const QString remoteLoop = QStringLiteral(
    "l=; n=0; while :; do m=$(stat -c '%.9Y %s %i' ~/.cache/quarn-status.json 2>/dev/null); "
    "if [ -n \"$m\" ] && [ \"$m\" != \"$l\" ]; then l=$m; tr -d '\\n' < ~/.cache/quarn-status.json; echo || exit; "
    "fi; n=$((n + 1)); if [ $n -ge 5 ]; then n=0; echo || exit; fi; sleep 0.2; done");

} // namespace

// The connection is made, driven and released on the stream thread; the holder is read only there.
struct StatusStreamer::Holder {
    QPointer<StreamConnection> connection;
};

StatusStreamer::StatusStreamer(QString host, Options options)
    : m_host(std::move(host))
    , m_options(std::move(options))
    , m_holder(std::make_shared<Holder>())
{
    StreamConnection::post(
        [holder = m_holder, ssh = m_options.ssh, arguments = sshArguments(m_host), delay = m_options.baseDelay] {
            holder->connection = new StreamConnection(ssh, arguments, delay);
        });
}

StatusStreamer::~StatusStreamer()
{
    StreamConnection::post([holder = m_holder] {
        if (holder->connection)
            holder->connection->release();
    });
}

std::expected<void, QString> StatusStreamer::start()
{
    if (auto problem = RemoteArgumentCheck::destinationProblem(m_host))
        return std::unexpected(*problem);
    StreamConnection::post([holder = m_holder, deliver = onStatus] {
        if (holder->connection)
            holder->connection->start(deliver);
    });
    return {};
}

void StatusStreamer::stop()
{
    StreamConnection::post([holder = m_holder] {
        if (holder->connection)
            holder->connection->stop();
    });
}

QStringList StatusStreamer::sshArguments(const QString& host)
{
    return {QStringLiteral("-o"),
            QStringLiteral("BatchMode=yes"),
            QStringLiteral("-o"),
            QStringLiteral("ConnectTimeout=4"),
            QStringLiteral("-o"),
            QStringLiteral("ServerAliveInterval=15"),
            QStringLiteral("-o"),
            QStringLiteral("ServerAliveCountMax=2"),
            QStringLiteral("-T"),
            QStringLiteral("-C"),
            host,
            remoteLoop};
}

} // namespace kestrov
