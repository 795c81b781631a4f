#pragma once

// A runner around a real one that remembers every command it passes on, for lab tests that check
// which commands went out. It can also run a command of the test's own just before each command
// that carries a given marker (to change the server between two steps of a pass).
#include "concurrent/Chain.h"
#include "ssh/TelemetryCommandRunning.h"

#include <QStringList>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

namespace kestrov::test {

class RecordingRunner final : public TelemetryCommandRunning {
public:
    using TelemetryCommandRunning::run;
    using TelemetryCommandRunning::runAsync;

    explicit RecordingRunner(std::shared_ptr<const TelemetryCommandRunning> inner)
        : m_inner(std::move(inner))
    {
    }

    QFuture<CommandOutput> runAsync(const QString& command,
                                    const ServerConfig& server,
                                    double timeoutSeconds,
                                    const std::optional<QString>& passwordOverride,
                                    const std::optional<QString>& remoteInput) const override
    {
        std::optional<QString> before;
        {
            std::lock_guard lock(m_mutex);
            m_commands.append(command);
            if (m_before && command.contains(m_before->marker))
                before = m_before->command;
        }
        if (!before)
            return m_inner->runAsync(command, server, timeoutSeconds, passwordOverride, remoteInput);
        return chain(m_inner->runAsync(*before, server, 60))
            .then(QtFuture::Launch::Sync,
                  [=, inner = m_inner](const CommandOutput&) {
                      return inner->runAsync(command, server, timeoutSeconds, passwordOverride, remoteInput);
                  })
            .unwrap();
    }

    // Runs `command` on the same server before each command whose text contains `marker`.
    void runBeforeEach(const QString& marker, const QString& command)
    {
        std::lock_guard lock(m_mutex);
        m_before = Before{marker, command};
    }

    QStringList commands() const
    {
        std::lock_guard lock(m_mutex);
        return m_commands;
    }

    // How many commands went out whose text contains `marker`.
    qsizetype count(const QString& marker) const
    {
        const QStringList sent = commands();
        return std::count_if(sent.cbegin(), sent.cend(),
                             [&marker](const QString& command) { return command.contains(marker); });
    }

private:
    struct Before {
        QString marker;
        QString command;
    };

    const std::shared_ptr<const TelemetryCommandRunning> m_inner;
    mutable std::mutex m_mutex;
    mutable QStringList m_commands;
    std::optional<Before> m_before;
};

} // namespace kestrov::test
