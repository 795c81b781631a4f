#include "prober/ProbeReadings.h"

#include "models/ModelChip.h"
#include "remote/RemoteArgumentCheck.h"
#include "text/CheckedNumber.h"
#include "text/ShellQuote.h"
#include "text/TextRules.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace kestrov::ProbeReadings {

namespace {

using State = ServiceStatus::State;

constexpr qsizetype longestCommand = 40;

ServiceStatus
status(State state, std::optional<QString> summary = std::nullopt, std::optional<QString> error = std::nullopt)
{
    return {state, std::move(summary), std::move(error)};
}

// A JSON number as a whole number: exact for integers beyond 2^53, truncated toward zero otherwise.
std::optional<qint64> wholeNumber(const QJsonValue& value)
{
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    return checkedInt64(value.toDouble());
}

QString commandPart(const QString& command)
{
    const qsizetype end = TextRules::charactersEnd(command, longestCommand);
    if (end == command.size())
        return command;
    return command.left(end) + QStringLiteral("…");
}

} // namespace

std::optional<QString> summary(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (!value.isDouble())
        return std::nullopt;
    const std::optional<qint64> number = wholeNumber(value);
    if (!number)
        return std::nullopt;
    return QLocale().toString(*number) + QStringLiteral(" turns");
}

ServiceStatus fromHttp(int statusCode, const QByteArray& body, const std::optional<QString>& summaryKey)
{
    if (statusCode < 200 || statusCode > 299)
        return status(State::down, std::nullopt, QStringLiteral("HTTP ") + QString::number(statusCode));
    if (!summaryKey)
        return status(State::up);
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return status(State::up);
    const QJsonObject object = document.object();
    const auto member = object.constFind(*summaryKey);
    if (member == object.constEnd())
        return status(State::up);
    return status(State::up, summary(*member));
}

QStringList isActiveArguments(const QString& host, const QString& unit)
{
    return {QStringLiteral("-o"),
            QStringLiteral("BatchMode=yes"),
            QStringLiteral("-o"),
            QStringLiteral("ConnectTimeout=4"),
            QStringLiteral("-o"),
            QStringLiteral("ServerAliveInterval=30"),
            host,
            QStringLiteral("systemctl"),
            QStringLiteral("--user"),
            QStringLiteral("is-active"),
            ShellQuote::quotedIfNeeded(unit)};
}

std::optional<QString> isActiveProblem(const QString& host, const QString& unit)
{
    if (auto problem = RemoteArgumentCheck::destinationProblem(host))
        return problem;
    return RemoteArgumentCheck::unitNameProblem(unit);
}

ServiceStatus fromIsActive(const ProcessLaunchOutcome& outcome)
{
    if (!outcome)
        return status(State::unknown, std::nullopt, description(outcome.error()));
    const QString answer = TextRules::trimmed(outcome->standardOutput).toString();
    if (outcome->exitCode == 0)
        return status(State::up, answer);
    if (answer == u"active")
        return status(State::up, answer);
    return status(State::down, answer.isEmpty() ? std::nullopt : std::optional(answer));
}

ServiceStatus fromDocument(const QString& path, const QString& label, const std::optional<QuarnStatus>& snapshot)
{
    if (!snapshot)
        return status(State::unknown, std::nullopt, QStringLiteral("no snapshot"));
    if (path != u"vllm.running")
        return status(State::unknown, std::nullopt, QStringLiteral("unknown path: ") + path);
    const QuarnStatus::VLLM& vllm = snapshot->vllm;
    if (vllm.running)
        return status(State::up, QStringLiteral("serving ") + ModelChip::label(vllm.model.value_or(label)));
    return status(State::down, QStringLiteral("will load ") + ModelChip::label(vllm.configuredModel.value_or(label)));
}

ServiceStatus fromDiscovered(const QString& snapshotID, const std::optional<QuarnStatus>& snapshot)
{
    if (!snapshot)
        return status(State::unknown);
    const auto found = std::find_if(snapshot->services.cbegin(), snapshot->services.cend(),
                                    [&](const DiscoveredService& service) { return service.id() == snapshotID; });
    if (found == snapshot->services.cend())
        return status(State::unknown);
    QStringList parts{QStringLiteral("port ") + QString::number(found->port)};
    if (found->command && !found->command->isEmpty())
        parts << commandPart(*found->command);
    if (found->user && !found->user->isEmpty() && *found->user != u"root" && *found->user != u"0")
        parts << QStringLiteral("by ") + *found->user;
    return status(State::up, parts.join(QStringLiteral(" · ")));
}

} // namespace kestrov::ProbeReadings
