#pragma once

#include "concurrent/AnswerOnce.h"
#include "design/settings/Preferences.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "secrets/InMemorySecretStore.h"
#include "servers/ConfigLoader.h"
#include "shell/KestrovApp.h"

#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace kestrov::test {

// The application over a store whose collections the test answers by hand, with its files in a temporary
// folder, passwords and notifications in memory and a monotonic clock the test moves.
struct ShellWorld {
    ShellWorld()
        : preferences(dir.filePath(QStringLiteral("preferences.conf")))
    {
        preferences.setReduceMotion(true);
    }

    QString serversPath() const { return dir.filePath(QStringLiteral("servers.json")); }

    static ServerConfig server(const QString& name)
    {
        ServerConfig config;
        config.id = QUuid::createUuid();
        config.name = name;
        config.host = name + QStringLiteral(".lab");
        config.user = QStringLiteral("ana");
        return config;
    }

    void writeServers(const QList<ServerConfig>& servers) { ConfigLoader::save(servers, serversPath()); }

    TelemetryStoreParts parts()
    {
        TelemetryStoreParts parts;
        parts.collect = [this](const QList<ServerConfig>&) {
            pending.append(AnswerOnce<AppSnapshot>());
            return pending.last().future();
        };
        parts.passwords = KeychainPasswordStore(std::make_shared<InMemorySecretStore>());
        parts.serversPath = serversPath();
        parts.snapshotCachePath = dir.filePath(QStringLiteral("latest.json"));
        parts.labStoryPath = dir.filePath(QStringLiteral("lab-story.jsonl"));
        parts.localUserName = QStringLiteral("ana");
        parts.monotonic = [this] { return monotonic; };
        return parts;
    }

    KestrovApp& app()
    {
        if (!application)
            application = std::make_unique<KestrovApp>(preferences, notifier, parts(), secrets);
        return *application;
    }

    // Answers the oldest collection still waiting.
    void answer(const AppSnapshot& snapshot)
    {
        for (AnswerOnce<AppSnapshot>& promise : pending) {
            if (!promise.future().isFinished()) {
                promise.answer(AppSnapshot(snapshot));
                return;
            }
        }
    }

    QTemporaryDir dir;
    Preferences preferences;
    InMemoryDesktopNotifier notifier;
    // The keys saved in Settings.
    std::shared_ptr<InMemorySecretStore> secrets = std::make_shared<InMemorySecretStore>();
    QList<AnswerOnce<AppSnapshot>> pending;
    std::chrono::milliseconds monotonic{0};
    std::unique_ptr<KestrovApp> application;
};

} // namespace kestrov::test
