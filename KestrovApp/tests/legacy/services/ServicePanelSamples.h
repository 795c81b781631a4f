#pragma once

#include "registry/Service.h"
#include "screens/legacy/services/ServiceRow.h"

#include <QUrl>

namespace kestrov::ServicePanelSamples {

inline const QSet<ServiceStatus::State> whenUp{ServiceStatus::State::up};
inline const QSet<ServiceStatus::State> whenNotUp{ServiceStatus::State::down, ServiceStatus::State::unknown};

// A local job with a client address: Start when it is not up; Stop (primary), Restart and Kill when it is.
inline Service localJob()
{
    const QString label = QStringLiteral("com.orvane.sondrel");
    return {QStringLiteral("sondrel"),
            QStringLiteral("sondrel"),
            Service::Kind::http(QUrl(QStringLiteral("http://127.0.0.1:8767/api/health")), QStringLiteral("turns")),
            QUrl(QStringLiteral("http://127.0.0.1:8767/")),
            QStringLiteral("bolt.horizontal.circle"),
            Service::Scope::local,
            {{QStringLiteral("sondrel-stdout"), QStringLiteral("stdout"),
              Service::LogFile::Location::local(QStringLiteral("/tmp/sondrel.out"))}},
            {{QStringLiteral("Start"), whenNotUp, ServiceCommand::startLocalAgent(label), true},
             {QStringLiteral("Stop"), whenUp, ServiceCommand::stopLocalAgent(label), true},
             {QStringLiteral("Restart"), whenUp, ServiceCommand::restartLocalAgent(label), false},
             {QStringLiteral("Kill"), whenUp, ServiceCommand::killLocalAgent(label), false}}};
}

// A service with no address, no logs and no action.
inline Service bare()
{
    return {QStringLiteral("vllm"),
            QStringLiteral("vllm"),
            Service::Kind::fromStatus(QStringLiteral("vllm.running"), QStringLiteral("Kimi-Dev-72B")),
            std::nullopt,
            QStringLiteral("cpu"),
            Service::Scope::quarn,
            {},
            {}};
}

inline ServiceRow row(const Service& service,
                      ServiceStatus::State state,
                      std::optional<QString> summary = std::nullopt,
                      std::optional<QString> error = std::nullopt)
{
    return {service, ServiceStatus{state, summary, error}};
}

} // namespace kestrov::ServicePanelSamples
