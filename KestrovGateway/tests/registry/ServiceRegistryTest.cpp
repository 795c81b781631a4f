#include "QtPrinting.h"

#include "registry/ServiceRegistry.h"

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

using State = ServiceStatus::State;

QStringList ids(const QList<Service>& services)
{
    QStringList out;
    for (const Service& service : services)
        out.append(service.id);
    return out;
}

QStringList labels(const QList<ServiceAction>& actions)
{
    QStringList out;
    for (const ServiceAction& action : actions)
        out.append(action.label);
    return out;
}

const Service& byID(const QList<Service>& services, const char* id)
{
    static const Service none;
    for (const Service& service : services) {
        if (service.id == QLatin1StringView(id))
            return service;
    }
    ADD_FAILURE() << "no service " << id;
    return none;
}

TEST(ServiceRegistry, DefaultBuiltinsInOrder)
{
    const GatewayConfig config;
    const QList<Service> services = ServiceRegistry::builtins(config, std::nullopt);
    EXPECT_EQ(ids(services), (QStringList{"sondrel", "gateway", "quarn-agent", "vllm"}));

    const Service& sondrel = byID(services, "sondrel");
    EXPECT_EQ(sondrel.kind, Service::Kind::http(QUrl("http://127.0.0.1:8767/api/health"), QStringLiteral("turns")));
    EXPECT_EQ(sondrel.clientURL, QUrl("http://127.0.0.1:8767/"));
    EXPECT_EQ(sondrel.scope, Service::Scope::local);
    EXPECT_EQ(sondrel.iconSymbol, u"bolt.horizontal.circle");
    EXPECT_EQ(sondrel.logFiles,
              (QList<Service::LogFile>{
                  {"sondrel-stdout", "stdout", Service::LogFile::Location::local(config.sondrelStdoutLog)},
                  {"sondrel-stderr", "stderr", Service::LogFile::Location::local(config.sondrelStderrLog)}}));
    EXPECT_EQ(sondrel.actions[3],
              (ServiceAction{"Kill", {State::up}, ServiceCommand::killLocalAgent("com.orvanetti.sondrel"), false}));

    const Service& gateway = byID(services, "gateway");
    EXPECT_EQ(gateway.displayName, u"gateway (:4000)");
    EXPECT_EQ(gateway.kind, Service::Kind::http(QUrl("http://127.0.0.1:4000/health/liveliness"), std::nullopt));
    EXPECT_FALSE(gateway.clientURL);
    EXPECT_EQ(
        gateway.logFiles[1],
        (Service::LogFile{"gateway-shim-err", "shim", Service::LogFile::Location::local(config.gatewayShimErrLog)}));
    EXPECT_EQ(gateway.actions[3],
              (ServiceAction{"Restart shim",
                             {State::up, State::down, State::unknown},
                             ServiceCommand::restartLocalAgent("com.quarn.switch-shim"),
                             false}));

    const Service& agent = byID(services, "quarn-agent");
    EXPECT_EQ(agent.kind, Service::Kind::sshSystemdUser("quarn", "quarn-agent.service"));
    EXPECT_EQ(agent.scope, Service::Scope::quarn);
    EXPECT_EQ(agent.logFiles,
              (QList<Service::LogFile>{{"quarn-agent-journal", "journal",
                                        Service::LogFile::Location::remote(
                                            "quarn", "journalctl --user -u quarn-agent.service -n 400 --no-pager")}}));

    const Service& vllm = byID(services, "vllm");
    EXPECT_EQ(vllm.kind, Service::Kind::fromStatus("vllm.running", "Kimi-Dev-72B"));
    EXPECT_EQ(vllm.iconSymbol, u"cpu");
    EXPECT_TRUE(vllm.actions.isEmpty());
    EXPECT_EQ(
        vllm.logFiles,
        (QList<Service::LogFile>{{"vllm-log", "vLLM",
                                  Service::LogFile::Location::remote(
                                      "quarn", "tail -n 400 /scratch/orvanetti/quarn-inference/logs/vllm.log")},
                                 {"manager-log", "manager",
                                  Service::LogFile::Location::remote(
                                      "quarn", "tail -n 400 /scratch/orvanetti/quarn-inference/logs/manager.log")}}));
}

