#include "models/GatewayModelList.h"

#include "json/JsonFields.h"

#include <QJsonDocument>
#include <QSet>

namespace kestrov::GatewayModelList {

namespace {

struct Entry {
    QString id;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("id", s.id);
    }
    KESTROV_JSON_RECORD(Entry)
};

struct Document {
    QList<Entry> data;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("data", s.data);
    }
    KESTROV_JSON_RECORD(Document)
};

const QString quarnPrefix = QStringLiteral("claude-quarn-");
const QString claudePrefix = QStringLiteral("claude-");

GatewayModel model(const QString& id)
{
    static const QSet<QString> anthropicNames{QStringLiteral("opus4.8"), QStringLiteral("sonnet"),
                                              QStringLiteral("haiku")};
    if (id.startsWith(quarnPrefix))
        return {id, GatewayModelGroup::quarn, id.mid(claudePrefix.size())};
    if (anthropicNames.contains(id))
        return {id, GatewayModelGroup::anthropic, id};
    return {id, GatewayModelGroup::ollama, id};
}

} // namespace

QString description(ParseError error)
{
    switch (error) {
    case ParseError::malformed:
        return QStringLiteral("The gateway's model list is malformed.");
    }
    return {};
}

std::expected<QList<GatewayModel>, ParseError> parse(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(data, &error);
    const auto document = error.error == QJsonParseError::NoError ? Document::fromJson(json.object()) : std::nullopt;
    if (!document)
        return std::unexpected(ParseError::malformed);
    QList<GatewayModel> models;
    for (const Entry& entry : document->data) {
        if (!entry.id.contains(u'*'))
            models.append(model(entry.id));
    }
    return models;
}

} // namespace kestrov::GatewayModelList
