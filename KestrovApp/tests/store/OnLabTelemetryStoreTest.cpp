// The telemetry store against the test lab: one real collection pass over its SSH server, and SSH
// passwords kept in gnome-keyring on the lab's D-Bus session.
#include "LabGPURegistration.h"
#include "QtPrinting.h"

#include "LabEnvironment.h"
#include "ScopedEnvironmentVariable.h"
#include "TestFiles.h"

#include "design/settings/Preferences.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "secrets/InMemorySecretStore.h"
#include "secrets/QtKeychainSecretStore.h"
#include "servers/ConfigLoader.h"
#include "snapshot/SnapshotDiskStore.h"
#include "ssh/SSHCommandRunner.h"
#include "store/TelemetryStore.h"
#include "support/LabCollection.h"
#include "text/ShellQuote.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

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

    // Cache and passport writes still running finish before the folder goes.
    ~LabStore()
    {
        store.reset();
        QThreadPool::globalInstance()->waitForDone();
    }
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

TEST(OnLabTelemetryStore, APassRecordsTheUsersGPUJobCachesTheLabAndScopesItToTheUser)
{
    KESTROV_LAB_VALUE_OR_SKIP(serversJson, "KESTROV_LAB_SERVERS_JSON");
    KESTROV_LAB_VALUE_OR_SKIP(apps, "KESTROV_LAB_GPU_APPS");
    const ServerConfig labServer = ConfigLoader::load(serversJson).value_or(QList<ServerConfig>{}).value(0);
    ASSERT_FALSE(labServer.user.isEmpty());
    // The job is idle, and idle processes sort last in the CPU-ordered table: it holds GPU memory, so it stays in
    // the usual 300 rows however many busier processes the machine runs.
    ASSERT_EQ(labServer.processLimit, ServerConfig::defaultProcessLimit);
    const KeychainPasswordStore passwords(std::make_shared<InMemorySecretStore>());
    const SSHCommandRunner runner(passwords);
    const auto onLab = [&](const QString& command) {
        const QFuture<CommandOutput> output = runner.runAsync(command, labServer, 30, {}, {});
        EXPECT_TRUE(QTest::qWaitFor([&] { return output.isFinished(); }, 40000));
        return output.result().value_or(QString()).trimmed();
    };
    // A job of the lab account holding 4096 MiB on GPU 0.
    const QString sleeper
        = onLab(u"nohup sleep 600 >/dev/null 2>&1 </dev/null & p=$!; f="_s + ShellQuote::quoted(apps + u'/')
                + u"\"$p\" && "_s + test::gpuRegistrationCommand(u"\"$f\""_s, 0, 4096) + u"; echo \"$p\""_s);
    ASSERT_GT(sleeper.toLongLong(), 0);

    const test::LabCollection collection(passwords);
    TelemetryStoreParts parts;
    parts.collect = collection.collect();
    parts.passwords = passwords;
    LabStore lab(std::move(parts));
    ASSERT_TRUE(QFile::copy(serversJson, lab.dir.filePath(u"servers.json"_s)));

    const QFuture<bool> refreshed = lab.store->refresh(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed.isFinished(); }, 120000));
    onLab(u"kill "_s + sleeper);
    ASSERT_EQ(lab.store->snapshot().servers.value(0).state, ServerConnectionState::connected);

    const QString id = UserRunPassportRecord::processID(labServer.user, labServer.name, sleeper.toLongLong());
    const auto passport = std::ranges::find(lab.store->runPassportRecords(), id, &UserRunPassportRecord::id);
    ASSERT_NE(passport, lab.store->runPassportRecords().end()) << id.toStdString();
    EXPECT_EQ(passport->status, RunStatus::running);
    // At least the job's own memory: the user's run on the shared lab also counts their other GPU work.
    EXPECT_GE(passport->vramUsedGB, 3.9);

    const AppSnapshot view = lab.store->visibleSnapshot();
    EXPECT_TRUE(
        std::ranges::any_of(view.processes, [&](const ProcessStat& p) { return p.pid == sleeper.toLongLong(); }));
    EXPECT_TRUE(std::ranges::all_of(view.processes, [&](const ProcessStat& p) { return p.owner == labServer.user; }));

    QThreadPool::globalInstance()->waitForDone();
    const QString cache = lab.dir.filePath(u"latest.json"_s);
    const std::optional<AppSnapshot> cached = SnapshotDiskStore::read(cache);
    ASSERT_TRUE(cached);
    EXPECT_LT(qAbs(cached->timestamp.msecsTo(lab.store->snapshot().timestamp)), 1000) << "whole seconds on disk";
    EXPECT_EQ(cached->servers.size(), 1);
    EXPECT_TRUE(cached->processes.isEmpty()) << "the trimmed copy";
    EXPECT_EQ(QFile::permissions(cache) & test::groupOrOthers, QFile::Permissions());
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
