#include "ssh/SSHArgumentParts.h"

#include "ssh/ExpandedHomePath.h"
#include "text/TextRules.h"

#include <algorithm>

namespace kestrov::SSHArgumentParts {

void appendOption(QStringList& arguments, const QString& option)
{
    arguments << QStringLiteral("-o") << option;
}

QString connectTimeout(const ServerConfig& server)
{
    return QStringLiteral("ConnectTimeout=") + QString::number(std::max<qint64>(1, server.connectTimeoutSeconds));
}

QString hostKeyChecking(const ServerConfig& server)
{
    return server.strictHostKeyChecking ? QStringLiteral("StrictHostKeyChecking=yes")
                                        : QStringLiteral("StrictHostKeyChecking=accept-new");
}

QString preferredAuthentications()
{
    return QStringLiteral("PreferredAuthentications=publickey,password,keyboard-interactive");
}

QStringList keyAndJumpHost(const ServerConfig& server)
{
    QStringList arguments;
    if (const auto identityFile = TextRules::trimmedOrAbsent(server.identityFile))
        arguments << QStringLiteral("-i") << expandedHomePath(*identityFile);
    if (const auto jumpHost = TextRules::trimmedOrAbsent(server.proxyJump))
        arguments << QStringLiteral("-J") << *jumpHost;
    return arguments;
}

QStringList portAndDestination(const ServerConfig& server)
{
    return {QStringLiteral("-p"), QString::number(server.port), server.destination()};
}

} // namespace kestrov::SSHArgumentParts
