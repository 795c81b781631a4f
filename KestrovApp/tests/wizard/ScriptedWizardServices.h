#pragma once

// The connection wizard's world as a script: every password save, check, refresh and queue read is recorded in
// one log, and the test answers the password save and the checks in turn.
#include "QtPrinting.h"

#include "screens/wizard/ConnectionWizardServices.h"

#include <QHash>
#include <QPromise>
#include <QStringList>

#include <deque>
#include <ostream>

namespace kestrov {

inline void PrintTo(const WizardCheckStatus& status, std::ostream* out)
{
    const char* kind = status.isPassed()         ? "passed"
        : status.isFailed()                      ? "failed"
        : status == WizardCheckStatus::running() ? "running"
                                                 : "pending";
    *out << kind << " \"" << status.message().toStdString() << '"';
}

namespace test {

class ScriptedWizardServices {
public:
    ConnectionWizardServices services()
    {
        ConnectionWizardServices s;
        s.savePassword = [this](const QString& password, const ServerConfig& server) {
            log.append(QStringLiteral("password ") + password);
            passwordRecords.append(server);
            auto& promise = passwordAnswers.emplace_back();
            promise.start();
            return promise.future();
        };
        s.forgetPassword = [this](const ServerConfig& server) { forgotten.append(server); };
        s.accountInUse = [this](const ServerConfig& server) {
            return accountsInUse.contains(KeychainPasswordStore::account(server));
        };
        s.runCheck = [this](WizardCheckID check, const ServerConfig& server) {
            log.append(QStringLiteral("check ") + rawValue(check));
            checkRecords.append(server);
            auto& promise = checkAnswers.emplace_back();
            promise.start();
            return promise.future();
        };
        s.saveServer = [this](const ServerConfig& server) -> std::expected<void, QString> {
            log.append(QStringLiteral("save ") + server.name);
            if (saveFailure)
                return std::unexpected(*saveFailure);
            saved.append(server);
            return {};
        };
        s.refresh = [this] {
            log.append(QStringLiteral("refresh"));
            return QtFuture::makeReadyFuture();
        };
        s.warmQueue = [this](const ServerConfig& server) {
            log.append(QStringLiteral("queue ") + server.name);
            if (!queueFails)
                return QtFuture::makeReadyFuture();
            // The queue read that never answers with a value.
            QPromise<void> promise;
            promise.start();
            promise.future().cancel();
            promise.finish();
            return promise.future();
        };
        s.reportedGPUs = [this](const QString& serverName) -> std::optional<qint64> {
            if (!reportedGPUs.contains(serverName))
                return std::nullopt;
            return reportedGPUs.value(serverName);
        };
        return s;
    }

    // Answers the oldest open password save.
    void answerPassword(PasswordChange change = {})
    {
        auto promise = std::move(passwordAnswers.front());
        passwordAnswers.pop_front();
        promise.addResult(change);
        promise.finish();
    }

    // Answers the oldest open check.
    void answerCheck(const WizardCheckStatus& status)
    {
        auto promise = std::move(checkAnswers.front());
        checkAnswers.pop_front();
        promise.addResult(status);
        promise.finish();
    }

    QStringList log;
    // What the store's snapshot says each server reported; a server without an entry has not reported.
    QHash<QString, qint64> reportedGPUs;
    QList<ServerConfig> passwordRecords;
    QList<ServerConfig> checkRecords;
    QList<ServerConfig> saved;
    QList<ServerConfig> forgotten; // the records whose account's password the wizard removed
    QStringList accountsInUse; // accounts a record of the server list signs in with
    std::optional<QString> saveFailure;
    bool queueFails = false;
    std::deque<QPromise<PasswordChange>> passwordAnswers;
    std::deque<QPromise<WizardCheckStatus>> checkAnswers;
};

} // namespace test

} // namespace kestrov
