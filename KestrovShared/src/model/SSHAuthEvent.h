#pragma once

#include "json/JsonFields.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kestrov {

// One source of SSH sign-in activity found in a server's sign-in log. The collector writes `type`
// as "success", "failed", "invalid_user" or "probe". Nothing is trimmed, clamped or validated.
struct SSHAuthEvent {
    QString id{};
    QString type{};
    QString remoteIP{};
    QString user{};
    qint64 port = 0;
    std::optional<double> lat{};
    std::optional<double> lon{};
    std::optional<QString> countryCode{};
    std::optional<QString> countryName{};
    std::optional<QString> asnLabel{};
    double threatScore = 0;
    qint64 attemptCount = 0;
    std::optional<QDateTime> firstSeen{};
    std::optional<QDateTime> lastSeen{};
    QString rawLine{};

    bool operator==(const SSHAuthEvent&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("id", s.id);
        f.required("type", s.type);
        f.required("remoteIP", s.remoteIP);
        f.required("user", s.user);
        f.required("port", s.port);
        f.optional("lat", s.lat);
        f.optional("lon", s.lon);
        f.optional("countryCode", s.countryCode);
        f.optional("countryName", s.countryName);
        f.optional("asnLabel", s.asnLabel);
        f.required("threatScore", s.threatScore);
        f.defaulted("attemptCount", s.attemptCount, 1);
        f.optional("firstSeen", s.firstSeen);
        f.optional("lastSeen", s.lastSeen);
        f.defaulted("rawLine", s.rawLine, QString());
    }
    KESTROV_JSON_RECORD(SSHAuthEvent)
};

} // namespace kestrov
