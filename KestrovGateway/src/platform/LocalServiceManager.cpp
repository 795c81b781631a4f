#include "platform/LocalServiceManager.h"

namespace kestrov::LocalServiceManager {

namespace {

QString text(const QStringList& arguments)
{
    return programName() + u' ' + arguments.join(u' ');
}

} // namespace

QString defaultExecutable()
{
    return QStringLiteral("/usr/bin/systemctl");
}

QString programName()
{
    return QStringLiteral("systemctl");
}

QStringList startArguments(const QString& job)
{
    return {QStringLiteral("--user"), QStringLiteral("start"), job};
}

QStringList stopArguments(const QString& job)
{
    return {QStringLiteral("--user"), QStringLiteral("stop"), job};
}

QStringList killArguments(const QString& job)
{
    return {QStringLiteral("--user"), QStringLiteral("kill"), QStringLiteral("-s"), QStringLiteral("SIGKILL"), job};
}

QString startText(const QString& job)
{
    return text(startArguments(job));
}

QString stopText(const QString& job)
{
    return text(stopArguments(job));
}

QString restartText(const QString& job)
{
    return text({QStringLiteral("--user"), QStringLiteral("restart"), job});
}

QString killText(const QString& job)
{
    return text(killArguments(job));
}

} // namespace kestrov::LocalServiceManager
