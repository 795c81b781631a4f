#include "secrets/InMemorySecretStore.h"

#include "concurrent/ReadyFuture.h"

namespace kestrov {

QFuture<SecretRead> InMemorySecretStore::read(const QString& service, const QString& account)
{
    QMutexLocker lock(&m_mutex);
    ++m_reads;
    if (m_failure)
        return readyFuture(SecretRead(std::unexpected(*m_failure)));
    const auto it = m_items.constFind({service, account});
    if (it == m_items.constEnd())
        return readyFuture(SecretRead(std::nullopt));
    return readyFuture(SecretRead(*it));
}

QFuture<SecretChange>
InMemorySecretStore::write(const QString& service, const QString& account, const QByteArray& secret)
{
    QMutexLocker lock(&m_mutex);
    if (m_failure)
        return readyFuture(SecretChange(std::unexpected(*m_failure)));
    m_items.insert({service, account}, secret);
    return readyFuture(SecretChange());
}

QFuture<SecretChange> InMemorySecretStore::remove(const QString& service, const QString& account)
{
    QMutexLocker lock(&m_mutex);
    if (m_failure)
        return readyFuture(SecretChange(std::unexpected(*m_failure)));
    m_items.remove({service, account});
    return readyFuture(SecretChange());
}

void InMemorySecretStore::setFailure(std::optional<SecretStoreError> failure)
{
    QMutexLocker lock(&m_mutex);
    m_failure = failure;
}

int InMemorySecretStore::readCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_reads;
}

qsizetype InMemorySecretStore::size() const
{
    QMutexLocker lock(&m_mutex);
    return m_items.size();
}

} // namespace kestrov
