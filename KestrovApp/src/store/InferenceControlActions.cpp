// The store's inference-control actions (members of TelemetryStore): start, stop and profile choice
// of a server's model manager over SSH, and the in-flight mark the controls page shows as busy.
#include "store/TelemetryStore.h"

#include "concurrent/Chain.h"
#include "concurrent/ReadyFuture.h"
#include "inference/InferenceCommand.h"

#include <QTimer>

namespace kestrov {

namespace {

// The model manager's command lines take a while (down, a pause, up) but never this long.
constexpr double inferenceCommandTimeoutSeconds = 45;

} // namespace

QFuture<InferenceControlResult> TelemetryStore::startVLLM(const ServerConfig& server)
{
    return runInferenceControl(server, true, &InferenceCommand::start);
}

QFuture<InferenceControlResult> TelemetryStore::stopVLLM(const ServerConfig& server)
{
    return runInferenceControl(server, false, &InferenceCommand::stop);
}

QFuture<InferenceControlResult> TelemetryStore::selectModel(std::optional<qint64> profile, const ServerConfig& server)
{
    return runInferenceControl(server, true, [profile](const QString& path, const QString& python) {
        return InferenceCommand::select(profile, path, python);
    });
}

QFuture<InferenceControlResult>
TelemetryStore::runInferenceControl(const ServerConfig& server,
                                    bool expectRunning,
                                    const std::function<QString(const QString& path, const QString& python)>& build)
{
    const auto refuse = [this](const QString& message) {
        setActionError(message);
        return readyFuture(InferenceControlResult{false, message});
    };
    if (!isSuperuser())
        return refuse(QStringLiteral("Inference control is admin-only."));
    if (!server.supportsInferenceControl())
        return refuse(server.name + QStringLiteral(" has no inferenceManagerPath configured."));

    const QString command = build(*server.inferenceManagerPath, server.resolvedManagerPython());
    InferenceInFlight marked = m_inference;
    const quint64 token = marked.mark(server.name, expectRunning);
    write(StoreField::inferenceControlInFlight, m_inference, std::move(marked));

    return chain(m_parts.collector->context().runner->runAsync(command, server, inferenceCommandTimeoutSeconds))
        .then(this,
              [this, name = server.name, token](const CommandOutput& output) {
                  if (!output) {
                      clearInferenceControl(name, token);
                      const QString message = description(output.error());
                      setActionError(message);
                      return readyFuture(InferenceControlResult{false, message});
                  }
                  setActionError(std::nullopt);
                  scheduleInferenceWatchdog(name, token);
                  return chain(refresh(false))
                      .then(this,
                            [name](bool) {
                                return InferenceControlResult{true, name + QStringLiteral(": command sent")};
                            })
                      .future();
              })
        .unwrap();
}

// The watchdog is never stopped, also when a snapshot settles the action first; it clears only its
// own action's mark, so it cannot end the wait of a later action on the same server.
void TelemetryStore::scheduleInferenceWatchdog(const QString& name, quint64 token)
{
    QTimer::singleShot(m_parts.inferenceWatchdog, this, [this, name, token] { clearInferenceControl(name, token); });
}

void TelemetryStore::clearInferenceControl(const QString& name, quint64 token)
{
    InferenceInFlight cleared = m_inference;
    if (cleared.clear(name, token))
        write(StoreField::inferenceControlInFlight, m_inference, std::move(cleared));
}

void TelemetryStore::settleInferenceControlInFlight()
{
    InferenceInFlight settled = m_inference;
    if (settled.settle(m_snapshot))
        write(StoreField::inferenceControlInFlight, m_inference, std::move(settled));
}

} // namespace kestrov
