#pragma once

// A runner that counts the remote commands on their way to the real runner, by the step of a
// collection pass that gave them, and notes how long each took.
#include "concurrent/Chain.h"
#include "ssh/TelemetryCommandRunning.h"

#include <QElapsedTimer>

#include <QMutex>
#include <QStringList>

#include <array>
#include <memory>
#include <numeric>
#include <utility>

namespace kestrov::bench {

// The steps of a pass that run a remote command, told apart by a text only their script holds
// (the bundle first: it may carry the others' sections).
enum class Step { bundle, agentExport, network, access, retention, discovery, other };
constexpr std::array stepNames{"bundle", "agent_export", "network", "access", "retention", "discovery", "other"};

Step stepOf(const QString& command)
{
    static const std::array<std::pair<Step, QString>, 6> marks{{
        {Step::bundle, QStringLiteral("---DPRE---")},
        {Step::access, QStringLiteral("__KESTROV_SSHAUTH__")},
        {Step::retention, QStringLiteral("__KESTROV_RETENTION__")},
        {Step::discovery, QStringLiteral("__ENDADOPTED__")},
        {Step::agentExport, QStringLiteral("/v1/export")},
        {Step::network, QStringLiteral("ip -brief address")},
    }};
    for (const auto& [step, mark] : marks) {
        if (command.contains(mark))
            return step;
    }
    return Step::other;
}

// Counts the remote commands, each one ssh child, by step on their way to the real runner.
class CountingRunner final : public TelemetryCommandRunning {
public:
    explicit CountingRunner(std::shared_ptr<const TelemetryCommandRunning> inner)
        : m_inner(std::move(inner))
    {
    }

    using TelemetryCommandRunning::run;
    using TelemetryCommandRunning::runAsync;

    QFuture<CommandOutput> runAsync(const QString& command,
                                    const ServerConfig& server,
                                    double timeoutSeconds,
                                    const std::optional<QString>& passwordOverride,
                                    const std::optional<QString>& remoteInput) const override
    {
        const size_t step = static_cast<size_t>(stepOf(command));
        {
            const QMutexLocker lock(&m_mutex);
            ++m_counts[step];
            // A retention script whose input is its mark alone appends nothing when run again.
            if (stepOf(command) != Step::retention || (remoteInput && !remoteInput->contains(u'\n')))
                m_last[step] = {command, remoteInput};
        }
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        return chain(m_inner->runAsync(command, server, timeoutSeconds, passwordOverride, remoteInput))
            .then(QtFuture::Launch::Sync,
                  [this, step, clock](const CommandOutput& output) {
                      const QMutexLocker lock(&m_mutex);
                      m_seconds[step] << clock->nsecsElapsed() / 1e9;
                      if (!output)
                          ++m_failures;
                      return output;
                  })
            .future();
    }

    // How long each command took, by step, since the last call.
    std::array<QList<double>, stepNames.size()> takeSeconds() const
    {
        const QMutexLocker lock(&m_mutex);
        return std::exchange(m_seconds, {});
    }

    // The commands that failed so far.
    int failures() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_failures;
    }

    std::array<int, stepNames.size()> counts() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_counts;
    }

    int count() const
    {
        const auto byStep = counts();
        return std::accumulate(byStep.begin(), byStep.end(), 0);
    }

    // A command and its input.
    using Sent = std::pair<QString, std::optional<QString>>;

    // The last command of each step with its input that a benchmark may run again without writing to
    // the server (of the retention's, one with nothing to append); an empty command for a step that
    // gave none.
    std::array<Sent, stepNames.size()> lastCommands() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_last;
    }

private:
    std::shared_ptr<const TelemetryCommandRunning> m_inner;
    mutable QMutex m_mutex;
    mutable std::array<Sent, stepNames.size()> m_last{};
    mutable std::array<int, stepNames.size()> m_counts{};
    mutable std::array<QList<double>, stepNames.size()> m_seconds{};
    mutable int m_failures = 0;
};

} // namespace kestrov::bench
