#pragma once

#include "secrets/InMemorySecretStore.h"

#include <QPromise>

#include <deque>
#include <memory>

namespace kestrov::test {

// A secret store whose reads wait until the test lets them answer, as a slow or locked keyring does. Writes and
// removals answer at once; each read answers, when released, with what the store holds then.
class HeldSecretStore final : public SecretStore {
public:
    QFuture<SecretRead> read(const QString& service, const QString& account) override
    {
        auto& held = m_reads.emplace_back(Read{service, account, {}});
        held.promise.start();
        return held.promise.future();
    }

    QFuture<SecretChange> write(const QString& service, const QString& account, const QByteArray& secret) override
    {
        return m_items.write(service, account, secret);
    }

    QFuture<SecretChange> remove(const QString& service, const QString& account) override
    {
        return m_items.remove(service, account);
    }

    qsizetype heldReads() const { return qsizetype(m_reads.size()); }

    // Answers the oldest read still waiting.
    void releaseOne()
    {
        Read read = std::move(m_reads.front());
        m_reads.pop_front();
        read.promise.addResult(m_items.read(read.service, read.account).result());
        read.promise.finish();
    }

private:
    struct Read {
        QString service;
        QString account;
        QPromise<SecretRead> promise;
    };

    InMemorySecretStore m_items;
    std::deque<Read> m_reads;
};

} // namespace kestrov::test
