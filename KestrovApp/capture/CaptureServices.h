#pragma once

#include "launcher/ProcessLauncher.h"

#include <QObject>

#include <optional>

class QTcpServer;

namespace kestrov {

// A health address on 127.0.0.1, on a port the system picks, that answers every request with 200 and a small JSON
// body: the inference pictures' local services, up.
class CaptureHealthServer : public QObject {
public:
    explicit CaptureHealthServer(QObject* parent = nullptr);

    quint16 port() const;

private:
    QTcpServer* m_server;
};

// The inference pictures' ssh: nothing starts; every call ends at once with `outcome`, or never without one.
class CaptureLauncher final : public ProcessLauncher {
public:
    explicit CaptureLauncher(std::optional<ProcessLaunchOutcome> outcome)
        : m_outcome(std::move(outcome))
    {
    }

    QFuture<ProcessLaunchOutcome>
    runAsync(const QString& executable, const QStringList& arguments, double timeoutSeconds) const override;

private:
    std::optional<ProcessLaunchOutcome> m_outcome;
};

} // namespace kestrov
