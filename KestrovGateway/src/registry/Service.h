#pragma once

#include "commands/ServiceAction.h"
#include "status/ServiceStatus.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace kestrov {

// One service the gateway library watches and drives: how it is probed, where its logs are read,
// how it is shown and which buttons it offers in which probe state.
struct Service {
    // How a probe finds out whether the service is up. Only the fields of `which` are set.
    struct Kind {
        enum class Case {
            http, // GET `url`; the JSON reply's member `summaryKey` becomes the summary
            sshSystemdUser, // `systemctl --user is-active <unit>` on `host` over ssh
            fromStatus, // the lab status document's field `path`; `label` names the model it does not
            discovered, // the status document's listening service whose id is `snapshotID`
        };

        Case which = Case::http;
        QUrl url;
        std::optional<QString> summaryKey;
        QString host;
        QString unit;
        QString path;
        QString label;
        QString snapshotID;

        bool operator==(const Kind&) const = default;

        static Kind http(const QUrl& url, const std::optional<QString>& summaryKey)
        {
            Kind k;
            k.which = Case::http;
            k.url = url;
            k.summaryKey = summaryKey;
            return k;
        }
        static Kind sshSystemdUser(const QString& host, const QString& unit)
        {
            Kind k;
            k.which = Case::sshSystemdUser;
            k.host = host;
            k.unit = unit;
            return k;
        }
        static Kind fromStatus(const QString& path, const QString& label)
        {
            Kind k;
            k.which = Case::fromStatus;
            k.path = path;
            k.label = label;
            return k;
        }
        static Kind discovered(const QString& snapshotID)
        {
            Kind k;
            k.which = Case::discovered;
            k.snapshotID = snapshotID;
            return k;
        }
    };

    enum class Scope {
        quarn, // on the lab server
        local, // on this machine
    };

    struct LogFile {
        // A log on this machine (`path` a file), or on `host`, where `path` is the whole shell command
        // line that prints it (a journal query or a tail), run over ssh.
        struct Location {
            enum class Case { local, remote };

            Case which = Case::local;
            QString host;
            QString path;

            bool operator==(const Location&) const = default;

            static Location local(const QString& path) { return {Case::local, {}, path}; }
            static Location remote(const QString& host, const QString& commandLine)
            {
                return {Case::remote, host, commandLine};
            }
        };

        QString id; // unique within the service
        QString label; // the short title shown for it
        Location location;

        bool operator==(const LogFile&) const = default;
    };

    QString id; // unique; also the prober's cache key
    QString displayName;
    Kind kind;
    std::optional<QUrl> clientURL; // an address the user can open
    QString iconSymbol; // a system symbol name
    Scope scope = Scope::quarn;
    QList<LogFile> logFiles; // in display order
    QList<ServiceAction> actions; // in display order

    bool operator==(const Service&) const = default;

    // The buttons offered in `state`, in list order.
    QList<ServiceAction> actionsFor(ServiceStatus::State state) const;

    // The button to offer first in `state`: the first primary one, else the first; none without any.
    std::optional<ServiceAction> actionFor(ServiceStatus::State state) const;
};

} // namespace kestrov
