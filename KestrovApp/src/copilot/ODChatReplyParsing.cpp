#include "copilot/ODChatReplyParsing.h"

#include "text/CheckedNumber.h"
#include "text/TextRules.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <array>

namespace kestrov::ODChatCLI {

namespace {

constexpr qsizetype messageLimit = 600;
constexpr qsizetype typeReportLimit = 500;

QString firstCharacters(QStringView text, qsizetype count)
{
    return text.first(TextRules::charactersEnd(text, count)).toString();
}

std::optional<QJsonObject> readObject(QStringView text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

// The name of the value's type as the JSON reader calls it, for the report on a `result` that is no text.
QString typeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("Null");
    case QJsonValue::Bool:
        return QStringLiteral("Bool");
    case QJsonValue::Double:
        return QStringLiteral("Double");
    case QJsonValue::String:
        return QStringLiteral("String");
    case QJsonValue::Array:
        return QStringLiteral("Array");
    case QJsonValue::Object:
        return QStringLiteral("Object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("Undefined");
}

ODChatOutcome exitFailure(const QString& standardOutput, const QString& standardError, qint32 exitCode)
{
    QStringView message = TextRules::trimmed(standardError);
    if (message.isEmpty())
        message = TextRules::trimmed(standardOutput);
    if (message.isEmpty())
        return ODChatOutcome::failed(exitCode, QStringLiteral("no output"));
    return ODChatOutcome::failed(exitCode, firstCharacters(message, messageLimit));
}

ODChatOutcome reportedError(const QJsonObject& object)
{
    const QJsonValue result = object.value(QLatin1StringView("result"));
    const QString message = result.isString() ? TextRules::trimmed(result.toString()).toString()
                                              : QStringLiteral("the CLI reported an error");
    return ODChatOutcome::failed(0, firstCharacters(message, messageLimit));
}

ODChatReply replyOf(QStringView answer, const QJsonObject& object)
{
    ODChatReply reply;
    const qsizetype end = TextRules::charactersEnd(answer, replyLimit);
    reply.text = answer.first(end).toString();
    if (end < answer.size())
        reply.text += QStringLiteral("\n\n[reply truncated at ") + QString::number(replyLimit)
            + QStringLiteral(" characters]");
    if (const QJsonValue cost = object.value(QLatin1StringView("total_cost_usd")); cost.isDouble())
        reply.costUSD = cost.toDouble();
    // Fractions of a millisecond are cut off; a figure beyond 64 bits gives no duration.
    if (const QJsonValue duration = object.value(QLatin1StringView("duration_ms")); duration.isDouble())
        reply.durationMS = checkedInt64(duration.toDouble());
    return reply;
}

} // namespace

ODChatOutcome parse(const QString& standardOutput, const QString& standardError, qint32 exitCode)
{
    if (exitCode != 0)
        return exitFailure(standardOutput, standardError, exitCode);

    const QStringView printed = TextRules::trimmed(standardOutput);
    const std::optional<QJsonObject> object = extractJSONObject(printed);
    if (!object)
        return ODChatOutcome::malformed(firstCharacters(printed, messageLimit));
    if (const QJsonValue isError = object->value(QLatin1StringView("is_error")); isError.isBool() && isError.toBool())
        return reportedError(*object);

    const QJsonValue result = object->value(QLatin1StringView("result"));
    if (result.isUndefined())
        return ODChatOutcome::malformed(firstCharacters(printed, messageLimit));
    if (!result.isString())
        return ODChatOutcome::malformed(QStringLiteral("the CLI's `result` field was ") + typeName(result)
                                        + QStringLiteral(", not a string:\n")
                                        + firstCharacters(printed, typeReportLimit));

    const QString text = result.toString();
    const QStringView answer = TextRules::trimmed(text);
    if (answer.isEmpty())
        return ODChatOutcome::empty();
    return ODChatOutcome::ok(replyOf(answer, *object));
}

std::optional<QJsonObject> extractJSONObject(QStringView text)
{
    if (auto whole = readObject(text))
        return whole;

    for (const QStringView piece : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringView line = TextRules::trimmedSpacesAndTabs(piece);
        if (!line.startsWith(u'{') || !line.endsWith(u'}'))
            continue;
        if (auto object = readObject(line))
            return object;
    }

    const qsizetype first = text.indexOf(u'{');
    const qsizetype last = text.lastIndexOf(u'}');
    if (first < 0 || last < 0 || first >= last)
        return std::nullopt;
    return readObject(text.sliced(first, last - first + 1));
}

bool looksLikeQuotaExhaustion(QStringView text)
{
    static const std::array<QLatin1StringView, 12> phrases{
        QLatin1StringView("429 "),       QLatin1StringView("status 429"),     QLatin1StringView("http 429"),
        QLatin1StringView("(429)"),      QLatin1StringView("usage limit"),    QLatin1StringView("rate limit"),
        QLatin1StringView("rate_limit"), QLatin1StringView("limit reached"),  QLatin1StringView("resets at"),
        QLatin1StringView("quota"),      QLatin1StringView("credit balance"), QLatin1StringView("overloaded")};
    const QString lower = text.toString().toLower();
    if (lower.endsWith(QLatin1StringView("429")))
        return true;
    for (const QLatin1StringView phrase : phrases) {
        if (lower.contains(phrase))
            return true;
    }
    return false;
}

bool looksLikeAuthFailure(QStringView text)
{
    static const std::array<QLatin1StringView, 7> phrases{QLatin1StringView("not authenticated"),
                                                          QLatin1StringView("unauthorized"),
                                                          QLatin1StringView("401"),
                                                          QLatin1StringView("invalid api key"),
                                                          QLatin1StringView("log in"),
                                                          QLatin1StringView("login"),
                                                          QLatin1StringView("sign in")};
    const QString lower = text.toString().toLower();
    for (const QLatin1StringView phrase : phrases) {
        if (lower.contains(phrase))
            return true;
    }
    return false;
}

} // namespace kestrov::ODChatCLI
