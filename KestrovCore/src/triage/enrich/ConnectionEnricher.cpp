#include "triage/enrich/ConnectionEnricher.h"

#include "concurrent/AnswerOnce.h"
#include "concurrent/Chain.h"
#include "triage/enrich/ReverseDNS.h"
#include "triage/thread/TriageThread.h"

#include <QSet>

namespace kestrov {

using Enrichments = QHash<QString, ConnectionEnrichment>;

struct ConnectionEnricher::State {
    AddressPolicy policy;
    ReverseLookup reverseLookup;
    WebProbe webProbe;
    Clock clock;
    // On the triage thread only.
    Enrichments cache;
    QSet<QString> inFlight;
};

namespace {

using State = std::shared_ptr<ConnectionEnricher::State>;

// The reverse lookup and the web probe of one address, side by side.
QFuture<ConnectionEnrichment> resolveOne(const State& state, const QString& ip)
{
    const QFuture<std::optional<QString>> name = state->reverseLookup(ip);
    const QFuture<HTTPProbe> probe = state->webProbe(ip);
    return whenAll(name, probe).then(QtFuture::Launch::Sync, [ip, name, probe, clock = state->clock](auto) {
        const HTTPProbe web = probe.result();
        return ConnectionEnrichment{ip, name.result(), web.title, web.server, web.status, web.isHTTPS, clock()};
    });
}

// On the triage thread: answers from the cache, and looks up the first eight new addresses.
void enrich(const State& state, const QStringList& ips, const AnswerOnce<Enrichments>& answer)
{
    const QDateTime now = state->clock();
    auto result = std::make_shared<Enrichments>();
    QStringList lookups;
    for (const QString& ip : ips) {
        if (!state->policy(ip))
            continue;
        const auto cached = state->cache.constFind(ip);
        if (cached != state->cache.cend() && secondsBetween(cached->resolvedAt, now) < ConnectionEnricher::ttlSeconds)
            result->insert(ip, *cached);
        else if (!state->inFlight.contains(ip))
            lookups.append(ip);
    }
    if (lookups.isEmpty()) {
        answer.answer(*result);
        return;
    }
    for (const QString& ip : lookups)
        state->inFlight.insert(ip);

    QList<QFuture<void>> stored;
    for (const QString& ip : lookups.first(std::min(lookups.size(), ConnectionEnricher::lookupsPerCall))) {
        stored.append(
            chain(resolveOne(state, ip)).then(triageContext(), [state, result](const ConnectionEnrichment& found) {
                state->cache.insert(found.ip, found);
                result->insert(found.ip, found);
            }));
    }
    whenAll(stored).then(triageContext(), [state, result, lookups, answer](auto) {
        for (const QString& ip : lookups)
            state->inFlight.remove(ip);
        answer.answer(*result);
    });
}

} // namespace

ConnectionEnricher::ConnectionEnricher()
    : ConnectionEnricher(
        TriageAddress::publicIPv4Policy(),
        reverseDNS,
        [](const QString& ip) { return HTTPProbe::run(ip); },
        systemClock())
{
}

ConnectionEnricher::ConnectionEnricher(AddressPolicy policy,
                                       ReverseLookup reverseLookup,
                                       WebProbe webProbe,
                                       Clock clock)
    : m_state(std::make_shared<State>(
        State{std::move(policy), std::move(reverseLookup), std::move(webProbe), std::move(clock), {}, {}}))
{
}

ConnectionEnricher& ConnectionEnricher::shared()
{
    static auto* const instance = new ConnectionEnricher;
    return *instance;
}

QFuture<Enrichments> ConnectionEnricher::enrichments(const QStringList& ips) const
{
    QStringList distinct = ips;
    distinct.removeDuplicates();
    const AnswerOnce<Enrichments> answer;
    onTriageThread([state = m_state, distinct, answer] { enrich(state, distinct, answer); });
    return answer.future();
}

} // namespace kestrov
