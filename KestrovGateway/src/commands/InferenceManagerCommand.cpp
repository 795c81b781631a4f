#include "commands/InferenceManagerCommand.h"

#include "text/ShellQuote.h"

namespace kestrov::InferenceManagerCommand {

namespace {

QString manager(const GatewayConfig& config, const QString& action)
{
    const QString& root = config.quarnInferenceRoot;
    return QStringLiteral("cd ") + ShellQuote::quotedPathIfNeeded(root) + QStringLiteral(" && ")
        + ShellQuote::quotedPathIfNeeded(root + QStringLiteral("/.venv/bin/python"))
        + QStringLiteral(" -m model_manager.manager ") + action;
}

QString restart(const GatewayConfig& config)
{
    return manager(config, QStringLiteral("down")) + QStringLiteral(" ; sleep 1 ; ")
        + manager(config, QStringLiteral("up"));
}

} // namespace

QString start(const GatewayConfig& config)
{
    return restart(config);
}

QString stop(const GatewayConfig& config)
{
    return manager(config, QStringLiteral("down"));
}

QString select(std::optional<qint64> profile, const GatewayConfig& config)
{
    const QString choice = profile ? QString::number(*profile) : QStringLiteral("auto");
    return manager(config, QStringLiteral("select ") + choice) + QStringLiteral(" ; ") + restart(config);
}

} // namespace kestrov::InferenceManagerCommand
