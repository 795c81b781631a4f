#include "secrets/KeychainPasswordStore.h"
#include "secrets/InMemorySecretStore.h"
#include "secrets/QtKeychainSecretStore.h"

#include "concurrent/ReadyFuture.h"
#include "support/PasswordPrinting.h"

#include <QDir>
#include <QPromise>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <future>

using namespace kestrov;

namespace {

const QString service = QStringLiteral("com.orvane.Kestrov.ssh-password");

ServerConfig server(const char* user = "alice", const char* host = "gpu-1", qint64 port = 22)
{
    ServerConfig s;
    s.id = QUuid::createUuid();
    s.name = QStringLiteral("gpu");
    s.user = QString::fromUtf8(user);
    s.host = QString::fromUtf8(host);
    s.port = port;
    return s;
}

template <typename F>
auto onWorker(F f)
{
    return std::async(std::launch::async, std::move(f)).get();
}

TEST(KeychainPasswordStore, ServiceIsTheBundleIdentifierWithTheSSHPasswordSuffix)
{
    EXPECT_EQ(KeychainPasswordStore::serviceName(), service);
}

struct AccountCase {
    const char* user;
    const char* host;
    qint64 port;
    const char* account;
};

class KeychainPasswordAccount : public ::testing::TestWithParam<AccountCase> { };

TEST_P(KeychainPasswordAccount, IsTheTrimmedDisplayAddress)
{
    const ServerConfig s = server(GetParam().user, GetParam().host, GetParam().port);
    EXPECT_EQ(KeychainPasswordStore::account(s), QString::fromUtf8(GetParam().account));

    // The item is filed under exactly that account.
    auto backend = std::make_shared<InMemorySecretStore>();
    ASSERT_TRUE(KeychainPasswordStore(backend).savePassword(QStringLiteral("pw"), s));
    EXPECT_EQ(backend->read(service, QString::fromUtf8(GetParam().account)).result(), SecretRead("pw"));
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         KeychainPasswordAccount,
                         ::testing::Values(AccountCase{"alice", "gpu-1", 22, "alice@gpu-1:22"},
                                           AccountCase{" alice\n", "gpu-1", 2222, "alice@gpu-1:2222"},
                                           AccountCase{"  ", "gpu-1", 22, "gpu-1:22"},
                                           // An editor's draft keeps the blanks typed; the record is saved
                                           // trimmed and must find the same item.
                                           AccountCase{"alice", " gpu-1", 22, "alice@gpu-1:22"},
                                           AccountCase{"alice", "gpu-1 \t", 22, "alice@gpu-1:22"},
                                           AccountCase{" ", " gpu-1\n", 22, "gpu-1:22"}));

TEST(KeychainPasswordStore, RemembersTheLatestAnswerPerAccount)
{
    auto backend = std::make_shared<InMemorySecretStore>();
    const KeychainPasswordStore store(backend);
    const ServerConfig a = server("alice");
    const ServerConfig b = server("bob");

    EXPECT_EQ(store.password(a), PasswordRead(std::nullopt));
    EXPECT_EQ(store.password(a), PasswordRead(std::nullopt));
    EXPECT_EQ(backend->readCount(), 1);

    ASSERT_TRUE(store.savePassword(QStringLiteral("one"), a));
    EXPECT_EQ(store.password(a), PasswordRead(QStringLiteral("one")));
    EXPECT_EQ(backend->readCount(), 1);

    EXPECT_EQ(store.password(b), PasswordRead(std::nullopt));
    EXPECT_EQ(backend->readCount(), 2);

    ASSERT_TRUE(store.deletePassword(a));
    EXPECT_EQ(store.password(a), PasswordRead(std::nullopt));
    EXPECT_EQ(backend->readCount(), 2);

    // A copy shares what the store remembers.
    const KeychainPasswordStore copy = store;
    ASSERT_TRUE(copy.savePassword(QStringLiteral("two"), b));
    EXPECT_EQ(store.password(b), PasswordRead(QStringLiteral("two")));
    EXPECT_EQ(backend->readCount(), 2);
}

class KeychainPasswordFailure : public ::testing::TestWithParam<SecretStoreError> { };

TEST_P(KeychainPasswordFailure, CarriesTheStoreStatusAndIsNeverRemembered)
{
    auto backend = std::make_shared<InMemorySecretStore>();
    const KeychainPasswordStore store(backend);
    const ServerConfig s = server();
    ASSERT_TRUE(store.savePassword(QStringLiteral("old"), s));

    backend->setFailure(GetParam());
    const auto expected = KeychainPasswordError::unhandledStatus(static_cast<qint32>(GetParam()));
    EXPECT_EQ(store.savePassword(QStringLiteral("new"), s), PasswordChange(std::unexpected(expected)));
    EXPECT_EQ(store.password(s), PasswordRead(std::unexpected(expected)));
    EXPECT_FALSE(store.hasPassword(s));
    EXPECT_EQ(store.deletePassword(s), PasswordChange(std::unexpected(expected)));
    EXPECT_EQ(description(expected),
              QStringLiteral("Keyring operation failed with status %1.").arg(static_cast<qint32>(GetParam())));

    // Once the store answers again, the password it really holds is read, not a remembered one.
    backend->setFailure(std::nullopt);
    const int reads = backend->readCount();
    EXPECT_EQ(store.password(s), PasswordRead(QStringLiteral("old")));
    EXPECT_EQ(backend->readCount(), reads + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         KeychainPasswordFailure,
                         ::testing::Values(SecretStoreError::accessDenied,
                                           SecretStoreError::accessDeniedByUser,
                                           SecretStoreError::noBackendAvailable,
                                           SecretStoreError::otherError));

TEST(KeychainPasswordStore, ErrorTextsAreFixed)
{
    EXPECT_EQ(description(KeychainPasswordError::unhandledStatus(-25308)),
              u"Keyring operation failed with status -25308.");
    EXPECT_EQ(description(KeychainPasswordError::invalidPasswordData()), u"The saved password could not be decoded.");
}

TEST(KeychainPasswordStore, HasPasswordOnlyForASuccessfulReadWithAPassword)
{
    auto backend = std::make_shared<InMemorySecretStore>();
    const KeychainPasswordStore store(backend);
    const ServerConfig s = server();
    EXPECT_FALSE(store.hasPassword(s));
    ASSERT_TRUE(backend->write(service, KeychainPasswordStore::account(s), QByteArray("\xc3\x28", 2)).result());
    EXPECT_FALSE(store.hasPassword(s));
    ASSERT_TRUE(store.savePassword(QString(), s));
    EXPECT_TRUE(store.hasPassword(s));
}

// A backend whose calls wait until the test answers them, to order reads against saves and deletes.
class ManualStore final : public SecretStore {
public:
    QFuture<SecretRead> read(const QString&, const QString&) override { return pend(reads); }
    QFuture<SecretChange> write(const QString&, const QString&, const QByteArray&) override { return pend(changes); }
    QFuture<SecretChange> remove(const QString&, const QString&) override { return pend(changes); }

    template <typename T>
    static void answer(const std::shared_ptr<QPromise<T>>& promise, T value)
    {
        promise->addResult(std::move(value));
        promise->finish();
    }

    QList<std::shared_ptr<QPromise<SecretRead>>> reads;
    QList<std::shared_ptr<QPromise<SecretChange>>> changes;

private:
    template <typename T>
    static QFuture<T> pend(QList<std::shared_ptr<QPromise<T>>>& list)
    {
        list.append(std::make_shared<QPromise<T>>());
        list.last()->start();
        return list.last()->future();
    }
};

TEST(KeychainPasswordStore, ReadThatASaveOrDeleteOvertakesIsNotRemembered)
{
    auto backend = std::make_shared<ManualStore>();
    const KeychainPasswordStore store(backend);
    const ServerConfig s = server();

    // The read starts first, the save ends first.
    QFuture<PasswordRead> early = store.passwordAsync(s);
    QFuture<PasswordChange> saved = store.savePasswordAsync(QStringLiteral("new"), s);
    ManualStore::answer(backend->changes[0], SecretChange());
    ManualStore::answer(backend->reads[0], SecretRead(QByteArray("old")));
    EXPECT_EQ(early.result(), PasswordRead(QStringLiteral("old")));
    EXPECT_TRUE(saved.result());
    EXPECT_EQ(store.password(s), PasswordRead(QStringLiteral("new")));

    // The delete starts first, the read starts while it runs and ends after it.
    QFuture<PasswordChange> deleted = store.deletePasswordAsync(s);
    early = store.passwordAsync(s);
    ManualStore::answer(backend->changes[1], SecretChange());
    ManualStore::answer(backend->reads[1], SecretRead(QByteArray("stale")));
    EXPECT_TRUE(deleted.result());
    EXPECT_EQ(store.password(s), PasswordRead(std::nullopt));
    EXPECT_EQ(backend->reads.size(), 2) << "the last answers came from memory";
}

// The real QtKeychain backend with no session bus to reach: nothing may fall back to a file.
TEST(KeychainPasswordStoreWithoutSecretService, SavingFailsAndNothingIsWrittenInTheClear)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QTemporaryDir home;
            qputenv("HOME", home.path().toUtf8());
            qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
            qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
            qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.filePath(QStringLiteral("no-bus")).toUtf8());
            const KeychainPasswordStore store(std::make_shared<QtKeychainSecretStore>());
            const ServerConfig s = server();
            const auto saved = onWorker([&] { return store.savePassword(QStringLiteral("secret"), s); });
            const auto read = onWorker([&] { return store.password(s); });
            const auto other
                = KeychainPasswordError::unhandledStatus(static_cast<qint32>(SecretStoreError::otherError));
            const QStringList left
                = QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            const bool ok = saved == PasswordChange(std::unexpected(other))
                && read == PasswordRead(std::unexpected(other)) && left.isEmpty();
            if (!ok) {
                std::fprintf(stderr, "saved ok=%d read ok=%d files left: %s\n", int(bool(saved)), int(bool(read)),
                             qPrintable(left.join(u' ')));
            }
            std::fflush(stderr);
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
