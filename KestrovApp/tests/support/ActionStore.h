#pragma once

// A telemetry store for the tests of its remote actions: its collector runs commands through a
// scripted runner that records them, its collections wait until the test answers them, and its
// server list and cache live in a temporary folder.
#include "concurrent/AnswerOnce.h"
#include "concurrent/ReadyFuture.h"
#include "design/settings/Preferences.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "secrets/InMemorySecretStore.h"
#include "servers/ConfigLoader.h"
#include "store/TelemetryStore.h"

#include <QCoreApplication>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>

namespace kestrov::test {

// Answers every command from a function, or passes it to a real runner, and remembers it. While
// holding, each scripted command waits until the test releases it. Callable from any thread.
class ScriptedRunner final : public TelemetryCommandRunning {
public:
    ScriptedRunner() = default;
    explicit ScriptedRunner(std::shared_ptr<const TelemetryCommandRunning> inner)
        : m_inner(std::move(inner))
    {
    }

    struct Call {
        QString command;
        ServerConfig server;
        double timeoutSeconds = 0;
        std::optional<QString> remoteInput{};
    };
    using Answer = std::function<CommandOutput(const Call&)>;

    using TelemetryCommandRunning::run;
    using TelemetryCommandRunning::runAsync;

    QFuture<CommandOutput> runAsync(const QString& command,
                                    const ServerConfig& server,
                                    double timeoutSeconds,
                                    const std::optional<QString>& passwordOverride,
                                    const std::optional<QString>& remoteInput) const override
    {
        const Call call{command, server, timeoutSeconds, remoteInput};
        std::lock_guard lock(m_mutex);
        m_calls.append(call);
        if (m_inner)
            return m_inner->runAsync(command, server, timeoutSeconds, passwordOverride, remoteInput);
        if (!m_holding)
            return readyFuture(m_answer ? m_answer(call) : CommandOutput(QString()));
        m_held.append({call, AnswerOnce<CommandOutput>()});
        return m_held.last().second.future();
    }

    void setAnswer(Answer answer)
    {
        std::lock_guard lock(m_mutex);
        m_answer = std::move(answer);
    }

    void hold(bool holding)
    {
        std::lock_guard lock(m_mutex);
        m_holding = holding;
    }

    // Answers the oldest held command.
    void releaseOne() { release(0); }

    // Answers the held command made `index`-th among those still held, once it has been sent: a
    // command that follows an earlier answer goes out after that answer's continuations ran.
    void release(qsizetype index)
    {
        const bool sent = QTest::qWaitFor([&] { return heldCount() > index; }, 5000);
        EXPECT_TRUE(sent) << "no held command " << index << " to answer";
        if (!sent)
            return;
        std::pair<Call, AnswerOnce<CommandOutput>> held;
        {
            std::lock_guard lock(m_mutex);
            held = m_held.takeAt(index);
        }
        held.second.answer(m_answer ? m_answer(held.first) : CommandOutput(QString()));
    }

    // Answers the oldest held command `which` accepts, once it has been sent: for commands that go out side by
    // side in no fixed order.
    void releaseFirst(const std::function<bool(const QString& command)>& which)
    {
        const auto index = [&] {
            std::lock_guard lock(m_mutex);
            const auto found
                = std::ranges::find_if(m_held, [&](const auto& held) { return which(held.first.command); });
            return found == m_held.end() ? qsizetype(-1) : qsizetype(found - m_held.begin());
        };
        const bool sent = QTest::qWaitFor([&] { return index() >= 0; }, 5000);
        EXPECT_TRUE(sent) << "no such held command to answer";
        if (sent)
            release(index());
    }

    qsizetype heldCount() const
    {
        std::lock_guard lock(m_mutex);
        return m_held.size();
    }

    QList<Call> calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

    // How many commands went out whose text contains `marker`.
    qsizetype count(const QString& marker) const
    {
        const QList<Call> sent = calls();
        return std::ranges::count_if(sent, [&](const Call& call) { return call.command.contains(marker); });
    }

private:
    const std::shared_ptr<const TelemetryCommandRunning> m_inner;
    mutable std::mutex m_mutex;
    Answer m_answer;
    bool m_holding = false;
    mutable QList<Call> m_calls;
    mutable QList<std::pair<Call, AnswerOnce<CommandOutput>>> m_held;
};

template <typename T>
T awaitFuture(const QFuture<T>& future, int milliseconds = 5000)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, milliseconds));
    return future.isFinished() && future.resultCount() > 0 ? future.result() : T{};
}

class ActionStoreTest : public ::testing::Test {
protected:
    // Cache and passport writes still running finish before the folder goes.
    ~ActionStoreTest() override
    {
        m_store.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    // Writes the server list before the store is made, so the store starts with it.
    void useServers(const QList<ServerConfig>& servers)
    {
        ASSERT_TRUE(ConfigLoader::save(servers, m_dir.filePath(QStringLiteral("servers.json"))));
    }

    TelemetryStore& store()
    {
        if (!m_store) {
            TelemetryStoreParts parts;
            parts.collect = [this](const QList<ServerConfig>& servers) {
                ++m_collectionCount;
                if (m_collect)
                    return m_collect(servers);
                m_collections.append(AnswerOnce<AppSnapshot>());
                return m_collections.last().future();
            };
            parts.collector = RemoteTelemetryCollector(
                CollectionContext{m_runner, {}, KeychainPasswordStore(m_secrets), &m_addresses, [] {
                                      return QDateTime::currentDateTimeUtc();
                                  }});
            parts.passwords = KeychainPasswordStore(m_secrets);
            parts.serversPath = m_dir.filePath(QStringLiteral("servers.json"));
            parts.snapshotCachePath = m_dir.filePath(QStringLiteral("latest.json"));
            parts.labStoryPath = m_dir.filePath(QStringLiteral("lab-story.jsonl"));
            parts.localUserName = QStringLiteral("localme");
            parts.administratorLogin = m_administratorLogin;
            parts.adminRoleHoldsForTests = m_adminRoleHolds;
            parts.inferenceWatchdog = m_watchdog;
            m_store = std::make_unique<TelemetryStore>(m_preferences, m_notifier, std::move(parts));
        }
        return *m_store;
    }

    qsizetype collectionCount() const { return m_collectionCount; }

    // Finishes the oldest collection still waiting with `snapshot`.
    void answerCollection(const AppSnapshot& snapshot)
    {
        for (const AnswerOnce<AppSnapshot>& pending : m_collections) {
            if (pending.answer(snapshot)) {
                QCoreApplication::processEvents();
                return;
            }
        }
        ADD_FAILURE() << "no collection is waiting";
    }

    QTemporaryDir m_dir;
    Preferences m_preferences{m_dir.filePath(QStringLiteral("preferences.conf"))};
    InMemoryDesktopNotifier m_notifier;
    std::shared_ptr<InMemorySecretStore> m_secrets = std::make_shared<InMemorySecretStore>();
    PublicIPCache m_addresses;
    std::shared_ptr<ScriptedRunner> m_runner = std::make_shared<ScriptedRunner>();
    QString m_administratorLogin;
    bool m_adminRoleHolds = false;
    std::chrono::milliseconds m_watchdog{150000};
    // When set, collections go here instead of waiting for the test's answer.
    std::function<QFuture<AppSnapshot>(const QList<ServerConfig>&)> m_collect;
    qsizetype m_collectionCount = 0;
    QList<AnswerOnce<AppSnapshot>> m_collections;
    std::unique_ptr<TelemetryStore> m_store;
};

} // namespace kestrov::test
