#pragma once

#include "secrets/SecretStore.h"

#include <QHash>
#include <QMutex>
#include <QPair>

namespace kestrov {

// A secret store held in memory, for tests that must not touch the user's real secrets. It answers
// at once (ready futures) and from any thread. setFailure() makes every call fail with one error,
// as a locked or missing Secret Service would.
class InMemorySecretStore final : public SecretStore {
public:
    QFuture<SecretRead> read(const QString& service, const QString& account) override;
    QFuture<SecretChange> write(const QString& service, const QString& account, const QByteArray& secret) override;
    QFuture<SecretChange> remove(const QString& service, const QString& account) override;

    void setFailure(std::optional<SecretStoreError> failure);
    // How many read() calls reached the store, answered or failed.
    int readCount() const;
    // How many items the store holds.
    qsizetype size() const;

private:
    mutable QMutex m_mutex;
    QHash<QPair<QString, QString>, QByteArray> m_items;
    std::optional<SecretStoreError> m_failure;
    int m_reads = 0;
};

} // namespace kestrov
