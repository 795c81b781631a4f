#include "ssh/SSHSessionPool.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSysInfo>

namespace kestrov {

namespace {

using namespace std::chrono_literals;

// Beyond the connect time-out: the account's shell starting and the loop finding its tools.
constexpr auto startGrace = 5s;

} // namespace

SSHSessionPool& SSHSessionPool::instance()
{
    static auto* const pool = new SSHSessionPool;
    return *pool;
}

SSHSession* SSHSessionPool::idle(const QString& executable, const QStringList& arguments)
{
    for (SSHSession* session : m_sessions.value(Key{executable} + arguments)) {
        if (session->isIdle())
            return session;
    }
    return nullptr;
}

void SSHSessionPool::prepare(const QString& executable,
                             const QStringList& arguments,
                             const std::optional<QString>& password,
                             const ServerConfig& server,
                             const QString& controlDirectory)
{
    const Key key = Key{executable} + arguments;
    if (m_sessions.value(key).size() >= sessionsPerServer)
        return;
    if (const auto rest = m_resting.constFind(key); rest != m_resting.cend() && !rest->hasExpired())
        return;
    if (!QFileInfo::exists(controlSocket(server, controlDirectory)))
        return;
    auto* session = new SSHSession(executable, arguments, password);
    // Listed before it starts: a child that cannot start is gone at once.
    m_sessions[key].append(session);
    const auto readyWithin = std::chrono::seconds(std::max<qint64>(1, server.connectTimeoutSeconds)) + startGrace;
    const bool started = session->start(
        readyWithin,
        [this, key](SSHSession* settled) {
            if (settled->isGone())
                m_resting.insert(key, QDeadlineTimer(restAfterFailure));
        },
        [this, key](SSHSession* gone) {
            m_sessions[key].removeOne(gone);
            if (m_sessions[key].isEmpty())
                m_sessions.remove(key);
            gone->deleteLater();
        });
    if (!started) {
        m_sessions[key].removeOne(session);
        delete session;
        m_resting.insert(key, QDeadlineTimer(restAfterFailure));
    }
}

QString SSHSessionPool::controlSocket(const ServerConfig& server, const QString& controlDirectory)
{
    const QByteArray connection = QSysInfo::machineHostName().toUtf8() + server.host.toUtf8()
        + QByteArray::number(server.port) + server.loginName().toUtf8();
    return controlDirectory + u'/'
        + QString::fromLatin1(QCryptographicHash::hash(connection, QCryptographicHash::Sha1).toHex());
}

} // namespace kestrov
