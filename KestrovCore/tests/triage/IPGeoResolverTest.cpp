#include "triage/geo/IPGeoResolver.h"

#include "ScopedEnvironmentVariable.h"
#include "TestFiles.h"
#include "support/LoopbackHttpServer.h"
#include "support/TriageTestSupport.h"
#include "triage/geo/GeoCacheFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;

namespace {

// Stand-ins for both geolocation services in a fresh data folder. The batch service answers every
// query with a position, except those the test makes it fail; the single-address service answers
// every address.
class IPGeoResolverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid() && batchService.isListening() && singleService.isListening());
        m_since.start();
        batchService.setHandler([this](const RecordedRequest& request) { return answerBatch(request); });
        singleService.answerAlways({200, {}, R"({"loc":"10.5,20.25","country":"NL","org":"AS2 Single"})"});
    }

    IPGeoResolver resolver() const
    {
        return IPGeoResolver(documentationAddressPolicy(),
                             GeoEndpoints{batchService.url(QStringLiteral("/batch")), singleService.url(QString())},
                             clock.clock());
    }

    QHash<QString, ResolvedGeo> resolve(const IPGeoResolver& r, const QStringList& ips)
    {
        return waitForResult(r.resolve(ips));
    }

    static QStringList addresses(int count, int third = 113)
    {
        QStringList ips;
        for (int i = 0; i < count; ++i)
            ips.append(QStringLiteral("203.0.%1.%2").arg(third + i / 250).arg(i % 250 + 1));
        return ips;
    }

    // The addresses of each batch request, in order, and when it arrived (seconds since the test began).
    QList<QStringList> batches() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_batches;
    }
    QList<double> batchTimes() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_batchTimes;
    }

    QSet<QString> failing; // queries the batch service answers with "fail"
    int batchStatus = 200;
    double batchDelay = 0;

    QTemporaryDir data;
    ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME", data.path().toLocal8Bit()};
    SettableClock clock;
    LoopbackHttpServer batchService;
    LoopbackHttpServer singleService;

private:
    StandInReply answerBatch(const RecordedRequest& request)
    {
        QStringList queries;
        QJsonArray answers;
        for (const QJsonValue& query : QJsonDocument::fromJson(request.body).array()) {
            const QString ip = query.toObject().value(u"query"_qs).toString();
            queries.append(ip);
            answers.append(QJsonObject{{u"status"_qs, failing.contains(ip) ? u"fail"_qs : u"success"_qs},
                                       {u"query"_qs, ip},
                                       {u"lat"_qs, 52.37},
                                       {u"lon"_qs, 4.89},
                                       {u"country"_qs, u"Netherlands"_qs},
                                       {u"countryCode"_qs, u"NL"_qs},
                                       {u"isp"_qs, u"Batch ISP"_qs}});
        }
        {
            const QMutexLocker lock(&m_mutex);
            m_batches.append(queries);
            m_batchTimes.append(static_cast<double>(m_since.nsecsElapsed()) / 1e9);
        }
        return StandInReply{batchStatus, {}, jsonBytes(answers), batchDelay};
    }

    mutable QMutex m_mutex;
    QElapsedTimer m_since;
    QList<QStringList> m_batches;
    QList<double> m_batchTimes;
};

TEST_F(IPGeoResolverTest, NothingPublicToResolveMakesNoRequestAndWritesNoFile)
{
    const IPGeoResolver r = resolver();
    EXPECT_TRUE(resolve(r, {}).isEmpty());
    EXPECT_TRUE(resolve(r, {u"10.0.0.1"_qs, u"127.0.0.1"_qs, u"192.168.1.1"_qs, u"1.2.3.4.example"_qs}).isEmpty());
    EXPECT_EQ(batchService.connections() + singleService.connections(), 0);
    EXPECT_FALSE(QFile::exists(data.path() + u"/ORIV-Danth/geo-cache.json"_qs));
}

TEST_F(IPGeoResolverTest, SendsChunksOf100AtLeastOneAndAHalfSecondsApart)
{
    const QStringList ips = addresses(250);

    const auto found = resolve(resolver(), ips);

    EXPECT_EQ(found.size(), 250);
    EXPECT_EQ(found.value(ips[0]),
              (ResolvedGeo{52.37, 4.89, u"NL"_qs, u"Netherlands"_qs, u"Batch ISP"_qs, u"ip-api"_qs, clock.now()}));
    const QList<QStringList> sent = batches();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0], ips.mid(0, 100));
    EXPECT_EQ(sent[1], ips.mid(100, 100));
    EXPECT_EQ(sent[2], ips.mid(200));
    // Times are taken where the stand-in receives each batch, so a loaded machine can delay one arrival
    // more than the next: the margin allows for that, while batches sent without spacing would arrive
    // within milliseconds of each other.
    const QList<double> at = batchTimes();
    EXPECT_GE(at[1] - at[0], 1.3);
    EXPECT_GE(at[2] - at[1], 1.3);
    EXPECT_EQ(batchService.requests()[0].target, "/batch?fields=status,countryCode,country,lat,lon,isp,as,query");
    EXPECT_EQ(batchService.requests()[0].header("Content-Type"), "application/json");
    EXPECT_EQ(singleService.connections(), 0);
}

