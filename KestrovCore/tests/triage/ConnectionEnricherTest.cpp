#include "triage/enrich/ConnectionEnricher.h"

#include "concurrent/AnswerOnce.h"
#include "concurrent/ReadyFuture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TriageTestSupport.h"
#include "triage/enrich/ReverseDNS.h"

#include <QMutex>
#include <QMutexLocker>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;

namespace {

// Lookups that answer from tables and count what was asked; a held address answers only when
// released.
class FakeLookups {
public:
    QHash<QString, QString> names;
    QHash<QString, HTTPProbe> probes;

    ConnectionEnricher::ReverseLookup reverseLookup()
    {
        return [this](const QString& ip) {
            record(ip);
            return readyFuture(names.contains(ip) ? std::optional(names.value(ip)) : std::nullopt);
        };
    }

    ConnectionEnricher::WebProbe webProbe()
    {
        return [this](const QString& ip) {
            const QMutexLocker lock(&m_mutex);
            if (m_held.contains(ip))
                return m_held.value(ip).future();
            return readyFuture(probes.value(ip));
        };
    }

    void hold(const QString& ip) { m_held.insert(ip, AnswerOnce<HTTPProbe>()); }
    void release(const QString& ip) { m_held.value(ip).answer(probes.value(ip)); }

    QStringList asked() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_asked;
    }

private:
    void record(const QString& ip)
    {
        const QMutexLocker lock(&m_mutex);
        m_asked.append(ip);
    }

    mutable QMutex m_mutex;
    QStringList m_asked;
    QHash<QString, AnswerOnce<HTTPProbe>> m_held;
};

class ConnectionEnricherTest : public ::testing::Test {
protected:
    QHash<QString, ConnectionEnrichment> enrich(const QStringList& ips)
    {
        return waitForResult(enricher.enrichments(ips));
    }

    static QStringList publicAddresses(int count)
    {
        QStringList ips;
        for (int i = 1; i <= count; ++i)
            ips.append(QStringLiteral("203.0.113.%1").arg(i));
        return ips;
    }

    FakeLookups lookups;
    SettableClock clock;
    ConnectionEnricher enricher{documentationAddressPolicy(), lookups.reverseLookup(), lookups.webProbe(),
                                clock.clock()};
};

TEST_F(ConnectionEnricherTest, FillsAnEnrichmentFromTheNameAndTheProbe)
{
    lookups.names.insert(u"198.51.100.7"_qs, u"scanner.example.net"_qs);
    lookups.probes.insert(u"198.51.100.7"_qs, HTTPProbe{u"Login"_qs, u"nginx"_qs, 403, true});

    const auto found = enrich({u"198.51.100.7"_qs});

    EXPECT_EQ(found.value(u"198.51.100.7"_qs),
              (ConnectionEnrichment{u"198.51.100.7"_qs, u"scanner.example.net"_qs, u"Login"_qs, u"nginx"_qs, 403, true,
                                    clock.now()}));
}

TEST_F(ConnectionEnricherTest, RefusedAddressesGetNoLookupAndNoEntry)
{
    const auto found = enrich({u"10.1.2.3"_qs, u"127.0.0.1"_qs, u"1.2.3.4.example"_qs, u"a.1.2.3.4"_qs, u"01.2.3.4"_qs,
                               u"::1"_qs, u"1.2.3.4:80"_qs, u""_qs});
    EXPECT_TRUE(found.isEmpty());
    EXPECT_TRUE(lookups.asked().isEmpty());
}

TEST_F(ConnectionEnricherTest, AnswersFromTheCacheForLessThanAnHour)
{
    const QString ip = u"198.51.100.7"_qs;
    const QDateTime start = clock.now();
    enrich({ip});
    clock.set(start.addSecs(59 * 60));
    EXPECT_EQ(enrich({ip}).value(ip).resolvedAt, start);
    EXPECT_EQ(lookups.asked().size(), 1);
    clock.set(start.addSecs(60 * 60));
    EXPECT_EQ(enrich({ip}).value(ip).resolvedAt, start.addSecs(3600));
    EXPECT_EQ(lookups.asked().size(), 2);
}

