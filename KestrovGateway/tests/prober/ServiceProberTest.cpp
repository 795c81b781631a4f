#include "QtPrinting.h"
#include "support/StatusPrinting.h"

#include "prober/ServiceProber.h"
#include "registry/ServiceRegistry.h"
#include "support/FakeLauncher.h"
#include "support/LoopbackHttpServer.h"

#include <QElapsedTimer>
#include <QLocale>

#include <gmock/gmock.h>

using namespace kestrov;
using namespace kestrov::test;
using namespace std::chrono_literals;
using State = ServiceStatus::State;

namespace {

Service unitService(const QString& host = QStringLiteral("quarn"),
                    const QString& unit = QStringLiteral("quarn-agent.service"))
{
    Service service;
    service.id = QStringLiteral("quarn-agent");
    service.kind = Service::Kind::sshSystemdUser(host, unit);
    return service;
}

Service httpService(const QUrl& url, const std::optional<QString>& summaryKey = std::nullopt)
{
    Service service;
    service.id = QStringLiteral("web");
    service.kind = Service::Kind::http(url, summaryKey);
    return service;
}

// A clock the test moves by hand.
struct ManualClock {
    std::shared_ptr<QDateTime> now = std::make_shared<QDateTime>(QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC));
    Clock clock() const
    {
        return [now = now] { return *now; };
    }
    void advance(double seconds) const { *now = now->addMSecs(static_cast<qint64>(seconds * 1000)); }
};

class ServiceProberCache : public ::testing::Test {
protected:
    ServiceStatus probe(const Service& service = unitService()) { return prober.probe(service, std::nullopt).result(); }

    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>(
        QList<ProcessLaunchOutcome>{exited(3, "inactive\n"), exited(0, "active\n"), exited(0, "active\n")});
    ManualClock time;
    ServiceProber prober{5.0, launcher, {time.clock(), QStringLiteral("/usr/bin/ssh")}};
};

TEST_F(ServiceProberCache, AnAnswerIsServedForItsLifetimeAndThenAskedAfresh)
{
    const ServiceStatus down{State::down, QStringLiteral("inactive"), std::nullopt};
    EXPECT_EQ(probe(), down);
    time.advance(1);
    EXPECT_EQ(probe(), down) << "a down answer is kept like any other";
    time.advance(4);
    EXPECT_EQ(probe(), down) << "an answer exactly as old as the lifetime is still fresh";
    EXPECT_EQ(launcher->calls().size(), 1);
    time.advance(0.001);
    EXPECT_EQ(probe().state, State::up);
    EXPECT_EQ(launcher->calls().size(), 2);
    time.advance(6);
    EXPECT_EQ(probe().state, State::up);
    EXPECT_EQ(launcher->calls().size(), 3);
}

TEST_F(ServiceProberCache, EachServiceHasItsOwnEntryAndInvalidateForgetsThemAll)
{
    Service other = unitService(QStringLiteral("quarn"), QStringLiteral("other.service"));
    other.id = QStringLiteral("other");
    probe();
    prober.probe(other, std::nullopt).waitForFinished();
    EXPECT_EQ(launcher->calls().size(), 2);
    prober.invalidate();
    probe();
    prober.probe(other, std::nullopt).waitForFinished();
    EXPECT_EQ(launcher->calls().size(), 4);
}

TEST(ServiceProber, AsksSystemctlOverSSHWithFiveSeconds)
{
    auto launcher = std::make_shared<FakeLauncher>(QList<ProcessLaunchOutcome>{exited(0, "active\n")});
    ServiceProber prober(5.0, launcher, {systemClock(), QStringLiteral("/opt/ssh")});
    EXPECT_EQ(prober.probe(unitService(), std::nullopt).result(),
              (ServiceStatus{State::up, QStringLiteral("active"), std::nullopt}));
    EXPECT_THAT(launcher->calls(),
                ::testing::ElementsAre(
                    FakeLauncher::Call{QStringLiteral("/opt/ssh"),
                                       {"-o", "BatchMode=yes", "-o", "ConnectTimeout=4", "-o", "ServerAliveInterval=30",
                                        "quarn", "systemctl", "--user", "is-active", "quarn-agent.service"},
                                       5.0}));
}

TEST(ServiceProber, AHostileHostOrUnitStartsNothingAndStaysUnknown)
{
    auto launcher = std::make_shared<FakeLauncher>();
    ServiceProber prober(5.0, launcher);
    for (const Service& service : {unitService(QStringLiteral("-oProxyCommand=touch /tmp/pwned")),
                                   unitService(QStringLiteral("quarn"), QStringLiteral("x.service; rm -rf ~"))}) {
        const ServiceStatus status = prober.probe(service, std::nullopt).result();
        EXPECT_EQ(status.state, State::unknown);
        EXPECT_THAT(status.error.value_or(QString()).toStdString(), ::testing::StartsWith("Refused"));
        prober.invalidate();
    }
    EXPECT_TRUE(launcher->calls().isEmpty());
}

TEST(ServiceProber, TheVLLMBuiltinWithoutADocumentIsUnknown)
{
    ServiceProber prober(5.0, std::make_shared<FakeLauncher>());
    const QList<Service> builtins = ServiceRegistry::builtins(GatewayConfig::defaults(), std::nullopt);
    EXPECT_EQ(prober.probe(builtins.last(), std::nullopt).result(),
              (ServiceStatus{State::unknown, std::nullopt, QStringLiteral("no snapshot")}));
}

