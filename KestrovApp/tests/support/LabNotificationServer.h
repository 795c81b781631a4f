#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <optional>

namespace kestrov::test {

// A connection to a bus on which the test lab's stand-in notification server runs, and the server's
// test controls. The controls go over the same connection as the notifier under test, so calls()
// sees exactly what that notifier sent.
class LabNotificationBus {
public:
    explicit LabNotificationBus(const QString& address)
        : m_name(QStringLiteral("lab-notifications-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
        , m_connection(QDBusConnection::connectToBus(address, m_name))
    {
    }
    ~LabNotificationBus()
    {
        m_connection = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(m_name);
    }
    LabNotificationBus(const LabNotificationBus&) = delete;
    LabNotificationBus& operator=(const LabNotificationBus&) = delete;

    const QDBusConnection& connection() const { return m_connection; }

    // The Notify calls this connection made, oldest first.
    QJsonArray calls() const
    {
        const QDBusMessage reply = control(QStringLiteral("Calls"), {});
        return QJsonDocument::fromJson(reply.arguments().value(0).toString().toUtf8()).array();
    }
    std::optional<QJsonObject> lastCall() const
    {
        const QJsonArray all = calls();
        return all.isEmpty() ? std::nullopt : std::optional(all.last().toObject());
    }
    // The user picks the action with key `key` on notification `id`.
    void invokeAction(uint id, const QString& key) const { control(QStringLiteral("InvokeAction"), {id, key}); }
    void close(uint id, uint reason = 2) const { control(QStringLiteral("Close"), {id, reason}); }

private:
    QDBusMessage control(const QString& method, const QVariantList& arguments) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                                           QStringLiteral("/org/freedesktop/Notifications"),
                                                           QStringLiteral("org.kestrov.TestLab.Notifications"), method);
        call.setArguments(arguments);
        return m_connection.call(call);
    }

    QString m_name;
    QDBusConnection m_connection;
};

// A D-Bus daemon of the test's own, with no services and none it could start, for the desktops
// without a notification server; start() puts the lab's stand-in server on it.
class PrivateNotificationBus {
public:
    explicit PrivateNotificationBus(const QString& serverProgram)
        : m_serverProgram(serverProgram)
    {
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                       .arg(m_dir.path())
                       .toUtf8());
        file.close();
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        if (m_daemon.waitForStarted(5000) && m_daemon.waitForReadyRead(5000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateNotificationBus()
    {
        stopServer();
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }
    PrivateNotificationBus(const PrivateNotificationBus&) = delete;
    PrivateNotificationBus& operator=(const PrivateNotificationBus&) = delete;

    // Empty when the daemon did not start.
    const QString& address() const { return m_address; }

    // Starts the stand-in server with these capabilities; true once it owns its name.
    bool startServer(const QStringList& capabilities)
    {
        m_server.start(
            m_serverProgram,
            {QStringLiteral("--address"), m_address, QStringLiteral("--capabilities"), capabilities.join(u',')});
        return m_server.waitForStarted(5000) && m_server.waitForReadyRead(10000)
            && m_server.readLine().trimmed() == "ready";
    }
    void stopServer()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        m_server.waitForFinished(5000);
    }

private:
    QTemporaryDir m_dir;
    QString m_serverProgram;
    QProcess m_daemon;
    QProcess m_server;
    QString m_address;
};

} // namespace kestrov::test
