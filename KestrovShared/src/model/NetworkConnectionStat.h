#pragma once

#include "json/JsonFields.h"

#include <QString>

#include <optional>

namespace kestrov {

// One sampled socket of a server, with where its remote end lies and how the producer rated it.
struct NetworkConnectionStat {
    QString protocolName{};
    QString state{};
    QString localAddress{};
    QString remoteAddress{};
    std::optional<QString> processName{};
    std::optional<QString> username{};
    std::optional<qint64> pid{};
    std::optional<double> lat{};
    std::optional<double> lon{};
    std::optional<QString> countryCode{};
    std::optional<QString> countryName{};
    std::optional<QString> asnLabel{};
    std::optional<double> threatScore{};
    std::optional<QString> threatLabel{};
    std::optional<QString> direction{};

    struct Coordinate {
        double lat = 0;
        double lon = 0;
        bool operator==(const Coordinate&) const = default;
    };

    // protocol-state-local-remote-pid, an absent pid counting as -1. NOT unique: two sockets that
    // agree in all five share it, so whoever indexes by it must allow duplicates.
    QString id() const;

    // (lat, lon) when both are known.
    std::optional<Coordinate> coordinate() const;

    bool operator==(const NetworkConnectionStat&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("protocolName", s.protocolName);
        f.required("state", s.state);
        f.required("localAddress", s.localAddress);
        f.required("remoteAddress", s.remoteAddress);
        f.optional("processName", s.processName);
        f.optional("username", s.username);
        f.optional("pid", s.pid);
        f.optional("lat", s.lat);
        f.optional("lon", s.lon);
        f.optional("countryCode", s.countryCode);
        f.optional("countryName", s.countryName);
        f.optional("asnLabel", s.asnLabel);
        f.optional("threatScore", s.threatScore);
        f.optional("threatLabel", s.threatLabel);
        f.optional("direction", s.direction);
    }
    KESTROV_JSON_RECORD(NetworkConnectionStat)
};

} // namespace kestrov
