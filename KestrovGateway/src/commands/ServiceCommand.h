#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace kestrov {

// One thing a user can do to a watched service. Only the fields of the command's kind are set;
// equality compares the kind and every field.
struct ServiceCommand {
    enum class Kind {
        openURL, // open `url` with the desktop's default handler
        sshRestartUnit, // restart the user-level systemd unit `unit` on `host`
        selectModel, // have the lab server's model manager select `profile` (none: its own choice), restart vLLM
        startLocalAgent, // start the local service-manager job `label`
        stopLocalAgent,
        restartLocalAgent, // a stop, then a start
        sshStartUnit,
        sshStopUnit,
        sshKillUnit, // SIGKILL to the unit's processes
        killLocalAgent, // SIGKILL to the job's processes
        quitLocalApp, // end the local processes named exactly `name`
        startVLLM, // through the lab server's model manager
        stopVLLM,
    };

    Kind kind = Kind::startVLLM;
    QUrl url;
    QString host;
    QString unit;
    std::optional<qint64> profile;
    QString label;
    QString name;

    bool operator==(const ServiceCommand&) const = default;

    static ServiceCommand openURL(const QUrl& url)
    {
        return make(Kind::openURL, [&](auto& c) { c.url = url; });
    }
    static ServiceCommand sshRestartUnit(const QString& host, const QString& unit)
    {
        return onHost(Kind::sshRestartUnit, host, unit);
    }
    static ServiceCommand selectModel(std::optional<qint64> profile)
    {
        return make(Kind::selectModel, [&](auto& c) { c.profile = profile; });
    }
    static ServiceCommand startLocalAgent(const QString& label) { return job(Kind::startLocalAgent, label); }
    static ServiceCommand stopLocalAgent(const QString& label) { return job(Kind::stopLocalAgent, label); }
    static ServiceCommand restartLocalAgent(const QString& label) { return job(Kind::restartLocalAgent, label); }
    static ServiceCommand sshStartUnit(const QString& host, const QString& unit)
    {
        return onHost(Kind::sshStartUnit, host, unit);
    }
    static ServiceCommand sshStopUnit(const QString& host, const QString& unit)
    {
        return onHost(Kind::sshStopUnit, host, unit);
    }
    static ServiceCommand sshKillUnit(const QString& host, const QString& unit)
    {
        return onHost(Kind::sshKillUnit, host, unit);
    }
    static ServiceCommand killLocalAgent(const QString& label) { return job(Kind::killLocalAgent, label); }
    static ServiceCommand quitLocalApp(const QString& name)
    {
        return make(Kind::quitLocalApp, [&](auto& c) { c.name = name; });
    }
    static ServiceCommand startVLLM()
    {
        return make(Kind::startVLLM, [](auto&) {});
    }
    static ServiceCommand stopVLLM()
    {
        return make(Kind::stopVLLM, [](auto&) {});
    }

private:
    template <class Fill>
    static ServiceCommand make(Kind kind, Fill fill)
    {
        ServiceCommand command;
        command.kind = kind;
        fill(command);
        return command;
    }
    static ServiceCommand onHost(Kind kind, const QString& host, const QString& unit)
    {
        return make(kind, [&](auto& c) {
            c.host = host;
            c.unit = unit;
        });
    }
    static ServiceCommand job(Kind kind, const QString& label)
    {
        return make(kind, [&](auto& c) { c.label = label; });
    }
};

} // namespace kestrov
