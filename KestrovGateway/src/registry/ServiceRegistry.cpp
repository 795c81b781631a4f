#include "registry/ServiceRegistry.h"

#include <QSet>

namespace kestrov {

namespace {

using State = ServiceStatus::State;

const QSet<State> whenUp{State::up};
const QSet<State> whenNotUp{State::down, State::unknown};
const QSet<State> always{State::up, State::down, State::unknown};

const QString agentUnit = QStringLiteral("quarn-agent.service");

// The URL when the text is one, with a port within 0 to 65535.
std::optional<QUrl> loopbackURL(qint64 port, const char* path)
{
    const QUrl url(QStringLiteral("http://127.0.0.1:") + QString::number(port) + QLatin1StringView(path),
                   QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QList<ServiceAction> localJobActions(const QString& label)
{
    return {
        {QStringLiteral("Start"), whenNotUp, ServiceCommand::startLocalAgent(label), true},
        {QStringLiteral("Stop"), whenUp, ServiceCommand::stopLocalAgent(label), true},
        {QStringLiteral("Restart"), whenUp, ServiceCommand::restartLocalAgent(label), false},
    };
}

std::optional<Service> sondrel(const GatewayConfig& config)
{
    const auto health = loopbackURL(config.sondrelPort, "/api/health");
    const auto client = loopbackURL(config.sondrelPort, "/");
    if (!health || !client)
        return std::nullopt;
    QList<ServiceAction> actions = localJobActions(config.sondrelLaunchdLabel);
    actions.append({QStringLiteral("Kill"), whenUp, ServiceCommand::killLocalAgent(config.sondrelLaunchdLabel), false});
    return Service{QStringLiteral("sondrel"),
                   QStringLiteral("sondrel"),
                   Service::Kind::http(*health, QStringLiteral("turns")),
                   client,
                   QStringLiteral("bolt.horizontal.circle"),
                   Service::Scope::local,
                   {{QStringLiteral("sondrel-stdout"), QStringLiteral("stdout"),
                     Service::LogFile::Location::local(config.sondrelStdoutLog)},
                    {QStringLiteral("sondrel-stderr"), QStringLiteral("stderr"),
                     Service::LogFile::Location::local(config.sondrelStderrLog)}},
                   actions};
}

std::optional<Service> gateway(const GatewayConfig& config)
{
    const auto health = loopbackURL(config.gatewayPort, "/health/liveliness");
    if (!health)
        return std::nullopt;
    QList<ServiceAction> actions = localJobActions(config.gatewayLaunchdLabel);
    actions.append({QStringLiteral("Restart shim"), always,
                    ServiceCommand::restartLocalAgent(config.switchShimLaunchdLabel), false});
    return Service{QStringLiteral("gateway"),
                   QStringLiteral("gateway (:") + QString::number(config.gatewayPort) + u')',
                   Service::Kind::http(*health, std::nullopt),
                   std::nullopt,
                   QStringLiteral("arrow.triangle.branch"),
                   Service::Scope::local,
                   {{QStringLiteral("gateway-litellm-err"), QStringLiteral("litellm"),
                     Service::LogFile::Location::local(config.gatewayLitellmErrLog)},
                    {QStringLiteral("gateway-shim-err"), QStringLiteral("shim"),
                     Service::LogFile::Location::local(config.gatewayShimErrLog)}},
                   actions};
}

Service quarnAgent(const QString& host)
{
    return {QStringLiteral("quarn-agent"),
            QStringLiteral("quarn-agent"),
            Service::Kind::sshSystemdUser(host, agentUnit),
            std::nullopt,
            QStringLiteral("server.rack"),
            Service::Scope::quarn,
            {{QStringLiteral("quarn-agent-journal"), QStringLiteral("journal"),
              Service::LogFile::Location::remote(
                  host, QStringLiteral("journalctl --user -u quarn-agent.service -n 400 --no-pager"))}},
            {{QStringLiteral("Start"), whenNotUp, ServiceCommand::sshStartUnit(host, agentUnit), true},
             {QStringLiteral("Stop"), whenUp, ServiceCommand::sshStopUnit(host, agentUnit), true},
             // Offered in every state, unlike the local services' restart.
             {QStringLiteral("Restart"), always, ServiceCommand::sshRestartUnit(host, agentUnit), false},
             {QStringLiteral("Kill"), whenUp, ServiceCommand::sshKillUnit(host, agentUnit), false}}};
}

Service vllm(const GatewayConfig& config, const QString& host)
{
    return {QStringLiteral("vllm"),
            QStringLiteral("vllm"),
            Service::Kind::fromStatus(QStringLiteral("vllm.running"), QStringLiteral("Kimi-Dev-72B")),
            std::nullopt,
            QStringLiteral("cpu"),
            Service::Scope::quarn,
            {{QStringLiteral("vllm-log"), QStringLiteral("vLLM"),
              Service::LogFile::Location::remote(host, config.vllmLogTailCommand())},
             {QStringLiteral("manager-log"), QStringLiteral("manager"),
              Service::LogFile::Location::remote(host, config.managerLogTailCommand())}},
            {}};
}

QString kindSymbol(const QString& kind)
{
    static const QHash<QString, QString> symbols{
        {QStringLiteral("vllm"), QStringLiteral("cpu")},
        {QStringLiteral("ollama"), QStringLiteral("circle.hexagongrid")},
        {QStringLiteral("jupyter"), QStringLiteral("book")},
        {QStringLiteral("sondrel"), QStringLiteral("bolt.horizontal.circle")},
        {QStringLiteral("oriv-danth"), QStringLiteral("waveform.path.ecg")},
        {QStringLiteral("ssh"), QStringLiteral("key")},
        {QStringLiteral("prometheus"), QStringLiteral("chart.line.uptrend.xyaxis")},
    };
    return symbols.value(kind, QStringLiteral("circle.dotted"));
}

Service fromDiscovered(const DiscoveredService& found, const QString& kind, const QString& host)
{
    const bool local = kind == u"sondrel" || kind == u"oriv-danth";
    return {QStringLiteral("discovered-") + found.id(),
            kind + QStringLiteral(" (") + host + u')',
            Service::Kind::discovered(found.id()),
            std::nullopt,
            kindSymbol(kind),
            local ? Service::Scope::local : Service::Scope::quarn,
            {},
            {}};
}

} // namespace

QList<Service> ServiceRegistry::builtins(const GatewayConfig& config, const std::optional<QString>& quarnHost)
{
    const QString host = quarnHost.value_or(config.quarnHost);
    QList<Service> out;
    if (auto service = sondrel(config))
        out.append(std::move(*service));
    if (auto service = gateway(config))
        out.append(std::move(*service));
    out.append(quarnAgent(host));
    out.append(vllm(config, host));
    return out;
}

ServiceRegistry::MergeResult ServiceRegistry::merging(const QList<DiscoveredService>& discovered,
                                                      const QString& host) const
{
    static const QSet<qint64> ignoredPorts{22, 53, 111, 9100};
    static const QSet<QString> builtinKinds{QStringLiteral("vllm"), QStringLiteral("sondrel")};
    static const QSet<QString> knownKinds{QStringLiteral("vllm"), QStringLiteral("ollama"), QStringLiteral("jupyter"),
                                          QStringLiteral("sondrel"), QStringLiteral("oriv-danth")};
    MergeResult result{*this, {}};
    for (const DiscoveredService& found : discovered) {
        const QString kind = found.kind.value_or(QStringLiteral("unknown"));
        if (ignoredPorts.contains(found.port) || builtinKinds.contains(kind))
            continue;
        if (knownKinds.contains(kind))
            result.known.services.append(fromDiscovered(found, kind, host));
        else
            result.unknown.append(found);
    }
    return result;
}

} // namespace kestrov