// ---- HTTP against a loopback server ----

class ServiceProberHttp : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(m_previous); }

    // The status, and how long the probe took.
    std::pair<ServiceStatus, qint64> timedProbe(const Service& service)
    {
        QElapsedTimer timer;
        timer.start();
        ServiceStatus status = prober.probe(service, std::nullopt).result();
        return {status, timer.elapsed()};
    }

    ServiceProber prober{5.0, std::make_shared<FakeLauncher>()};

private:
    QLocale m_previous;
};

TEST_F(ServiceProberHttp, TheSondrelBuiltinReadsItsTurns)
{
    LoopbackHttpServer server({LoopbackHttpServer::response(200, R"({"turns": 12345, "other": true})")});
    GatewayConfig config;
    config.sondrelPort = server.url({}).port();
    const Service sondrel = ServiceRegistry::builtins(config, std::nullopt).first();
    EXPECT_EQ(prober.probe(sondrel, std::nullopt).result(),
              (ServiceStatus{State::up, QStringLiteral("12,345 turns"), std::nullopt}));
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(ServiceProberHttp, StatusCodesDecideUpOrDown)
{
    const struct {
        int code;
        QByteArray body;
        ServiceStatus expected;
    } cases[] = {
        {204, "", {State::up, std::nullopt, std::nullopt}},
        {200, R"({"turns": "idle"})", {State::up, QStringLiteral("idle"), std::nullopt}},
        {404, R"({"turns": 1})", {State::down, std::nullopt, QStringLiteral("HTTP 404")}},
        {500, "", {State::down, std::nullopt, QStringLiteral("HTTP 500")}},
    };
    for (const auto& c : cases) {
        LoopbackHttpServer server({LoopbackHttpServer::response(c.code, c.body)});
        EXPECT_EQ(prober.probe(httpService(server.url("/api/health"), QStringLiteral("turns")), std::nullopt).result(),
                  c.expected)
            << c.code;
        prober.invalidate();
    }
}

TEST_F(ServiceProberHttp, ARefusedConnectionIsDownWithTheTransportError)
{
    const auto [status, elapsed] = timedProbe(httpService(LoopbackHttpServer::refusingURL()));
    EXPECT_EQ(status.state, State::down);
    EXPECT_FALSE(status.summary);
    EXPECT_FALSE(status.error.value_or(QString()).isEmpty());
    EXPECT_LT(elapsed, 2000);
}

TEST_F(ServiceProberHttp, ASilentOrTricklingServerIsDownWithinTheBound)
{
    const std::pair<const char*, LoopbackHttpServer::Answer> cases[] = {
        {"answers nothing", {LoopbackHttpServer::response(200), 0ms, true}},
        // Each byte comes well within the silence limit, so only the whole-request bound ends it.
        {"one byte every 0.4 s", {LoopbackHttpServer::response(200, R"({"turns": 1})"), 400ms, false}},
    };
    for (const auto& [name, answer] : cases) {
        LoopbackHttpServer server(answer);
        const auto [status, elapsed] = timedProbe(httpService(server.url("/"), QStringLiteral("turns")));
        EXPECT_EQ(status, (ServiceStatus{State::down, std::nullopt, QStringLiteral("The request timed out.")})) << name;
        // 2 s, with room for a loaded machine; a probe without the bound would take 60 s or more.
        EXPECT_GE(elapsed, 1400) << name;
        EXPECT_LT(elapsed, 3500) << name;
        prober.invalidate();
    }
}

// A health address that answers 200 and then never stops sending: the service is up, and the probe neither waits
// for the end nor takes more than it reads.
TEST_F(ServiceProberHttp, AnEndlessBodyIsReadOnlyUpToItsLimit)
{
    LoopbackHttpServer server(
        {"HTTP/1.1 200 X\r\nContent-Type: application/json\r\n\r\n{\"turns\": 1", 0ms, false, true});
    const auto [status, elapsed] = timedProbe(httpService(server.url("/"), QStringLiteral("turns")));
    EXPECT_EQ(status, (ServiceStatus{State::up, std::nullopt, std::nullopt}));
    EXPECT_LT(elapsed, 1400) << "answered at the body's limit, not at the time-out";
    // The 1 MiB limit and the system's socket buffers at both ends: beyond them the connection holds the server back.
    EXPECT_LT(server.bytesSent(), (qint64(1) << 20) + (qint64(12) << 20));
}

TEST_F(ServiceProberHttp, ProbesOfSeveralServicesRunAtOnce)
{
    LoopbackHttpServer silent({LoopbackHttpServer::response(200), 0ms, true});
    QList<QFuture<ServiceStatus>> probes;
    for (int i = 0; i < 4; ++i) {
        Service service = httpService(silent.url("/"));
        service.id = QString::number(i);
        probes << prober.probe(service, std::nullopt);
    }
    QElapsedTimer timer;
    timer.start();
    for (auto& probe : probes)
        EXPECT_EQ(probe.result().state, State::down);
    EXPECT_LT(timer.elapsed(), 3500) << "four silent services take about as long as one";
}

} // namespace
