#include "config/GatewayConfig.h"

#include "text/ShellQuote.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>

namespace kestrov {

namespace {

QString logTail(const QString& root, const QString& logName)
{
    return QStringLiteral("tail -n 400 ") + ShellQuote::quotedPathIfNeeded(root + QStringLiteral("/logs/") + logName);
}

} // namespace

QUrl GatewayConfig::defaultURL()
{
    return QUrl::fromLocalFile(QDir::homePath() + QStringLiteral("/.oriv-danth/gateway.json"));
}

GatewayConfig GatewayConfig::load(const QUrl& url)
{
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return defaults();
    return decode(file.readAll()).value_or(defaults());
}

std::optional<GatewayConfig> GatewayConfig::decode(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJson(document.object());
}

QString GatewayConfig::vllmLogTailCommand() const
{
    return logTail(quarnInferenceRoot, QStringLiteral("vllm.log"));
}

QString GatewayConfig::managerLogTailCommand() const
{
    return logTail(quarnInferenceRoot, QStringLiteral("manager.log"));
}

QString GatewayConfig::defaultSondrelLogFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/sondrel");
}

QString GatewayConfig::defaultGatewayLogFolder()
{
    return QDir::homePath() + QStringLiteral("/.config/quarn/logs");
}

} // namespace kestrov
