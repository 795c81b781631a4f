// One contract for every secret store: the in-memory fake (unit) and the desktop's Secret Service
// through QtKeychain (lab). Each check reads back through a second, fresh password store over a
// fresh backend as well, so an answer remembered in memory cannot hide what the store really holds.

#include "secrets/InMemorySecretStore.h"
#include "secrets/KeychainPasswordStore.h"
#include "secrets/QtKeychainSecretStore.h"

#include "LabEnvironment.h"
#include "concurrent/Chain.h"
#include "support/PasswordPrinting.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <future>

using namespace kestrov;

namespace {

struct StoreKind {
    const char* name;
    bool needsLab;
    // Gives the store under test; called again for the second, fresh view onto the same secrets.
    std::function<std::shared_ptr<SecretStore>(const std::shared_ptr<SecretStore>& first)> make;
};

// Blocking calls belong on worker threads, as the SSH runner makes them.
template <typename F>
auto onWorker(F f)
{
    return std::async(std::launch::async, std::move(f)).get();
}

class SecretStoreContract : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override
    {
        if (GetParam().needsLab) {
            KESTROV_LAB_VALUE_OR_SKIP(bus, "KESTROV_LAB_DBUS_ADDRESS");
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus.toUtf8());
        }
        m_backend = GetParam().make(nullptr);
        store.emplace(m_backend);
    }

    void TearDown() override
    {
        if (!m_backend)
            return;
        for (const QString& account : std::as_const(m_accounts))
            onWorker([&] { return m_backend->remove(KeychainPasswordStore::serviceName(), account).result(); });
    }

    // A server no other test run shares, so a lab keyring that outlives a run cannot interfere.
    ServerConfig server(const QString& user = QStringLiteral("alice"), qint64 port = 22)
    {
        ServerConfig s;
        s.id = QUuid::createUuid();
        s.name = QStringLiteral("contract");
        s.host = m_host;
        s.user = user;
        s.port = port;
        m_accounts << KeychainPasswordStore::account(s);
        return s;
    }

    // What a store that has remembered nothing yet reads for the server.
    PasswordRead freshRead(const ServerConfig& s)
    {
        const KeychainPasswordStore fresh(GetParam().make(m_backend));
        return onWorker([&] { return fresh.password(s); });
    }

    PasswordRead read(const ServerConfig& s)
    {
        return onWorker([&] { return store->password(s); });
    }

    PasswordChange save(const QString& password, const ServerConfig& s)
    {
        return onWorker([&] { return store->savePassword(password, s); });
    }

    PasswordChange remove(const ServerConfig& s)
    {
        return onWorker([&] { return store->deletePassword(s); });
    }

    std::shared_ptr<SecretStore> backend() const { return m_backend; }

    std::optional<KeychainPasswordStore> store;

private:
    std::shared_ptr<SecretStore> m_backend;
    QString m_host = QStringLiteral("gpu-%1.contract.test").arg(QUuid::createUuid().toString(QUuid::Id128));
    QStringList m_accounts;
};

TEST_P(SecretStoreContract, SavesOverwritesReadsAndDeletes)
{
    const ServerConfig s = server();
    EXPECT_EQ(read(s), PasswordRead(std::nullopt));

    ASSERT_TRUE(save(QStringLiteral("first secret"), s));
    EXPECT_EQ(read(s), PasswordRead(QStringLiteral("first secret")));
    EXPECT_EQ(freshRead(s), PasswordRead(QStringLiteral("first secret")));

    ASSERT_TRUE(save(QStringLiteral("second"), s));
    EXPECT_EQ(read(s), PasswordRead(QStringLiteral("second")));
    EXPECT_EQ(freshRead(s), PasswordRead(QStringLiteral("second")));

    ASSERT_TRUE(remove(s));
    EXPECT_EQ(read(s), PasswordRead(std::nullopt));
    EXPECT_EQ(freshRead(s), PasswordRead(std::nullopt));
    EXPECT_TRUE(remove(s)) << "deleting what is not there succeeds";
}

TEST_P(SecretStoreContract, EmptyPasswordIsSavedAndIsNotAbsent)
{
    const ServerConfig s = server();
    ASSERT_TRUE(save(QString(), s));
    EXPECT_EQ(freshRead(s), PasswordRead(QString()));
    const KeychainPasswordStore fresh(GetParam().make(backend()));
    EXPECT_TRUE(onWorker([&] { return fresh.hasPassword(s); }));
}

TEST_P(SecretStoreContract, PasswordTextSurvivesByteForByte)
{
    const ServerConfig s = server();
    const QString password = QStringLiteral(" p\u00e4ss w\u00f6rd 'q' \"dq\" \\ $HOME \u2713 \U0001F511\n");
    ASSERT_TRUE(save(password, s));
    EXPECT_EQ(freshRead(s), PasswordRead(password));
}