TEST(ServiceRegistry, AGivenHostReplacesTheConfiguredOneOnTheLabServerOnly)
{
    const QList<Service> defaults = ServiceRegistry::builtins(GatewayConfig{}, std::nullopt);
    const QList<Service> services = ServiceRegistry::builtins(GatewayConfig{}, QStringLiteral("lab2"));
    EXPECT_EQ(services[0], defaults[0]);
    EXPECT_EQ(services[1], defaults[1]);
    const Service& agent = services[2];
    EXPECT_EQ(agent.kind.host, u"lab2");
    EXPECT_EQ(agent.logFiles[0].location.host, u"lab2");
    for (const ServiceAction& action : agent.actions)
        EXPECT_EQ(action.command.host, u"lab2") << action.label.toStdString();
    for (const Service::LogFile& log : services[3].logFiles)
        EXPECT_EQ(log.location.host, u"lab2");
}

TEST(ServiceRegistry, LocalServicesFollowTheirPortsAndDropOutWithoutAURL)
{
    GatewayConfig config;
    config.gatewayPort = 4100;
    EXPECT_EQ(ServiceRegistry::builtins(config, std::nullopt)[1].displayName, u"gateway (:4100)");

    for (qint64 port : {qint64(70000), qint64(-1)}) {
        GatewayConfig badGateway;
        badGateway.gatewayPort = port;
        EXPECT_EQ(ids(ServiceRegistry::builtins(badGateway, std::nullopt)),
                  (QStringList{"sondrel", "quarn-agent", "vllm"}));
        GatewayConfig badSondrel;
        badSondrel.sondrelPort = port;
        EXPECT_EQ(ids(ServiceRegistry::builtins(badSondrel, std::nullopt)),
                  (QStringList{"gateway", "quarn-agent", "vllm"}));
    }
}

struct ChoiceCase {
    const char* service;
    State state;
    QStringList offered;
    std::optional<QString> first;
};

class ServiceActionChoice : public ::testing::TestWithParam<ChoiceCase> { };

TEST_P(ServiceActionChoice, OffersThePrimaryActionFirst)
{
    const ChoiceCase& c = GetParam();
    const QList<Service> services = ServiceRegistry::builtins(GatewayConfig{}, std::nullopt);
    const Service& service = byID(services, c.service);
    EXPECT_EQ(labels(service.actionsFor(c.state)), c.offered);
    const auto first = service.actionFor(c.state);
    EXPECT_EQ(first ? std::optional<QString>(first->label) : std::nullopt, c.first);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    ServiceActionChoice,
    ::testing::Values(ChoiceCase{"sondrel", State::up, {"Stop", "Restart", "Kill"}, QStringLiteral("Stop")},
                      ChoiceCase{"sondrel", State::down, {"Start"}, QStringLiteral("Start")},
                      ChoiceCase{"gateway", State::unknown, {"Start", "Restart shim"}, QStringLiteral("Start")},
                      ChoiceCase{"gateway", State::down, {"Start", "Restart shim"}, QStringLiteral("Start")},
                      ChoiceCase{"gateway", State::up, {"Stop", "Restart", "Restart shim"}, QStringLiteral("Stop")},
                      ChoiceCase{"quarn-agent", State::up, {"Stop", "Restart", "Kill"}, QStringLiteral("Stop")},
                      ChoiceCase{"quarn-agent", State::down, {"Start", "Restart"}, QStringLiteral("Start")},
                      ChoiceCase{"quarn-agent", State::unknown, {"Start", "Restart"}, QStringLiteral("Start")},
                      ChoiceCase{"vllm", State::up, {}, std::nullopt},
                      ChoiceCase{"vllm", State::unknown, {}, std::nullopt}));

