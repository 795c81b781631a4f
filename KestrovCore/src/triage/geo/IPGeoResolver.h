#pragma once

#include "time/Clock.h"
#include "triage/address/AddressPolicy.h"
#include "triage/geo/GeoServices.h"
#include "triage/geo/ResolvedGeo.h"

#include <QFuture>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

namespace kestrov {

// Geolocates public IPv4 addresses: up to 100 per request to the batch service, batch requests at
// least 1.5 s apart (also across overlapping calls), the single-address service for up to 10 that a
// batch left unanswered, and every answer kept for seven days in memory and in the cache file
// (GeoCacheFile), so answers outlive a restart. The state lives on the triage thread and is touched
// only there; overlapping calls never fetch one address twice: a call leaves out an address another
// call is fetching.
//
// The address helpers of the collector that share the name in the Parts (isPublicIPv4, extractIPv4)
// stay in network/IPGeoEnricher; this is the enricher's stateful side.
class IPGeoResolver {
public:
    static constexpr double cacheTTLSeconds = 604800;
    static constexpr qsizetype batchSize = 100;
    static constexpr double minSecondsBetweenRequests = 1.5;
    static constexpr qsizetype singleLookupsPerBatch = 10;

    // Public addresses only (TriageAddress::publicIPv4Policy), the real services and the system clock.
    IPGeoResolver();
    // Tests pass their own policy, stand-in services and clock.
    IPGeoResolver(AddressPolicy policy, GeoEndpoints endpoints, Clock clock);

    // The process-wide instance, made on first use and never destroyed.
    static IPGeoResolver& shared();

    // The records of the addresses the policy admits (repeats count once) that are fresh in the
    // cache or could be fetched now. The first call reads the cache file; a call that fetched
    // anything writes it back whole. Never fails: an address without an answer is absent, and
    // nothing is cached for it. The future finishes on the triage thread.
    QFuture<QHash<QString, ResolvedGeo>> resolve(const QStringList& ips) const;

    // Drops the addresses from the memory cache, then resolves them. On the very first call of the
    // instance the file is read after the drop, so a fresh entry there still answers.
    QFuture<QHash<QString, ResolvedGeo>> forceResolve(const QStringList& ips) const;

    // Loopback (127.x) or link-local (169.254.x) dotted numbers, read as IPGeoEnricher reads them.
    static bool isLocalish(QStringView address);

    // Within 0.02 degrees (both coordinates) of a country's centroid: a position that only stands
    // for a whole country. Such records are not brought back from the cache file.
    static bool isCountryCentroid(double lat, double lon);

    // The instance's settings and its state on the triage thread; known only to the implementation.
    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace kestrov
