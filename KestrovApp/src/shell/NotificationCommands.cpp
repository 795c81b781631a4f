#include "shell/NotificationCommands.h"

#include "text/ShellQuote.h"

#include <limits>

namespace kestrov::NotificationCommands {

namespace {

// The server name when it is text with more than blanks, trimmed.
std::optional<QString> serverName(const QVariantMap& userInfo)
{
    const QVariant value = userInfo.value(QStringLiteral("serverName"));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString name = value.toString().trimmed();
    return name.isEmpty() ? std::nullopt : std::optional(name);
}

// The process id when it is a whole number, not text or a fraction.
std::optional<qlonglong> processPID(const QVariantMap& userInfo)
{
    const QVariant value = userInfo.value(QStringLiteral("processPID"));
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong pid = value.toULongLong();
        return pid <= qulonglong(std::numeric_limits<qlonglong>::max()) ? std::optional(qlonglong(pid)) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

QString sshTo(const QString& server)
{
    const QString word = ShellQuote::quotedIfNeeded(server);
    return server.startsWith(u'-') ? QStringLiteral("ssh -- ") + word : QStringLiteral("ssh ") + word;
}

} // namespace

std::optional<QString> ssh(const QVariantMap& userInfo)
{
    return serverName(userInfo).transform(sshTo);
}

std::optional<QString> processCheck(const QVariantMap& userInfo)
{
    const std::optional<QString> server = serverName(userInfo);
    const std::optional<qlonglong> pid = processPID(userInfo);
    if (!server || !pid)
        return std::nullopt;
    return sshTo(*server) + QStringLiteral(" 'ps -fp ") + QString::number(*pid) + u'\'';
}

} // namespace kestrov::NotificationCommands
