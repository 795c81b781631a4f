#pragma once

#include "time/Clock.h"
#include "triage/address/AddressPolicy.h"
#include "triage/enrich/ConnectionEnrichment.h"
#include "triage/enrich/HTTPProbe.h"

#include <QFuture>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace kestrov {

// Tells, for a set of remote IPv4 addresses, what each one is: its reverse name and what a web server
// on it says about itself. Answers are kept for an hour; one call looks up at most eight new
// addresses. The cache lives on the triage thread and is touched only there, so overlapping calls
// never look up one address twice: a call leaves out an address another call is looking up.
class ConnectionEnricher {
public:
    using ReverseLookup = std::function<QFuture<std::optional<QString>>(const QString& ip)>;
    using WebProbe = std::function<QFuture<HTTPProbe>(const QString& ip)>;

    static constexpr double ttlSeconds = 3600;
    static constexpr qsizetype lookupsPerCall = 8;

    // Public addresses only (TriageAddress::publicIPv4Policy), the system resolver, HTTPProbe::run
    // on the standard ports and the system clock.
    ConnectionEnricher();
    // Tests pass their own policy, lookups and clock.
    ConnectionEnricher(AddressPolicy policy, ReverseLookup reverseLookup, WebProbe webProbe, Clock clock);

    // The process-wide instance, made on first use and never destroyed.
    static ConnectionEnricher& shared();

    // The enrichment of every address the policy admits that is fresh in the cache or among the
    // first eight new ones looked up now, in the order given (repeats count once). Addresses the
    // policy refuses cause no traffic. Addresses past the eighth new one, and those another call is
    // looking up, are absent, and nothing is cached for them. Never fails; the future finishes on
    // the triage thread.
    QFuture<QHash<QString, ConnectionEnrichment>> enrichments(const QStringList& ips) const;

    // The instance's settings and its state on the triage thread; known only to the implementation.
    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace kestrov
