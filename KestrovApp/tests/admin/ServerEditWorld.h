#pragma once

// A store over a server list in a temporary folder and passwords in memory, with a connection test the test
// answers by hand, for the server editor and the servers screen.
#include "concurrent/AnswerOnce.h"
#include "concurrent/ReadyFuture.h"
#include "design/controls/ODField.h"
#include "design/settings/Preferences.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "screens/admin/ODServerEditSheet.h"
#include "secrets/InMemorySecretStore.h"
#include "servers/ConfigLoader.h"
#include "store/TelemetryStore.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace kestrov::test {

struct ServerEditWorld {
    struct Test {
        ServerConfig server;
        std::optional<QString> password;
        AnswerOnce<ConnectionTestOutcome> answer;
    };

    ServerEditWorld()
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

    TelemetryStore& store()
    {
        if (!telemetry) {
            TelemetryStoreParts parts;
            parts.collect = [this](const QList<ServerConfig>&) { return readyFuture(AppSnapshot(collected)); };
            parts.passwords = passwords;
            parts.serversPath = serversPath();
            parts.snapshotCachePath = dir.filePath(QStringLiteral("latest.json"));
            parts.labStoryPath = dir.filePath(QStringLiteral("lab-story.jsonl"));
            parts.localUserName = QStringLiteral("ana");
            telemetry = std::make_unique<TelemetryStore>(preferences, notifier, std::move(parts));
        }
        return *telemetry;
    }

    // Remembers each test and answers it when the test says.
    ServerConnectionTest connectionTest()
    {
        return [this](const ServerConfig& server, const std::optional<QString>& password) {
            tests.append(std::make_shared<Test>(Test{server, password, {}}));
            return tests.last()->answer.future();
        };
    }

    std::unique_ptr<ODServerEditSheet> sheet(const ServerConfig& draft, bool isNewRecord)
    {
        auto sheet = std::make_unique<ODServerEditSheet>(store(), connectionTest(), draft, isNewRecord);
        sheet->show();
        return sheet;
    }

    // One refresh of the store, over `collected`; true once it has ended.
    [[nodiscard]] bool publish()
    {
        const QFuture<bool> done = store().refresh(false);
        return QTest::qWaitFor([&] { return done.isFinished(); }, 5000);
    }

    QByteArray serversFile() const
    {
        QFile file(serversPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    Preferences preferences;
    InMemoryDesktopNotifier notifier;
    std::shared_ptr<InMemorySecretStore> backend = std::make_shared<InMemorySecretStore>();
    KeychainPasswordStore passwords{backend};
    // What every collection of the store answers.
    AppSnapshot collected;
    std::unique_ptr<TelemetryStore> telemetry;
    QList<std::shared_ptr<Test>> tests;
};

// Replaces the field's text as typing would.
inline void type(ODField* field, const QString& text)
{
    QLineEdit* editor = field->editor();
    editor->setFocus();
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
}

} // namespace kestrov::test
