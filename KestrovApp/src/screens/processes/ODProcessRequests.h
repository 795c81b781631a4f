#pragma once

#include "model/ProcessStat.h"
#include "screens/processes/ProcessesFigures.h"
#include "termination/RemoteProcessTerminationResult.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>

#include <chrono>
#include <functional>

namespace kestrov {

// The termination requests of the processes screen, by process identity: which are in flight, and the latest
// outcome of each, kept for a while and then dropped. A second request for a process while one runs is ignored.
// The request itself belongs to whoever `send` hands it to: it runs to its end even when this object is gone.
class ODProcessRequests : public QObject {
    Q_OBJECT

public:
    // Starts one request through the path given; the future always ends with exactly one result.
    using Send = std::function<QFuture<RemoteProcessTerminationResult>(const ProcessStat&, ODTerminationPath)>;

    static constexpr std::chrono::milliseconds outcomeKept{4000};

    explicit ODProcessRequests(Send send, std::chrono::milliseconds keep = outcomeKept, QObject* parent = nullptr);

    void request(const ProcessStat& process, ODTerminationPath path);

    bool isTerminating(const QString& id) const { return m_terminating.contains(id); }
    std::optional<RemoteProcessTerminationResult> lastResult(const QString& id) const;

signals:
    // A request started, ended, or its outcome was dropped.
    void changed();

private:
    void finished(const QString& id, const RemoteProcessTerminationResult& result);

    Send m_send;
    std::chrono::milliseconds m_keep;
    QSet<QString> m_terminating;
    QHash<QString, RemoteProcessTerminationResult> m_lastResults;
};

} // namespace kestrov