TEST(ServiceActionChoice, WithoutAPrimaryTheFirstOffered)
{
    Service service;
    service.actions = {{"A", {State::down}, ServiceCommand::startVLLM(), true},
                       {"B", {State::up}, ServiceCommand::stopVLLM(), false},
                       {"C", {State::up}, ServiceCommand::startVLLM(), false}};
    EXPECT_EQ(service.actionFor(State::up)->label, u"B");
}

DiscoveredService found(qint64 port, const char* proc, std::optional<qint64> pid, std::optional<QString> kind)
{
    DiscoveredService out;
    out.port = port;
    out.proc = QString::fromUtf8(proc);
    out.pid = pid;
    out.kind = std::move(kind);
    return out;
}

TEST(ServiceRegistry, MergingAddsKnownKindsAndSetsTheRestApart)
{
    const ServiceRegistry registry{ServiceRegistry::builtins(GatewayConfig{}, std::nullopt)};
    const QList<DiscoveredService> discovered{
        found(11434, "ollama", 900, QStringLiteral("ollama")),
        found(8888, "python", std::nullopt, QStringLiteral("jupyter")),
        found(7000, "oriv", 12, QStringLiteral("oriv-danth")),
        found(8000, "python", 4711, QStringLiteral("vllm")),
        found(8767, "sondrel", 5, QStringLiteral("sondrel")),
        found(53, "dnsmasq", 1, QStringLiteral("ollama")),
        found(22, "sshd", 1, QStringLiteral("ssh")),
        found(9100, "node_exporter", 2, std::nullopt),
        found(5432, "postgres", 3, std::nullopt),
        found(6006, "tensorboard", 4, QStringLiteral("unknown")),
        found(2222, "sshd", 5, QStringLiteral("ssh")),
        found(11435, "ollama", 6, QStringLiteral("Ollama")),
    };
    const ServiceRegistry::MergeResult merged = registry.merging(discovered, QStringLiteral("quarn"));

    EXPECT_EQ(ids(merged.known.services),
              (QStringList{"sondrel", "gateway", "quarn-agent", "vllm", "discovered-11434-ollama-900",
                           "discovered-8888-python-0", "discovered-7000-oriv-12"}));
    const Service& ollama = merged.known.services[4];
    EXPECT_EQ(ollama.displayName, u"ollama (quarn)");
    EXPECT_EQ(ollama.kind, Service::Kind::discovered("11434-ollama-900"));
    EXPECT_EQ(ollama.iconSymbol, u"circle.hexagongrid");
    EXPECT_EQ(ollama.scope, Service::Scope::quarn);
    EXPECT_TRUE(ollama.actions.isEmpty() && ollama.logFiles.isEmpty() && !ollama.clientURL);
    EXPECT_EQ(merged.known.services[5].iconSymbol, u"book");
    EXPECT_EQ(merged.known.services[6].scope, Service::Scope::local);
    EXPECT_EQ(merged.known.services[6].iconSymbol, u"waveform.path.ecg");

    QStringList unknown;
    for (const DiscoveredService& service : merged.unknown)
        unknown.append(service.id());
    EXPECT_EQ(unknown, (QStringList{"5432-postgres-3", "6006-tensorboard-4", "2222-sshd-5", "11435-ollama-6"}));
}

TEST(ServiceRegistry, MergingNothingChangesNothing)
{
    const ServiceRegistry registry{ServiceRegistry::builtins(GatewayConfig{}, std::nullopt)};
    EXPECT_EQ(registry.merging({}, QStringLiteral("quarn")), (ServiceRegistry::MergeResult{registry, {}}));
}

TEST(DiscoveredService, WithoutAPidItsIdEndsInZeroAndNoPidIsWritten)
{
    const auto service = DiscoveredService::fromJson(QJsonObject{{"port", 8000}, {"proc", "python"}});
    ASSERT_TRUE(service);
    EXPECT_EQ(service->id(), u"8000-python-0");
    EXPECT_FALSE(service->toJson().contains(QStringLiteral("pid")));
    EXPECT_EQ(found(8000, "python", 4711, std::nullopt).id(), u"8000-python-4711");
}

} // namespace
