#include "triage/geo/GeoServices.h"
#include "triage/geo/GeoCacheFile.h"
#include "triage/geo/IPGeoResolver.h"

#include "ScopedEnvironmentVariable.h"
#include "TestFiles.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;

namespace {

const QDateTime now(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);

TEST(GeoBatchAnswer, KeepsTheAnswersThatHaveAPositionUnderTheirQuery)
{
    const QByteArray body = R"([
        {"status":"success","query":"198.51.100.1","lat":52.5,"lon":13.4,"countryCode":"DE","country":"Germany",
         "isp":"Example Telecom","as":"AS64500 Example"},
        {"status":"success","query":"198.51.100.2","lat":1,"lon":2,"countryCode":"","country":"","isp":"","as":"AS64501 Other"},
        {"status":"success","query":"198.51.100.3","lat":1,"lon":2},
        {"status":"fail","query":"198.51.100.4","lat":1,"lon":2},
        {"status":"SUCCESS","query":"198.51.100.5","lat":1,"lon":2},
        {"status":"success","query":"198.51.100.6","lon":2},
        {"status":"success","query":"198.51.100.7","lat":"1","lon":2},
        {"status":"success","lat":1,"lon":2},
        {"status":"success","query":"198.51.100.1","lat":48.1,"lon":11.6}
    ])";

    const auto records = GeoServices::readBatch(body, now);

    EXPECT_EQ(records.size(), 3);
    EXPECT_EQ(records.value(u"198.51.100.1"_qs), (ResolvedGeo{48.1, 11.6, {}, {}, {}, u"ip-api"_qs, now}))
        << "a later answer for a query replaces one before";
    EXPECT_EQ(records.value(u"198.51.100.2"_qs), (ResolvedGeo{1, 2, {}, {}, u"AS64501 Other"_qs, u"ip-api"_qs, now}));
    EXPECT_EQ(records.value(u"198.51.100.3"_qs), (ResolvedGeo{1, 2, {}, {}, {}, u"ip-api"_qs, now}));
}

TEST(GeoBatchAnswer, AnythingButAnArrayOfObjectsGivesNothing)
{
    EXPECT_TRUE(GeoServices::readBatch(R"({"status":"success"})", now).isEmpty());
    EXPECT_TRUE(
        GeoServices::readBatch(R"([{"status":"success","query":"198.51.100.1","lat":1,"lon":2},3])", now).isEmpty());
    EXPECT_TRUE(GeoServices::readBatch("not json", now).isEmpty());
}

TEST(GeoBatchAnswer, TheRequestBodyListsTheQueriesInOrder)
{
    EXPECT_EQ(GeoServices::batchBody({u"198.51.100.2"_qs, u"198.51.100.1"_qs}),
              R"([{"query":"198.51.100.2"},{"query":"198.51.100.1"}])");
}

struct SingleCase {
    const char* name;
    QByteArray body;
    std::optional<ResolvedGeo> expected;
};

class GeoSingleAnswer : public ::testing::TestWithParam<SingleCase> { };

