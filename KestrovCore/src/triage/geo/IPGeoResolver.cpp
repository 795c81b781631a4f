#include "triage/geo/IPGeoResolver.h"

#include "concurrent/AnswerOnce.h"
#include "concurrent/Chain.h"
#include "network/AddressText.h"
#include "triage/geo/GeoCacheFile.h"
#include "triage/thread/TriageThread.h"

#include <QSet>

#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <utility>

namespace kestrov {

using Records = QHash<QString, ResolvedGeo>;
using SteadyTime = std::chrono::steady_clock::time_point;

struct IPGeoResolver::State {
    AddressPolicy policy;
    GeoEndpoints endpoints;
    Clock clock;
    // On the triage thread only.
    GeoCacheEntries memCache;
    QSet<QString> inFlight;
    std::optional<SteadyTime> lastRequestAt;
    bool diskLoaded = false;
};

namespace {

using State = std::shared_ptr<IPGeoResolver::State>;

// One resolve call's progress through its chunks.
struct Call {
    QStringList toFetch;
    QList<QStringList> chunks;
    qsizetype nextChunk = 0;
    Records result;
    AnswerOnce<Records> answer;
};
using CallPtr = std::shared_ptr<Call>;

constexpr std::array<std::pair<double, double>, 52> countryCentroids{{
    {38.0, -97.0},  {56.1, -106.3}, {55.4, -3.4},   {51.2, 10.5},   {46.2, 2.2},    {41.9, 12.6},  {40.5, -3.7},
    {52.1, 5.3},    {60.1, 18.6},   {60.5, 8.5},    {46.8, 8.2},    {51.9, 19.1},   {48.4, 31.2},  {61.5, 105.3},
    {35.9, 104.2},  {20.6, 78.9},   {36.2, 138.3},  {35.9, 127.8},  {1.4, 103.8},   {22.4, 114.1}, {23.7, 121.0},
    {-25.3, 133.8}, {-40.9, 174.9}, {-14.2, -51.9}, {-38.4, -63.6}, {23.6, -102.6}, {4.6, -74.1},  {-30.6, 22.9},
    {9.1, 8.7},     {26.8, 30.8},   {38.9, 35.2},   {32.4, 53.7},   {23.9, 45.1},   {-0.8, 113.9}, {12.9, 121.8},
    {14.1, 108.3},  {15.9, 100.9},  {4.2, 101.9},   {40.3, 127.5},  {34.8, 38.9},   {55.2, 23.9},  {56.9, 24.6},
    {58.6, 25.0},   {49.8, 15.5},   {45.9, 24.9},   {47.2, 19.5},   {48.7, 19.7},   {47.5, 14.6},  {50.5, 4.5},
    {39.4, -8.2},   {61.9, 25.7},   {56.3, 9.5},
}};

// The file is tried once per instance: entries younger than seven days that are not a country's
// centroid come back into memory.
void loadDiskCacheIfNeeded(IPGeoResolver::State& state)
{
    if (std::exchange(state.diskLoaded, true))
        return;
    const auto entries = GeoCacheFile::load();
    if (!entries)
        return;
    const QDateTime now = state.clock();
    for (auto it = entries->cbegin(); it != entries->cend(); ++it) {
        if (secondsBetween(it->resolvedAt, now) >= IPGeoResolver::cacheTTLSeconds
            || IPGeoResolver::isCountryCentroid(it->geo.lat, it->geo.lon))
            continue;
        state.memCache.insert(it.key(), *it);
    }
}

// Reserves the next batch slot before waiting for it, so that overlapping calls are spaced too; the
// first request is not delayed.
QFuture<void> waitForRateLimit(IPGeoResolver::State& state)
{
    using namespace std::chrono;
    const SteadyTime now = steady_clock::now();
    const auto spacing
        = duration_cast<steady_clock::duration>(duration<double>(IPGeoResolver::minSecondsBetweenRequests));
    const SteadyTime slot = state.lastRequestAt ? std::max(now, *state.lastRequestAt + spacing) : now;
    state.lastRequestAt = slot;
    return triageDelay(duration<double>(slot - now).count());
}

// The single-address lookups of `ips`, one after the other.
void lookUpSinglesFrom(const State& state,
                       const QStringList& ips,
                       qsizetype index,
                       const std::shared_ptr<Records>& found,
                       const AnswerOnce<Records>& answer)
{
    if (index >= ips.size()) {
        answer.answer(*found);
        return;
    }
    const QString ip = ips[index];
    chain(GeoServices::single(state->endpoints.single, ip, state->clock))
        .then(triageContext(), [state, ips, index, found, answer, ip](const std::optional<ResolvedGeo>& geo) {
            if (geo)
                found->insert(ip, *geo);
            lookUpSinglesFrom(state, ips, index + 1, found, answer);
        });
}

QFuture<Records> lookUpSingles(const State& state, const QStringList& ips)
{
    const AnswerOnce<Records> answer;
    lookUpSinglesFrom(state, ips, 0, std::make_shared<Records>(), answer);
    return answer.future();
}

void finish(const State& state, const CallPtr& call)
{
    GeoCacheFile::save(state->memCache);
    for (const QString& ip : std::as_const(call->toFetch))
        state->inFlight.remove(ip);
    call->answer.answer(call->result);
}

void store(const State& state, const CallPtr& call, const Records& got)
{
    const QDateTime stamp = state->clock();
    for (auto it = got.cbegin(); it != got.cend(); ++it) {
        state->memCache.insert(it.key(), GeoCacheEntry{*it, stamp});
        call->result.insert(it.key(), *it);
    }
}

// The chunks from the call's next one on: spacing, batch, single lookups for what the batch left.
void fetchNextChunk(const State& state, const CallPtr& call)
{
    if (call->nextChunk >= call->chunks.size()) {
        finish(state, call);
        return;
    }
    const QStringList chunk = call->chunks[call->nextChunk++];
    chain(waitForRateLimit(*state)).then(triageContext(), [state, call, chunk] {
        chain(GeoServices::batch(state->endpoints.batch, chunk, state->clock))
            .then(triageContext(), [state, call, chunk](const Records& got) {
                QStringList missing;
                for (const QString& ip : chunk) {
                    if (!got.contains(ip))
                        missing.append(ip);
                }
                chain(
                    lookUpSingles(state, missing.first(std::min(missing.size(), IPGeoResolver::singleLookupsPerBatch))))
                    .then(triageContext(), [state, call, got](const Records& singles) {
                        Records all = got;
                        all.insert(singles);
                        store(state, call, all);
                        fetchNextChunk(state, call);
                    });
            });
    });
}

// On the triage thread: answers from memory, and fetches the rest chunk by chunk.
void resolveOnThread(const State& state, const QStringList& ips, const AnswerOnce<Records>& answer)
{
    loadDiskCacheIfNeeded(*state);
    auto call = std::make_shared<Call>(Call{{}, {}, 0, {}, answer});
    const QDateTime now = state->clock();
    for (const QString& ip : ips) {
        if (!state->policy(ip))
            continue;
        const auto entry = state->memCache.constFind(ip);
        if (entry != state->memCache.cend() && secondsBetween(entry->resolvedAt, now) < IPGeoResolver::cacheTTLSeconds)
            call->result.insert(ip, entry->geo);
        else if (!state->inFlight.contains(ip))
            call->toFetch.append(ip);
    }
    if (call->toFetch.isEmpty()) {
        answer.answer(call->result);
        return;
    }
    for (const QString& ip : std::as_const(call->toFetch))
        state->inFlight.insert(ip);
    for (qsizetype start = 0; start < call->toFetch.size(); start += IPGeoResolver::batchSize)
        call->chunks.append(call->toFetch.mid(start, IPGeoResolver::batchSize));
    fetchNextChunk(state, call);
}

QFuture<Records> startResolve(const State& state, const QStringList& ips, bool dropFirst)
{
    QStringList distinct = ips;
    distinct.removeDuplicates();
    const AnswerOnce<Records> answer;
    onTriageThread([state, distinct, answer, dropFirst] {
        if (dropFirst) {
            for (const QString& ip : distinct)
                state->memCache.remove(ip);
        }
        resolveOnThread(state, distinct, answer);
    });
    return answer.future();
}

} // namespace

IPGeoResolver::IPGeoResolver()
    : IPGeoResolver(TriageAddress::publicIPv4Policy(), GeoEndpoints{}, systemClock())
{
}

IPGeoResolver::IPGeoResolver(AddressPolicy policy, GeoEndpoints endpoints, Clock clock)
    : m_state(
        std::make_shared<State>(State{std::move(policy), std::move(endpoints), std::move(clock), {}, {}, {}, false}))
{
}

IPGeoResolver& IPGeoResolver::shared()
{
    static auto* const instance = new IPGeoResolver;
    return *instance;
}

QFuture<Records> IPGeoResolver::resolve(const QStringList& ips) const
{
    return startResolve(m_state, ips, false);
}

QFuture<Records> IPGeoResolver::forceResolve(const QStringList& ips) const
{
    return startResolve(m_state, ips, true);
}

bool IPGeoResolver::isLocalish(QStringView address)
{
    const auto octets = AddressText::numericOctets(address);
    return octets && ((*octets)[0] == 127 || ((*octets)[0] == 169 && (*octets)[1] == 254));
}

bool IPGeoResolver::isCountryCentroid(double lat, double lon)
{
    return std::ranges::any_of(countryCentroids, [lat, lon](const auto& centroid) {
        return std::abs(centroid.first - lat) < 0.02 && std::abs(centroid.second - lon) < 0.02;
    });
}

} // namespace kestrov
