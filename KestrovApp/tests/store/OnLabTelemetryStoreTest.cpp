// The telemetry store against the test lab: one real collection pass over its SSH server, and SSH
// passwords kept in gnome-keyring on the lab's D-Bus session.
#include "QtPrinting.h"

#include "LabEnvironment.h"
#include "ScopedEnvironmentVariable.h"

#include "design/settings/Preferences.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "secrets/InMemorySecretStore.h"
#include "secrets/QtKeychainSecretStore.h"
#include "servers/ConfigLoader.h"
#include "store/TelemetryStore.h"
#include "support/LabCollection.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

struct LabStore {
    explicit LabStore(TelemetryStoreParts parts)
        : preferences(dir.filePath(u"preferences.conf"_s))
    {
        parts.serversPath = dir.filePath(u"servers.json"_s);
        parts.snapshotCachePath = dir.filePath(u"latest.json"_s);
        parts.labStoryPath = dir.filePath(u"lab-story.jsonl"_s);
        store = std::make_unique<TelemetryStore>(preferences, notifier, std::move(parts));
    }

    QTemporaryDir dir;
    Preferences preferences;
    InMemoryDesktopNotifier notifier;
    std::unique_ptr<TelemetryStore> store;
};

} // namespace

TEST(OnLabTelemetryStore, OnePassPublishesTheLabServerAndAHistorySample)
{
    KESTROV_LAB_VALUE_OR_SKIP(serversJson, "KESTROV_LAB_SERVERS_JSON");
    const KeychainPasswordStore passwords(std::make_shared<InMemorySecretStore>());
    const test::LabCollection collection(passwords);

    TelemetryStoreParts parts;
    parts.collect = collection.collect();
    parts.passwords = passwords;
    LabStore lab(std::move(parts));
    ASSERT_TRUE(QFile::copy(serversJson, lab.dir.filePath(u"servers.json"_s)));

    const QFuture<bool> refreshed = lab.store->refresh(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed.isFinished(); }, 120000));
    EXPECT_TRUE(refreshed.result());
    const AppSnapshot& snapshot = lab.store->snapshot();
    ASSERT_EQ(snapshot.servers.size(), 1);
    EXPECT_EQ(snapshot.servers.first().name, u"kestrov-lab"_s);
    EXPECT_EQ(snapshot.servers.first().state, ServerConnectionState::connected) << "the lab's server answered";
    EXPECT_FALSE(snapshot.servers.first().gpus.isEmpty());
    ASSERT_EQ(lab.store->snapshotHistory().size(), 2);
    EXPECT_EQ(lab.store->snapshotHistory().last().timestamp, snapshot.timestamp);
    EXPECT_FALSE(lab.store->lastError());
    EXPECT_FALSE(lab.store->isRefreshing());
}

TEST(OnLabTelemetryStore, PasswordsRoundTripThroughTheKeyring)
{
    KESTROV_LAB_VALUE_OR_SKIP(bus, "KESTROV_LAB_DBUS_ADDRESS");
    const test::ScopedEnvironmentVariable session("DBUS_SESSION_BUS_ADDRESS", bus.toUtf8());
    TelemetryStoreParts parts;
    parts.passwords = KeychainPasswordStore(std::make_shared<QtKeychainSecretStore>());
    LabStore lab(std::move(parts));
    ServerConfig server;
    server.id = QUuid::createUuid();
    server.name = u"store-keyring"_s;
    server.host = u"store-keyring-%1.lab"_s.arg(QUuid::createUuid().toString(QUuid::Id128));
    server.user = u"ana"_s;
    ASSERT_TRUE(lab.store->saveServer(server));

    const auto await = [](const auto& future) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 20000));
        return future.result();
    };
    ASSERT_TRUE(await(lab.store->savePassword(u"p\u00e4ss w'rd"_s, server)));
    // Read through a fresh store each time: a store remembers its own answers.
    const auto inKeyring
        = [&] { return await(KeychainPasswordStore(std::make_shared<QtKeychainSecretStore>()).passwordAsync(server)); };
    EXPECT_EQ(inKeyring(), PasswordRead(u"p\u00e4ss w'rd"_s));

    ASSERT_TRUE(lab.store->deleteServer(server.id));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const PasswordRead read = inKeyring();
            return read && !read->has_value();
        },
        20000))
        << "deleting its only server removes the password";
}