TEST_P(GeoSingleAnswer, ReadsTwoNumbersFromLoc)
{
    EXPECT_EQ(GeoServices::readSingle(GetParam().body, now), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    GeoSingleAnswer,
    ::testing::Values(SingleCase{"position, country and operator",
                                 R"({"loc":"12.5,-3.25","country":"GH","org":"AS1 Example"})",
                                 ResolvedGeo{12.5, -3.25, u"GH"_qs, u"GH"_qs, u"AS1 Example"_qs, u"ipinfo"_qs, now}},
                      SingleCase{"empty pieces are dropped", R"({"loc":",12.5,,-3.25,"})",
                                 ResolvedGeo{12.5, -3.25, {}, {}, {}, u"ipinfo"_qs, now}},
                      SingleCase{"an empty country is kept", R"({"loc":"1,2","country":""})",
                                 ResolvedGeo{1, 2, u""_qs, u""_qs, {}, u"ipinfo"_qs, now}},
                      SingleCase{"pieces that are no number are dropped", R"({"loc":"1,x,2"})",
                                 ResolvedGeo{1, 2, {}, {}, {}, u"ipinfo"_qs, now}},
                      SingleCase{"empty loc", R"({"loc":""})", std::nullopt},
                      SingleCase{"one number", R"({"loc":"12.5"})", std::nullopt},
                      SingleCase{"a space before a number", R"({"loc":"12.5, -3.25"})", std::nullopt},
                      SingleCase{"three numbers", R"({"loc":"1,2,3"})", std::nullopt},
                      SingleCase{"no loc", R"({"country":"GH"})", std::nullopt},
                      SingleCase{"not an object", R"(["1,2"])", std::nullopt}));

TEST(GeoCacheFileFormat, WritesEveryDateAsSecondsSince2001AndReadsThemBack)
{
    const QDateTime stored = QDateTime(QDate(2001, 1, 1), QTime(0, 1, 40, 500), Qt::UTC);
    const GeoCacheEntries entries{
        {u"198.51.100.1"_qs,
         GeoCacheEntry{ResolvedGeo{1.5, -2, u"DE"_qs, {}, {}, u"ip-api"_qs, stored.addSecs(-40)}, stored}}};

    const QByteArray bytes = GeoCacheFile::encode(entries);

    const QJsonObject file = QJsonDocument::fromJson(bytes).object();
    EXPECT_EQ(file.value(u"schema"_qs).toInt(), 2);
    const QJsonObject entry = file.value(u"entries"_qs).toObject().value(u"198.51.100.1"_qs).toObject();
    EXPECT_DOUBLE_EQ(entry.value(u"resolvedAt"_qs).toDouble(), 100.5);
    EXPECT_DOUBLE_EQ(entry.value(u"geo"_qs).toObject().value(u"resolvedAt"_qs).toDouble(), 60.5);
    EXPECT_FALSE(entry.value(u"geo"_qs).toObject().contains(u"countryName"_qs));
    EXPECT_EQ(GeoCacheFile::decode(bytes), entries);
}

TEST(GeoCacheFileFormat, RefusesAnotherSchemaOrAnEntryThatDoesNotDecode)
{
    EXPECT_EQ(GeoCacheFile::decode(R"({"schema":1,"entries":{}})"), std::nullopt);
    EXPECT_EQ(GeoCacheFile::decode(R"({"entries":{}})"), std::nullopt);
    EXPECT_EQ(GeoCacheFile::decode(R"({"schema":2})"), std::nullopt);
    EXPECT_EQ(GeoCacheFile::decode(R"({"schema":2,"entries":{"198.51.100.1":{"geo":{"lat":1},"resolvedAt":5}}})"),
              std::nullopt);
    EXPECT_EQ(GeoCacheFile::decode(R"({"schema":2,"entries":{}})"), GeoCacheEntries{});
}

// A fresh data folder for the cache file.
class GeoCacheFileOnDisk : public ::testing::Test {
protected:
    QTemporaryDir data;
    ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME", data.path().toLocal8Bit()};
};

TEST_F(GeoCacheFileOnDisk, LivesInTheProgramsSupportFolderAndIsPrivate)
{
    EXPECT_EQ(GeoCacheFile::path(), data.path() + u"/ORIV-Danth/geo-cache.json"_qs);
    GeoCacheFile::save({});
    EXPECT_EQ(QFile::permissions(GeoCacheFile::path()) & groupOrOthers, QFile::Permissions());
    EXPECT_EQ(GeoCacheFile::load(), GeoCacheEntries{});
}

TEST_F(GeoCacheFileOnDisk, AFileThatDoesNotDecodeIsDeleted)
{
    for (const QByteArray& content : {QByteArray(R"({"schema":1,"entries":{}})"), QByteArray("garbage")}) {
        ASSERT_TRUE(writeFile(GeoCacheFile::path(), content));
        EXPECT_EQ(GeoCacheFile::load(), std::nullopt) << content.constData();
        EXPECT_FALSE(QFile::exists(GeoCacheFile::path())) << content.constData();
    }
    EXPECT_EQ(GeoCacheFile::load(), std::nullopt) << "a missing file is simply none";
}

TEST(IPGeoResolverRules, TellsCountryCentroidsWithinTwoHundredthsOfADegree)
{
    EXPECT_TRUE(IPGeoResolver::isCountryCentroid(51.2, 10.5));
    EXPECT_TRUE(IPGeoResolver::isCountryCentroid(51.219, 10.481));
    EXPECT_FALSE(IPGeoResolver::isCountryCentroid(51.23, 10.5));
    EXPECT_TRUE(IPGeoResolver::isCountryCentroid(-25.3, 133.8));
    EXPECT_TRUE(IPGeoResolver::isCountryCentroid(56.3, 9.5)) << "the last pair of the table";
    EXPECT_FALSE(IPGeoResolver::isCountryCentroid(0, 0));
}

TEST(IPGeoResolverRules, TellsLoopbackAndLinkLocalAddresses)
{
    EXPECT_TRUE(IPGeoResolver::isLocalish(u"127.0.0.1"));
    EXPECT_TRUE(IPGeoResolver::isLocalish(u"169.254.3.4"));
    EXPECT_FALSE(IPGeoResolver::isLocalish(u"169.253.3.4"));
    EXPECT_FALSE(IPGeoResolver::isLocalish(u"10.0.0.1"));
    EXPECT_FALSE(IPGeoResolver::isLocalish(u"localhost"));
}

} // namespace