TEST_F(IPGeoResolverTest, AFailedBatchSendsOnlyItsFirstTenToTheSingleService)
{
    batchStatus = 500;
    const QStringList ips = addresses(40);
    const IPGeoResolver r = resolver();

    const auto found = resolve(r, ips);

    EXPECT_EQ(QSet<QString>(found.keyBegin(), found.keyEnd()), QSet<QString>(ips.begin(), ips.begin() + 10));
    EXPECT_EQ(found.value(ips[0]),
              (ResolvedGeo{10.5, 20.25, u"NL"_qs, u"NL"_qs, u"AS2 Single"_qs, u"ipinfo"_qs, clock.now()}));
    QStringList asked;
    for (const RecordedRequest& request : singleService.requests())
        asked.append(QString::fromLatin1(request.target));
    QStringList expected;
    for (const QString& ip : ips.first(10))
        expected.append(u"/"_qs + ip + u"/json"_qs);
    EXPECT_EQ(asked, expected) << "one after the other, in chunk order";

    resolve(r, ips.mid(10, 1));
    EXPECT_EQ(batches().size(), 2) << "what nobody answered was not cached";
}

TEST_F(IPGeoResolverTest, AnAddressTheBatchCouldNotPlaceGoesToTheSingleService)
{
    const QStringList ips = addresses(3);
    failing.insert(ips[1]);

    const auto found = resolve(resolver(), ips);

    EXPECT_EQ(found.value(ips[0]).source, u"ip-api");
    EXPECT_EQ(found.value(ips[1]).source, u"ipinfo");
    EXPECT_EQ(found.value(ips[2]).source, u"ip-api");
    ASSERT_EQ(singleService.requests().size(), 1);
    EXPECT_EQ(singleService.requests()[0].target, "/" + ips[1].toLatin1() + "/json");
}

TEST_F(IPGeoResolverTest, KeepsAnswersInMemoryForSevenDays)
{
    const QStringList ip = addresses(1);
    const QDateTime start = clock.now();
    const IPGeoResolver r = resolver();
    resolve(r, ip);
    clock.set(start.addSecs(604799));
    EXPECT_EQ(resolve(r, ip).value(ip[0]).resolvedAt, start);
    EXPECT_EQ(batches().size(), 1);
    clock.set(start.addSecs(604800));
    EXPECT_EQ(resolve(r, ip).value(ip[0]).resolvedAt, start.addSecs(604800));
    EXPECT_EQ(batches().size(), 2);
}

TEST_F(IPGeoResolverTest, TheFileOutlivesTheInstanceButNotItsStaleOrCountryWideEntries)
{
    const QStringList ips = addresses(3);
    const QDateTime start = clock.now();
    const auto entry = [](double lat, double lon, const QDateTime& at) {
        return GeoCacheEntry{ResolvedGeo{lat, lon, u"DE"_qs, u"Germany"_qs, {}, u"ip-api"_qs, at}, at};
    };
    ASSERT_TRUE(writeFile(GeoCacheFile::path(),
                          GeoCacheFile::encode({{ips[0], entry(51.23, 10.5, start.addDays(-6))},
                                                {ips[1], entry(51.2, 10.5, start)},
                                                {ips[2], entry(48.1, 11.6, start.addSecs(-604800))}})));

    const auto found = resolve(resolver(), ips);

    EXPECT_EQ(found.value(ips[0]).lat, 51.23);
    EXPECT_EQ(batches(), (QList<QStringList>{{ips[1], ips[2]}}));
    const auto written = GeoCacheFile::load();
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->size(), 3) << "the whole memory cache is written back";
    EXPECT_EQ(resolve(resolver(), ips).size(), 3);
    EXPECT_EQ(batches().size(), 1) << "a new instance answers from the file";
}

TEST_F(IPGeoResolverTest, ForceResolveAsTheFirstCallIsAnsweredFromTheFileAndLaterAsksAgain)
{
    const QStringList ip = addresses(1);
    const GeoCacheEntry stored{ResolvedGeo{1, 2, {}, {}, {}, u"ipinfo"_qs, clock.now()}, clock.now()};
    ASSERT_TRUE(writeFile(GeoCacheFile::path(), GeoCacheFile::encode({{ip[0], stored}})));
    const IPGeoResolver r = resolver();

    EXPECT_EQ(waitForResult(r.forceResolve(ip)).value(ip[0]), stored.geo);
    EXPECT_EQ(batchService.connections(), 0);
    EXPECT_EQ(waitForResult(r.forceResolve(ip)).value(ip[0]).source, u"ip-api");
    EXPECT_EQ(batches().size(), 1);
}

TEST_F(IPGeoResolverTest, AnOverlappingCallLeavesOutWhatTheFirstIsFetching)
{
    batchDelay = 0.5;
    const QStringList ip = addresses(1);
    const IPGeoResolver r = resolver();

    const auto first = r.resolve(ip);
    QElapsedTimer waited;
    waited.start();
    while (batchService.requests().isEmpty() && waited.elapsed() < 5000)
        QThread::msleep(5);
    const auto second = resolve(r, ip);

    EXPECT_FALSE(second.contains(ip[0]));
    EXPECT_TRUE(waitForResult(first).contains(ip[0]));
    EXPECT_EQ(batches().size(), 1);
}

TEST_F(IPGeoResolverTest, OverlappingCallsAreSpacedToo)
{
    const IPGeoResolver r = resolver();
    const auto first = r.resolve(addresses(1, 113));
    const auto second = r.resolve(addresses(1, 114));
    waitForResult(first);
    waitForResult(second);

    const QList<double> at = batchTimes();
    ASSERT_EQ(at.size(), 2);
    EXPECT_GE(at[1] - at[0], 1.45);
}

} // namespace
