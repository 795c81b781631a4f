#include "screens/legacy/labcopilot/CopilotDirectives.h"

#include "text/TextRules.h"

#include <QStringList>

#include <optional>
#include <utility>

namespace kestrov::CopilotDirectives {

namespace {

const QString prefix = QStringLiteral("ACTION:");

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isDirective(QStringView line)
{
    return trimmedSpacesAndTabs(line).startsWith(prefix);
}

// The fields after the verb, the first of a repeated key winning.
class Fields {
public:
    void add(QStringView part)
    {
        const qsizetype equals = part.indexOf(u'=');
        if (equals < 0)
            return;
        const QString key = trimmedSpacesAndTabs(part.first(equals)).toString();
        for (const auto& [known, value] : m_pairs) {
            if (known == key)
                return;
        }
        m_pairs.append({key, trimmedSpacesAndTabs(part.sliced(equals + 1)).toString()});
    }

    std::optional<QString> value(QStringView key) const
    {
        for (const auto& [known, value] : m_pairs) {
            if (known == key)
                return value;
        }
        return std::nullopt;
    }

private:
    QList<std::pair<QString, QString>> m_pairs;
};

std::optional<CopilotAction> parseLine(QStringView line, const QUuid& messageID)
{
    line = trimmedSpacesAndTabs(line);
    if (!line.startsWith(prefix))
        return std::nullopt;
    const QList<QStringView> parts = line.sliced(prefix.size()).split(u'|');
    const QString verb = trimmedSpacesAndTabs(parts.first()).toString();
    Fields fields;
    for (QStringView part : parts.sliced(1))
        fields.add(trimmedSpacesAndTabs(part));

    CopilotAction action;
    action.id = QUuid::createUuid();
    action.messageID = messageID;
    action.label = fields.value(u"label").value_or(verb);
    if (verb == u"kill_process") {
        const std::optional<QString> server = fields.value(u"server");
        const std::optional<QString> pidText = fields.value(u"pid");
        const std::optional<qint64> pid = pidText ? TextRules::readInt64(*pidText) : std::nullopt;
        if (!server || !pid)
            return std::nullopt;
        const QString owner = fields.value(u"owner").value_or(QStringLiteral("?"));
        action.kind = CopilotAction::KillProcess{*server, *pid, owner, action.label};
        action.detail = QStringLiteral("Kill PID %1 (%2) on %3").arg(QString::number(*pid), owner, *server);
    } else if (verb == u"start_vllm" || verb == u"stop_vllm") {
        const std::optional<QString> server = fields.value(u"server");
        if (!server)
            return std::nullopt;
        if (verb == u"start_vllm") {
            action.kind = CopilotAction::StartVLLM{*server};
            action.detail = QStringLiteral("Start vLLM on ") + *server;
        } else {
            action.kind = CopilotAction::StopVLLM{*server};
            action.detail = QStringLiteral("Stop vLLM on ") + *server;
        }
    } else if (verb == u"notify_user") {
        const std::optional<QString> user = fields.value(u"user");
        if (!user)
            return std::nullopt;
        const QString message = fields.value(u"message").value_or(QString());
        action.kind = CopilotAction::NotifyUser{*user, message};
        action.detail = QStringLiteral("Notify ") + *user + QStringLiteral(": ") + message;
    } else {
        return std::nullopt;
    }
    return action;
}

} // namespace

QStringView trimmedSpacesAndTabs(QStringView text)
{
    while (!text.isEmpty() && isSpaceOrTab(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isSpaceOrTab(text.back()))
        text.chop(1);
    return text;
}

QList<CopilotAction> parseActions(QStringView text, const QUuid& messageID)
{
    QList<CopilotAction> actions;
    for (QStringView line : text.split(u'\n')) {
        if (std::optional<CopilotAction> action = parseLine(line, messageID))
            actions.append(std::move(*action));
    }
    return actions;
}

QString stripActionLines(QStringView text)
{
    QStringList kept;
    for (QStringView line : text.split(u'\n')) {
        if (!isDirective(line))
            kept.append(line.toString());
    }
    return TextRules::trimmed(kept.join(u'\n')).toString();
}

} // namespace kestrov::CopilotDirectives