TEST_F(ConnectionEnricherTest, LooksUpAtMostEightNewAddressesPerCall)
{
    const QStringList ten = publicAddresses(10);

    const auto first = enrich(ten + QStringList{ten.first()});

    EXPECT_EQ(first.size(), 8);
    EXPECT_EQ(lookups.asked(), ten.first(8)) << "in the order given, repeats once";
    const auto second = enrich(ten);
    EXPECT_EQ(second.size(), 10);
    EXPECT_EQ(lookups.asked().mid(8), ten.mid(8)) << "the two left out were not cached";
}

TEST_F(ConnectionEnricherTest, AnAddressWithNothingToSayIsCachedToo)
{
    const QString ip = u"198.51.100.9"_qs;
    EXPECT_EQ(enrich({ip}).value(ip), (ConnectionEnrichment{ip, {}, {}, {}, {}, false, clock.now()}));
    enrich({ip});
    EXPECT_EQ(lookups.asked().size(), 1);
}

TEST_F(ConnectionEnricherTest, AnOverlappingCallLeavesOutWhatTheFirstIsLookingUp)
{
    const QString ip = u"198.51.100.7"_qs;
    lookups.hold(ip);
    const auto first = enricher.enrichments({ip});

    const auto second = enrich({ip, u"198.51.100.8"_qs});
    lookups.release(ip);

    EXPECT_FALSE(second.contains(ip));
    EXPECT_TRUE(second.contains(u"198.51.100.8"_qs));
    EXPECT_TRUE(waitForResult(first).contains(ip));
    EXPECT_EQ(lookups.asked().count(ip), 1);
}

TEST(ConnectionEnricherOnLoopback, NamesAndProbesAnAdmittedAddressForReal)
{
    LoopbackHttpServer https{LoopbackHttpServer::Transport::selfSignedTLS};
    LoopbackHttpServer http;
    ASSERT_TRUE(https.isListening() && http.isListening());
    http.answerAlways({200, {{"Server", "stand-in"}}, "<title>Stand-in</title>"});
    const HTTPProbe::Ports ports{https.port(), http.port()};
    const ConnectionEnricher enricher(
        loopbackPolicy(), reverseDNS, [ports](const QString& ip) { return HTTPProbe::run(ip, ports); }, systemClock());

    const auto found = waitForResult(enricher.enrichments({u"127.0.0.1"_qs, u"127.0.0.2"_qs}));

    ASSERT_EQ(found.keys(), QList<QString>{u"127.0.0.1"_qs});
    const ConnectionEnrichment loopback = found.value(u"127.0.0.1"_qs);
    EXPECT_TRUE(loopback.hostname.has_value());
    EXPECT_EQ(loopback.pageTitle, u"Stand-in"_qs);
    EXPECT_EQ(loopback.server, u"stand-in"_qs);
    EXPECT_EQ(loopback.httpStatus, 200);
    EXPECT_FALSE(loopback.isHTTPS);
}

TEST(ConnectionEnrichmentJson, LeavesAbsentFieldsOutAndNeedsTheRest)
{
    const QDateTime at(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
    const ConnectionEnrichment sparse{u"198.51.100.7"_qs, {}, {}, {}, 301, false, at};
    const QJsonObject json = sparse.toJson();
    EXPECT_EQ(json.keys(), (QStringList{u"httpStatus"_qs, u"ip"_qs, u"isHTTPS"_qs, u"resolvedAt"_qs}));
    EXPECT_EQ(ConnectionEnrichment::fromJson(json), sparse);
    QJsonObject withoutFlag = json;
    withoutFlag.remove(u"isHTTPS"_qs);
    EXPECT_EQ(ConnectionEnrichment::fromJson(withoutFlag), std::nullopt);
}

} // namespace
