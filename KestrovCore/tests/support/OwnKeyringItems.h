#pragma once

#include "secrets/QtKeychainSecretStore.h"

#include <QUuid>

#include <memory>

namespace kestrov::test {

// The lab's real keyring, with the items of this test program's own: every service name it files under starts with
// a mark of this process. Lab tests that sign in to the lab's server save the password of the same account on the
// same address; run side by side in one keyring, one would read, replace or remove another's item. CTest runs each
// test in a process of its own.
class OwnKeyringItems final : public SecretStore {
public:
    QFuture<SecretRead> read(const QString& service, const QString& account) override
    {
        return m_keyring.read(own(service), account);
    }
    QFuture<SecretChange> write(const QString& service, const QString& account, const QByteArray& secret) override
    {
        return m_keyring.write(own(service), account, secret);
    }
    QFuture<SecretChange> remove(const QString& service, const QString& account) override
    {
        return m_keyring.remove(own(service), account);
    }

private:
    static QString own(const QString& service)
    {
        static const QString mark
            = QStringLiteral("kestrov-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12) + u'.';
        return mark + service;
    }

    QtKeychainSecretStore m_keyring;
};

// A fresh store of the keyring as this test program sees it: it remembers no answer of another.
inline std::shared_ptr<SecretStore> ownKeyringItems()
{
    return std::make_shared<OwnKeyringItems>();
}

} // namespace kestrov::test
