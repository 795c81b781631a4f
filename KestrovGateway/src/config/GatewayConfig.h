#pragma once

#include "json/JsonFields.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace kestrov {

// What ties the gateway library to one machine: the service-manager units of the local services (the
// telemetry service sondrel, the LLM gateway and its switch shim), their log files and loopback ports,
// the SSH destination of the lab server and the folder of its inference installation. On this
// platform the three "launchd labels" name systemd user units (systemctl accepts a name without the
// ".service" suffix). A value made with {} holds the reference set-up, defaults(); JSON keys are the
// field names, and a key left out or null keeps its default.
struct GatewayConfig {
    QString sondrelLaunchdLabel = QStringLiteral("com.orvanetti.sondrel");
    QString gatewayLaunchdLabel = QStringLiteral("com.quarn.litellm-gateway");
    QString switchShimLaunchdLabel = QStringLiteral("com.quarn.switch-shim");
    QString sondrelStdoutLog = defaultSondrelLogFolder() + QStringLiteral("/ui-stdout.log");
    QString sondrelStderrLog = defaultSondrelLogFolder() + QStringLiteral("/ui-stderr.log");
    QString gatewayLitellmErrLog = defaultGatewayLogFolder() + QStringLiteral("/litellm.err");
    QString gatewayShimErrLog = defaultGatewayLogFolder() + QStringLiteral("/shim.err");
    qint64 gatewayPort = 4000;
    qint64 switchPort = 4010; // carried along; nothing reads it
    qint64 sondrelPort = 8767;
    QString quarnHost = QStringLiteral("quarn"); // an SSH destination the user's SSH set-up resolves
    QString quarnInferenceRoot = QStringLiteral("/scratch/orvanetti/quarn-inference"); // on the lab server

    bool operator==(const GatewayConfig&) const = default;

    // The reference set-up: the same as GatewayConfig{}.
    static GatewayConfig defaults() { return {}; }

    // ~/.oriv-danth/gateway.json, where a set-up keeps its overrides by convention.
    static QUrl defaultURL();

    // The file's configuration; defaults() when it cannot be read or any member has the wrong type.
    static GatewayConfig load(const QUrl& url);

    // The document's configuration; none when it is no JSON object or any member has the wrong type.
    static std::optional<GatewayConfig> decode(const QByteArray& data);

    // Shell command lines that print the tail of the vLLM and model-manager logs on the lab server.
    QString vllmLogTailCommand() const;
    QString managerLogTailCommand() const;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        static const GatewayConfig d;
        f.defaulted("sondrelLaunchdLabel", s.sondrelLaunchdLabel, d.sondrelLaunchdLabel);
        f.defaulted("gatewayLaunchdLabel", s.gatewayLaunchdLabel, d.gatewayLaunchdLabel);
        f.defaulted("switchShimLaunchdLabel", s.switchShimLaunchdLabel, d.switchShimLaunchdLabel);
        f.defaulted("sondrelStdoutLog", s.sondrelStdoutLog, d.sondrelStdoutLog);
        f.defaulted("sondrelStderrLog", s.sondrelStderrLog, d.sondrelStderrLog);
        f.defaulted("gatewayLitellmErrLog", s.gatewayLitellmErrLog, d.gatewayLitellmErrLog);
        f.defaulted("gatewayShimErrLog", s.gatewayShimErrLog, d.gatewayShimErrLog);
        f.defaulted("gatewayPort", s.gatewayPort, d.gatewayPort);
        f.defaulted("switchPort", s.switchPort, d.switchPort);
        f.defaulted("sondrelPort", s.sondrelPort, d.sondrelPort);
        f.defaulted("quarnHost", s.quarnHost, d.quarnHost);
        f.defaulted("quarnInferenceRoot", s.quarnInferenceRoot, d.quarnInferenceRoot);
    }
    KESTROV_JSON_RECORD(GatewayConfig)

private:
    // sondrel's data folder in the user's data location (~/.local/share/sondrel).
    static QString defaultSondrelLogFolder();
    // The gateway's log folder, ~/.config/quarn/logs.
    static QString defaultGatewayLogFolder();
};

} // namespace kestrov
