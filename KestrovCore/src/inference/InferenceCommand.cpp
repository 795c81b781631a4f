#include "inference/InferenceCommand.h"

#include "text/ShellQuote.h"

namespace kestrov::InferenceCommand {

namespace {

QString word(const QString& value)
{
    return value.isEmpty() ? value : ShellQuote::quotedPathIfNeeded(value);
}

QString manager(const QString& path, const QString& python, const QString& action)
{
    return QStringLiteral("cd ") + word(path) + QStringLiteral(" && ") + word(python)
        + QStringLiteral(" -m model_manager.manager ") + action;
}

} // namespace

QString stop(const QString& path, const QString& python)
{
    return manager(path, python, QStringLiteral("down"));
}

QString start(const QString& path, const QString& python)
{
    return manager(path, python, QStringLiteral("down")) + QStringLiteral(" ; sleep 1 ; ")
        + manager(path, python, QStringLiteral("up"));
}

QString select(std::optional<qint64> profile, const QString& path, const QString& python)
{
    const QString choice = profile ? QString::number(*profile) : QStringLiteral("auto");
    return manager(path, python, QStringLiteral("select ") + choice) + QStringLiteral(" ; ") + start(path, python);
}

} // namespace kestrov::InferenceCommand