TEST_P(SecretStoreContract, RecordsWithTheSameDestinationAndPortShareOnePassword)
{
    const ServerConfig a = server(QStringLiteral("alice"));
    ServerConfig b = a;
    b.id = QUuid::createUuid();
    b.name = QStringLiteral("another name");
    b.user = QStringLiteral("  alice \n"); // blanks around the user do not change the account
    ASSERT_TRUE(save(QStringLiteral("shared"), a));
    EXPECT_EQ(freshRead(b), PasswordRead(QStringLiteral("shared")));

    // Another user or port is another account: nothing is carried over.
    EXPECT_EQ(freshRead(server(QStringLiteral("bob"))), PasswordRead(std::nullopt));
    EXPECT_EQ(freshRead(server(QStringLiteral("alice"), 2222)), PasswordRead(std::nullopt));
    EXPECT_EQ(freshRead(server(QStringLiteral("  "))), PasswordRead(std::nullopt));

    ASSERT_TRUE(remove(b));
    EXPECT_EQ(freshRead(a), PasswordRead(std::nullopt));
}

TEST_P(SecretStoreContract, SecretThatIsNotTextReadsAsUndecodable)
{
    const ServerConfig s = server();
    const QString account = KeychainPasswordStore::account(s);
    const QString service = KeychainPasswordStore::serviceName();
    ASSERT_TRUE(save(QStringLiteral("text first"), s));

    const QByteArray notText("\xff\xfe\x00\x01", 4);
    ASSERT_TRUE(onWorker([&] { return backend()->write(service, account, notText).result(); }));
    EXPECT_EQ(onWorker([&] { return backend()->read(service, account).result(); }), SecretRead(notText));
    EXPECT_EQ(freshRead(s), PasswordRead(std::unexpected(KeychainPasswordError::invalidPasswordData())));

    // Saving text again replaces it.
    ASSERT_TRUE(save(QStringLiteral("text again"), s));
    EXPECT_EQ(freshRead(s), PasswordRead(QStringLiteral("text again")));
}

TEST_P(SecretStoreContract, AsynchronousAnswersContinueOnTheMainThread)
{
    ASSERT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    const ServerConfig s = server();
    QObject receiver;
    QEventLoop loop;
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    std::optional<PasswordRead> answer;
    QThread* answeredOn = nullptr;

    chain(store->savePasswordAsync(QStringLiteral("from the main thread"), s))
        .then(&receiver,
              [&](PasswordChange saved) {
                  EXPECT_TRUE(saved);
                  const KeychainPasswordStore fresh(GetParam().make(backend()));
                  return fresh.passwordAsync(s);
              })
        .unwrap()
        .then(&receiver, [&](PasswordRead read) {
            answer = read;
            answeredOn = QThread::currentThread();
            loop.quit();
        });
    // A store that answers at once may have continued already, before the loop runs.
    if (!answer)
        loop.exec();

    ASSERT_TRUE(answer) << "no answer within 20 s";
    EXPECT_EQ(*answer, PasswordRead(QStringLiteral("from the main thread")));
    EXPECT_EQ(answeredOn, QThread::currentThread());
}

// Other clients of the Secret Service find the password under the service and account names, as
// the password itself (not an encoding of it).
TEST(OnLabSecretService, SavedPasswordIsTheItemOfTheServiceAndAccount)
{
    KESTROV_LAB_VALUE_OR_SKIP(bus, "KESTROV_LAB_DBUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.toUtf8());
    const KeychainPasswordStore store(std::make_shared<QtKeychainSecretStore>());
    ServerConfig s;
    s.user = QStringLiteral("alice");
    s.host = QStringLiteral("gpu-%1.lookup.test").arg(QUuid::createUuid().toString(QUuid::Id128));
    const QString password = QStringLiteral("l\u00f6\u00f6k me up");
    ASSERT_TRUE(onWorker([&] { return store.savePassword(password, s); }));

    QProcess lookup;
    lookup.start(QStringLiteral("secret-tool"),
                 {QStringLiteral("lookup"), QStringLiteral("server"), QStringLiteral("com.orvane.Kestrov.ssh-password"),
                  QStringLiteral("user"), QStringLiteral("alice@") + s.host + QStringLiteral(":22")});
    ASSERT_TRUE(lookup.waitForFinished(20000)) << "secret-tool (libsecret-tools) did not run";
    const QByteArray found = lookup.readAllStandardOutput();
    EXPECT_EQ(lookup.exitCode(), 0) << lookup.readAllStandardError().toStdString();
    EXPECT_EQ(found, password.toUtf8());

    ASSERT_TRUE(onWorker([&] { return store.deletePassword(s); }));
    lookup.start(lookup.program(), lookup.arguments());
    ASSERT_TRUE(lookup.waitForFinished(20000));
    EXPECT_TRUE(lookup.readAllStandardOutput().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(InMemory,
                         SecretStoreContract,
                         ::testing::Values(StoreKind{"InMemory", false,
                                                     [](const std::shared_ptr<SecretStore>& first) {
                                                         return first ? first : std::make_shared<InMemorySecretStore>();
                                                     }}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(OnLabSecretService,
                         SecretStoreContract,
                         ::testing::Values(StoreKind{"QtKeychain", true,
                                                     [](const std::shared_ptr<SecretStore>&) {
                                                         return std::make_shared<QtKeychainSecretStore>();
                                                     }}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
