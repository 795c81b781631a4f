#include "commands/ServiceCommandError.h"

#include "platform/LocalServiceManager.h"

namespace kestrov {

namespace {

QString exited(const QString& program, const ServiceCommandError& error)
{
    return program + QStringLiteral(" exited with code ") + QString::number(error.code) + QStringLiteral(": ")
        + error.standardError;
}

} // namespace

QString description(const ServiceCommandError& error)
{
    switch (error.kind) {
    case ServiceCommandError::Kind::urlOpenFailed:
        return QStringLiteral("Could not open ") + error.url.toString(QUrl::FullyEncoded);
    case ServiceCommandError::Kind::sshFailed:
        return exited(QStringLiteral("ssh"), error);
    case ServiceCommandError::Kind::launchctlFailed:
        return exited(LocalServiceManager::programName(), error);
    case ServiceCommandError::Kind::processKillFailed:
        return exited(QStringLiteral("pkill"), error);
    case ServiceCommandError::Kind::refused:
        return error.message;
    }
    return {};
}

QString description(const ServiceCommandFailure& failure)
{
    return std::visit([](const auto& error) { return description(error); }, failure);
}

} // namespace kestrov
