#include "json/JsonFields.h"
#include "json/JsonText.h"
#include "model/SharedEnums.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

// A small record that uses every field rule once.
struct Gauge {
    QString name;
    qint64 count = 0;
    std::optional<double> reading;
    qint64 limit = 0;
    RunStatus status = RunStatus::idle;
    bool running = false;

    bool operator==(const Gauge&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("name", s.name);
        f.required("count", s.count);
        f.optional("reading", s.reading);
        f.defaulted("limit", s.limit, 5);
        f.required("status", s.status);
        f.lenient("running", s.running, false);
    }
    KESTROV_JSON_RECORD(Gauge)
};

struct Panel {
    QUuid id;
    QDateTime at;
    QList<Gauge> gauges;
    QList<QString> tags;

    bool operator==(const Panel&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("id", s.id);
        f.required("at", s.at);
        f.tolerantList("gauges", s.gauges);
        f.defaulted("tags", s.tags, {});
    }
    KESTROV_JSON_RECORD(Panel)
};

QJsonValue parse(const char* json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

const char* goodGauge = R"({"name":"a","count":3,"status":"running"})";

TEST(JsonFields, RequiredOptionalDefaultedLenient)
{
    const auto g = Gauge::fromJson(parse(goodGauge));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->name, u"a");
    EXPECT_EQ(g->count, 3);
    EXPECT_FALSE(g->reading);
    EXPECT_EQ(g->limit, 5);
    EXPECT_FALSE(g->running);

    const auto full = Gauge::fromJson(
        parse(R"({"name":"b","count":4.0,"reading":1.5,"limit":null,"status":"idle","running":true})"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->count, 4);
    EXPECT_EQ(full->reading, 1.5);
    EXPECT_EQ(full->limit, 5);
    EXPECT_TRUE(full->running);
}

struct BadRecord {
    const char* why;
    const char* json;
};

class JsonFieldsFailing : public ::testing::TestWithParam<BadRecord> { };

TEST_P(JsonFieldsFailing, RecordFails)
{
    EXPECT_FALSE(Gauge::fromJson(parse(GetParam().json))) << GetParam().why;
}

INSTANTIATE_TEST_SUITE_P(
    Rules,
    JsonFieldsFailing,
    ::testing::Values(BadRecord{"required missing", R"({"count":3,"status":"running"})"},
                      BadRecord{"required null", R"({"name":null,"count":3,"status":"running"})"},
                      BadRecord{"required wrong type", R"({"name":7,"count":3,"status":"running"})"},
                      BadRecord{"integer with a fraction", R"({"name":"a","count":3.5,"status":"running"})"},
                      BadRecord{"integer as text", R"({"name":"a","count":"3","status":"running"})"},
                      BadRecord{"integer past 64 bits",
                                R"({"name":"a","count":9223372036854775808,"status":"running"})"},
                      BadRecord{"optional wrong type", R"({"name":"a","count":3,"reading":"x","status":"running"})"},
                      BadRecord{"defaulted wrong type", R"({"name":"a","count":3,"limit":true,"status":"running"})"},
                      BadRecord{"enum in other case", R"({"name":"a","count":3,"status":"Running"})"},
                      BadRecord{"enum as number", R"({"name":"a","count":3,"status":2})"},
                      BadRecord{"not an object", R"(["name"])"}));

TEST(JsonFields, LenientSwallowsWrongTypes)
{
    const auto g = Gauge::fromJson(parse(R"({"name":"a","count":3,"status":"idle","running":"yes"})"));
    ASSERT_TRUE(g);
    EXPECT_FALSE(g->running);
}

TEST(JsonFields, IntegerEdges)
{
    const JsonContext c;
    EXPECT_EQ(JsonCodec<qint64>::read(parse(R"([5368709120])").toArray()[0], c), 5368709120LL);
    EXPECT_EQ(JsonCodec<qint64>::read(parse(R"([9223372036854775807])").toArray()[0], c),
              std::numeric_limits<qint64>::max());
    EXPECT_EQ(JsonCodec<qint64>::read(parse(R"([-9223372036854775808])").toArray()[0], c),
              std::numeric_limits<qint64>::min());
    EXPECT_EQ(JsonCodec<qint64>::read(parse(R"([1e3])").toArray()[0], c), 1000);
    EXPECT_FALSE(JsonCodec<qint64>::read(parse(R"([1.5])").toArray()[0], c));
    EXPECT_FALSE(JsonCodec<qint64>::read(parse(R"([true])").toArray()[0], c));
    EXPECT_FALSE(JsonCodec<int>::read(parse(R"([4294967296])").toArray()[0], c));
}

TEST(JsonFields, TolerantListDropsBadElementsAndKeepsOrder)
{
    const auto p = Panel::fromJson(parse(R"({"id":"e71fa219-0541-574b-8867-edcb9754dbd7","at":"2026-03-01T12:00:05Z",
        "gauges":[{"name":"first","count":1,"status":"idle"},{"count":2,"status":"idle"},
                  {"name":"third","count":3,"status":"idle"},{"name":"bad","count":4,"status":"Idle"}]})"));
    ASSERT_TRUE(p);
    ASSERT_EQ(p->gauges.size(), 2);
    EXPECT_EQ(p->gauges[0].name, u"first");
    EXPECT_EQ(p->gauges[1].name, u"third");
}

TEST(JsonFields, TolerantListShapes)
{
    for (const char* gauges : {"", R"(,"gauges":null)", R"(,"gauges":{})", R"(,"gauges":"x")", R"(,"gauges":[])",
                               R"(,"gauges":[1,"a",{}])"}) {
        const QByteArray json
            = QByteArray(R"({"id":"E71FA219-0541-574B-8867-EDCB9754DBD7","at":"2026-03-01T12:00:05Z")") + gauges + "}";
        const auto p = Panel::fromJson(parse(json.constData()));
        ASSERT_TRUE(p) << gauges;
        EXPECT_TRUE(p->gauges.isEmpty()) << gauges;
    }
}

TEST(JsonFields, StrictListFailsOnOneBadElement)
{
    EXPECT_TRUE(Panel::fromJson(parse(R"({"id":"E71FA219-0541-574B-8867-EDCB9754DBD7","at":"2026-03-01T12:00:05Z",
        "tags":["a","b"]})")));
    EXPECT_FALSE(Panel::fromJson(parse(R"({"id":"E71FA219-0541-574B-8867-EDCB9754DBD7","at":"2026-03-01T12:00:05Z",
        "tags":["a",2]})")));
}

TEST(JsonFields, DatesAndUuidsFollowTheirForms)
{
    const char* withFraction = R"({"id":"E71FA219-0541-574B-8867-EDCB9754DBD7","at":"2026-03-01T12:00:05.250Z"})";
    EXPECT_FALSE(Panel::fromJson(parse(withFraction)));
    const char* braced = R"({"id":"{E71FA219-0541-574B-8867-EDCB9754DBD7}","at":"2026-03-01T12:00:05Z"})";
    EXPECT_FALSE(Panel::fromJson(parse(braced)));

    const auto lower
        = Panel::fromJson(parse(R"({"id":"e71fa219-0541-574b-8867-edcb9754dbd7","at":"2026-03-01T13:00:05+01:00"})"));
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->at, QDateTime(QDate(2026, 3, 1), QTime(12, 0, 5), Qt::UTC));
    const QJsonObject written = lower->toJson();
    EXPECT_EQ(written.value("id").toString(), u"E71FA219-0541-574B-8867-EDCB9754DBD7");
    EXPECT_EQ(written.value("at").toString(), u"2026-03-01T12:00:05Z");
}

TEST(JsonFields, WriterOmitsAbsentOptionalsAndAlwaysWritesLists)
{
    Gauge g;
    g.name = QStringLiteral("g");
    const QJsonObject o = g.toJson();
    EXPECT_FALSE(o.contains("reading"));
    EXPECT_EQ(o.value("limit").toInteger(), 0);

    Panel p;
    p.id = QUuid::createUuid();
    p.at = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    const QJsonObject po = p.toJson();
    EXPECT_TRUE(po.value("gauges").isArray());
    EXPECT_TRUE(po.value("tags").isArray());
}

TEST(JsonFields, RoundTripAndSortedKeys)
{
    Panel p;
    p.id = QUuid::createUuid();
    p.at = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    p.tags = {QStringLiteral("z"), QStringLiteral("a")};
    Gauge g;
    g.name = QStringLiteral("g");
    g.count = 7;
    g.reading = 0.1;
    g.status = RunStatus::warmingUp;
    p.gauges = {g};

    const QByteArray text = JsonText::pretty(p.toJson());
    EXPECT_EQ(Panel::fromJson(QJsonDocument::fromJson(text).object()), p);

    // Keys appear in sorted order at every depth.
    EXPECT_LT(text.indexOf("\"at\""), text.indexOf("\"gauges\""));
    EXPECT_LT(text.indexOf("\"gauges\""), text.indexOf("\"id\""));
    EXPECT_LT(text.indexOf("\"id\""), text.indexOf("\"tags\""));
    EXPECT_LT(text.indexOf("\"count\""), text.indexOf("\"limit\""));
    EXPECT_LT(text.indexOf("\"limit\""), text.indexOf("\"name\""));
    EXPECT_LT(text.indexOf("\"reading\""), text.indexOf("\"status\""));
}

// A record with the rules that exist for a few wire formats.
struct Stamp {
    QDateTime at;
    QDateTime openedAt;
    std::optional<qint64> tier;

    bool operator==(const Stamp&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("at", s.at, SecondsOrContextDate{});
        f.defaultedToNow("openedAt", s.openedAt);
        f.lenientOptional("tier", s.tier);
    }
    KESTROV_JSON_RECORD(Stamp)
};

TEST(JsonFields, CodecArgumentNowDefaultAndLenientOptional)
{
    const QDateTime now(QDate(2026, 3, 2), QTime(7, 0, 0), Qt::UTC);
    const JsonContext context{JsonDateForm::iso8601, [&] { return now; }};

    const auto s = Stamp::fromJson(parse(R"({"at":90.5,"tier":"2"})"), context);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->at, QDateTime::fromMSecsSinceEpoch(90'500, Qt::UTC));
    EXPECT_EQ(s->openedAt, now);
    EXPECT_EQ(s->tier, std::nullopt);
    EXPECT_FALSE(s->toJson().contains("tier"));
    EXPECT_EQ(s->toJson().value("openedAt").toString(), u"2026-03-02T07:00:00Z");

    const auto iso = Stamp::fromJson(
        parse(R"({"at":"1970-01-01T00:01:30Z","openedAt":"2026-03-01T09:00:00Z","tier":2})"), context);
    ASSERT_TRUE(iso);
    EXPECT_EQ(iso->at, QDateTime::fromSecsSinceEpoch(90, Qt::UTC));
    EXPECT_EQ(iso->openedAt, QDateTime(QDate(2026, 3, 1), QTime(9, 0, 0), Qt::UTC));
    EXPECT_EQ(iso->tier, 2);

    EXPECT_FALSE(Stamp::fromJson(parse(R"({"at":"90.5"})"), context));
    EXPECT_FALSE(Stamp::fromJson(parse(R"({"at":1,"openedAt":0})"), context));
}

TEST(JsonFields, SecondsSince1970Context)
{
    JsonContext c;
    c.dates = JsonDateForm::secondsSince1970;
    EXPECT_EQ(JsonCodec<QDateTime>::read(90.5, c), QDateTime::fromMSecsSinceEpoch(90'500, Qt::UTC));
    EXPECT_FALSE(JsonCodec<QDateTime>::read(QStringLiteral("1970-01-01T00:01:30Z"), c));
    EXPECT_FALSE(JsonCodec<QDateTime>::read(1e300, c));
    // Only the years a date text can hold, so whatever is read can be written and read again.
    EXPECT_FALSE(JsonCodec<QDateTime>::read(171465125777903.0, c));
    EXPECT_FALSE(JsonCodec<QDateTime>::read(-62135596801.0, c));
    const auto last = JsonCodec<QDateTime>::read(253402300799.0, c);
    ASSERT_TRUE(last);
    EXPECT_EQ(JsonCodec<QDateTime>::read(JsonCodec<QDateTime>::write(*last), JsonContext{}), last);
}

} // namespace
