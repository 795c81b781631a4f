#pragma once

#include "json/JsonFields.h"
#include "servers/AccountName.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace kestrov {

// One monitored GPU server: how to reach it over SSH, sudo use, process-check thresholds, the
// telemetry agent and its event store, training logs, tags and the inference manager. Every
// remote operation takes it by value. JSON keys are the field names.
struct ServerConfig {
    // Defaults of the record, also used when reading a list file that leaves keys out.
    static constexpr qint64 defaultPort = 22;
    static constexpr qint64 defaultConnectTimeoutSeconds = 8;
    static constexpr qint64 defaultProcessLimit = 300;
    static constexpr double defaultWildProcessCPUThreshold = 800.0;
    static constexpr double defaultWildProcessMemoryGBThreshold = 96.0;
    static constexpr qint64 defaultAgentPort = 8765;
    static constexpr qint64 defaultAgentSummaryDays = 14;
    static constexpr double defaultAgentEventDBAlertThresholdGB = 50.0;
    static constexpr qint64 defaultAgentEventDBSMTPPort = 25;
    static QList<QString> defaultAgentCapabilities();
    static QString defaultAgentEventDBRoot();
    // The lab's alert recipient for event-store warnings; a deployment sets its own address.
    static QString defaultAgentEventDBAlertEmail();
    static QString defaultAgentEventDBEmailTemplate();

    QUuid id;
    QString name;
    QString host; // used as written, never trimmed
    QString user = AccountName::current();
    qint64 port = defaultPort;
    std::optional<QString> identityFile;
    std::optional<QString> password;
    std::optional<QString> proxyJump;
    bool sudoEnabled = false;
    std::optional<QString> sudoPassword;
    bool sudoUsesSSHPassword = true;
    qint64 connectTimeoutSeconds = defaultConnectTimeoutSeconds;
    qint64 processLimit = defaultProcessLimit;
    bool processAnomalyAlertsEnabled = true;
    double wildProcessCPUThreshold = defaultWildProcessCPUThreshold;
    double wildProcessMemoryGBThreshold = defaultWildProcessMemoryGBThreshold;
    bool agentEnabled = false;
    qint64 agentPort = defaultAgentPort;
    QString agentUnixSocket; // empty: the agent's own default socket, substituted by the callers
    QList<QString> agentCapabilities = defaultAgentCapabilities();
    qint64 agentSummaryDays = defaultAgentSummaryDays;
    QList<QString> agentMonitoredUsers;
    QString agentEventDBRoot = defaultAgentEventDBRoot();
    double agentEventDBAlertThresholdGB = defaultAgentEventDBAlertThresholdGB;
    QString agentEventDBAlertEmail = defaultAgentEventDBAlertEmail();
    QString agentEventDBEmailTemplate = defaultAgentEventDBEmailTemplate();
    QString agentEventDBSMTPHost;
    qint64 agentEventDBSMTPPort = defaultAgentEventDBSMTPPort;
    QString agentEventDBSMTPFrom;
    bool agentEventDBSMTPStartTLS = false;
    bool strictHostKeyChecking = false;
    QList<QString> logPaths;
    QList<QString> tags;
    bool isEnabled = true;
    std::optional<QString> inferenceManagerPath;
    std::optional<QString> inferenceManagerPython;

    bool operator==(const ServerConfig&) const = default;

    // The identifier of an entry that has no readable stored one: the same hand-written entry gets
    // the same identifier on every read.
    static QUuid derivedID(const QString& user, const QString& host, qint64 port);

    // The SSH destination: trimmed user + "@" + host, or the host alone when the user is blank.
    QString destination() const;
    // The login the connection uses: the trimmed user, or the local account's name when the user is
    // blank (ssh then signs in as the account that runs it).
    QString loginName() const;
    // destination + ":" + port; also the account name of the server's saved password.
    QString displayAddress() const;
    bool supportsInferenceControl() const;
    QString resolvedManagerPython() const;
    bool hasPlaintextPassword() const;
    bool hasPlaintextSudoPassword() const;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        // "id" is read leniently here; fromJson replaces an unreadable one with derivedID().
        f.lenient("id", s.id, QUuid());
        f.required("name", s.name);
        f.required("host", s.host);
        f.defaulted("user", s.user, AccountName::current());
        f.defaulted("port", s.port, defaultPort);
        f.optional("identityFile", s.identityFile);
        f.optional("password", s.password);
        f.optional("proxyJump", s.proxyJump);
        f.defaulted("sudoEnabled", s.sudoEnabled, false);
        f.optional("sudoPassword", s.sudoPassword);
        f.defaulted("sudoUsesSSHPassword", s.sudoUsesSSHPassword, true);
        f.defaulted("connectTimeoutSeconds", s.connectTimeoutSeconds, defaultConnectTimeoutSeconds);
        f.defaulted("processLimit", s.processLimit, defaultProcessLimit);
        f.defaulted("processAnomalyAlertsEnabled", s.processAnomalyAlertsEnabled, true);
        f.defaulted("wildProcessCPUThreshold", s.wildProcessCPUThreshold, defaultWildProcessCPUThreshold);
        f.defaulted("wildProcessMemoryGBThreshold", s.wildProcessMemoryGBThreshold,
                    defaultWildProcessMemoryGBThreshold);
        f.defaulted("agentEnabled", s.agentEnabled, false);
        f.defaulted("agentPort", s.agentPort, defaultAgentPort);
        f.defaulted("agentUnixSocket", s.agentUnixSocket, QString());
        f.defaulted("agentCapabilities", s.agentCapabilities, defaultAgentCapabilities());
        f.defaulted("agentSummaryDays", s.agentSummaryDays, defaultAgentSummaryDays);
        f.defaulted("agentMonitoredUsers", s.agentMonitoredUsers, {});
        f.defaulted("agentEventDBRoot", s.agentEventDBRoot, defaultAgentEventDBRoot());
        f.defaulted("agentEventDBAlertThresholdGB", s.agentEventDBAlertThresholdGB,
                    defaultAgentEventDBAlertThresholdGB);
        f.defaulted("agentEventDBAlertEmail", s.agentEventDBAlertEmail, defaultAgentEventDBAlertEmail());
        f.defaulted("agentEventDBEmailTemplate", s.agentEventDBEmailTemplate, defaultAgentEventDBEmailTemplate());
        f.defaulted("agentEventDBSMTPHost", s.agentEventDBSMTPHost, QString());
        f.defaulted("agentEventDBSMTPPort", s.agentEventDBSMTPPort, defaultAgentEventDBSMTPPort);
        f.defaulted("agentEventDBSMTPFrom", s.agentEventDBSMTPFrom, QString());
        f.defaulted("agentEventDBSMTPStartTLS", s.agentEventDBSMTPStartTLS, false);
        f.defaulted("strictHostKeyChecking", s.strictHostKeyChecking, false);
        f.defaulted("logPaths", s.logPaths, {});
        f.defaulted("tags", s.tags, {});
        f.defaulted("isEnabled", s.isEnabled, true);
        f.optional("inferenceManagerPath", s.inferenceManagerPath);
        f.optional("inferenceManagerPython", s.inferenceManagerPython);
    }

    // Fails (none) when "name" or "host" is missing or any present value has the wrong type.
    static std::optional<ServerConfig> fromJson(const QJsonValue& value, const JsonContext& context = {});
    QJsonObject toJson() const { return encodeRecord(*this); }
};

size_t qHash(const ServerConfig& server, size_t seed = 0);

} // namespace kestrov
