#include "secrets/QtKeychainSecretStore.h"

#include "concurrent/AnswerOnce.h"
#include "concurrent/Chain.h"
#include "concurrent/EventLoopThread.h"
#include "concurrent/ReadyFuture.h"
#include "secrets/SecretServicePresence.h"

#include <QHash>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <chrono>
#include <functional>
#include <memory>

namespace kestrov {

namespace {

SecretStoreError storeError(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::CouldNotDeleteEntry:
        return SecretStoreError::couldNotDeleteEntry;
    case QKeychain::AccessDeniedByUser:
        return SecretStoreError::accessDeniedByUser;
    case QKeychain::AccessDenied:
        return SecretStoreError::accessDenied;
    case QKeychain::NoBackendAvailable:
        return SecretStoreError::noBackendAvailable;
    case QKeychain::NotImplemented:
        return SecretStoreError::notImplemented;
    case QKeychain::NoError:
    case QKeychain::EntryNotFound:
    case QKeychain::OtherError:
        break;
    }
    return SecretStoreError::otherError;
}

// The one thread that runs every QtKeychain job of the process.
class KeychainThread {
public:
    static KeychainThread& instance()
    {
        // Never destroyed: jobs may still be in flight inside the backend when the process ends.
        static KeychainThread* const thread = new KeychainThread;
        return *thread;
    }

    // Runs `task` on the keychain thread; false when the thread has already stopped.
    bool post(std::function<void()> task) { return m_thread.post(std::move(task)); }

    // On the keychain thread: a job in flight, and how to answer its caller should the thread stop
    // before the job ends.
    void track(QKeychain::Job* job, std::function<void()> abandon) { m_inFlight.insert(job, std::move(abandon)); }

    // On the keychain thread: true when the job was still waiting for its answer.
    bool untrack(QKeychain::Job* job) { return m_inFlight.remove(job); }

    // On the keychain thread: false when no keyring can answer, so a job would only fail after its round trips.
    bool keyringReachable()
    {
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
        if (!m_presence)
            m_presence = std::make_unique<SecretServicePresence>(QDBusConnection::sessionBus());
        return m_presence->reachable();
#else
        return true;
#endif
    }

private:
    // A job still in flight when the thread stops cannot be deleted (the backend holds on to it),
    // but its caller is answered so that no one waits for ever.
    KeychainThread()
        : m_thread(QStringLiteral("KestrovKeychain"), [] {
            const auto inFlight = std::exchange(instance().m_inFlight, {});
            for (const auto& abandon : inFlight)
                abandon();
        })
    {
    }

    EventLoopThread m_thread;
    QHash<QKeychain::Job*, std::function<void()>> m_inFlight; // used on the keychain thread only
    std::unique_ptr<SecretServicePresence> m_presence; // made and used on the keychain thread
};

// Longer than D-Bus waits for a reply by default (25 s), so a backend that answers at all answers first.
constexpr std::chrono::seconds answerLimit{30};

// Starts the job that `makeJob` builds on the keychain thread and answers with what `interpret`
// makes of the finished job.
template <typename Result>
QFuture<Result> runJob(std::function<QKeychain::Job*()> makeJob, std::function<Result(QKeychain::Job&)> interpret)
{
    const AnswerOnce<Result> promise;
    auto answer = [promise](Result result) { promise.answer(std::move(result)); };
    const bool posted = KeychainThread::instance().post([makeJob, interpret, answer] {
        // The answer the job would give after setting up a client over the bus, at a fraction of the cost.
        if (!KeychainThread::instance().keyringReachable()) {
            answer(std::unexpected(SecretStoreError::otherError));
            return;
        }
        QKeychain::Job* job = makeJob();
        job->setInsecureFallback(false);
        job->setAutoDelete(true);
        KeychainThread::instance().track(job, [answer] { answer(std::unexpected(SecretStoreError::otherError)); });
        QObject::connect(job, &QKeychain::Job::finished, job, [interpret, answer](QKeychain::Job* done) {
            if (KeychainThread::instance().untrack(done))
                answer(interpret(*done));
        });
        // A Secret Service that holds the bus name but never replies would keep the caller (the first refresh
        // reading the servers' passwords) waiting for ever; past the bus's own reply limit the job is given up.
        QTimer::singleShot(answerLimit, job, [job, answer] {
            if (KeychainThread::instance().untrack(job))
                answer(std::unexpected(SecretStoreError::otherError));
        });
        job->start();
    });
    if (!posted)
        answer(std::unexpected(SecretStoreError::otherError));
    return promise.future();
}

// Builds a job of the given kind for the service and account.
template <typename JobType>
std::function<QKeychain::Job*()> newJob(const QString& service, const QString& account)
{
    return [service, account] {
        auto* job = new JobType(service);
        job->setKey(account);
        return job;
    };
}

SecretChange changeResult(QKeychain::Job& job)
{
    if (job.error() == QKeychain::NoError)
        return {};
    return std::unexpected(storeError(job.error()));
}

SecretRead readResult(QKeychain::Job& job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return static_cast<QKeychain::ReadPasswordJob&>(job).binaryData();
    case QKeychain::EntryNotFound:
        return std::nullopt;
    default:
        return std::unexpected(storeError(job.error()));
    }
}

// Removing what is not there is success.
SecretChange removeResult(QKeychain::Job& job)
{
    if (job.error() == QKeychain::EntryNotFound)
        return {};
    return changeResult(job);
}

// Secret Service items hold text. Text secrets are stored as they are, so other clients of the
// store show the password itself; anything else goes in as base64 under another item type.
bool isText(const QByteArray& secret)
{
    return !secret.contains('\0') && QString::fromUtf8(secret).toUtf8() == secret;
}

QFuture<SecretChange> writeJob(const QString& service, const QString& account, const QByteArray& secret)
{
    return runJob<SecretChange>(
        [service, account, secret] {
            auto* job = new QKeychain::WritePasswordJob(service);
            job->setKey(account);
            if (isText(secret))
                job->setTextData(QString::fromUtf8(secret));
            else
                job->setBinaryData(secret);
            return job;
        },
        changeResult);
}

} // namespace

QFuture<SecretRead> QtKeychainSecretStore::read(const QString& service, const QString& account)
{
    return runJob<SecretRead>(newJob<QKeychain::ReadPasswordJob>(service, account), readResult);
}

QFuture<SecretChange>
QtKeychainSecretStore::write(const QString& service, const QString& account, const QByteArray& secret)
{
    if (isText(secret))
        return writeJob(service, account, secret);
    // A read looks for a text item first, so an older text item would hide a new base64 one.
    return chain(remove(service, account))
        .then([service, account, secret](SecretChange removed) {
            return removed ? writeJob(service, account, secret) : readyFuture(std::move(removed));
        })
        .unwrap();
}

QFuture<SecretChange> QtKeychainSecretStore::remove(const QString& service, const QString& account)
{
    return runJob<SecretChange>(newJob<QKeychain::DeletePasswordJob>(service, account), removeResult);
}

} // namespace kestrov
