#include "screens/inference/InferencePageFigures.h"

#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <initializer_list>

namespace kestrov::InferencePageFigures {

std::optional<ServerConfig> primaryServer(const std::optional<ServerConfig>& active,
                                          const QList<ServerConfig>& configured)
{
    if (active && active->supportsInferenceControl())
        return active;
    const auto capable = std::ranges::find_if(configured, &ServerConfig::supportsInferenceControl);
    return capable == configured.end() ? std::nullopt : std::optional(*capable);
}

qint64 periodKey(const QDateTime& timestamp)
{
    // Floor division, so that the period changes at 0 s, 6 s, ... before 1970 too.
    const qint64 seconds = timestamp.toSecsSinceEpoch();
    const qint64 key = seconds / probePeriodSeconds;
    return seconds % probePeriodSeconds < 0 ? key - 1 : key;
}

ServiceStatus::State gatewayState(const QList<ODServiceRow>& rows)
{
    const auto gateway = std::ranges::find(rows, QStringLiteral("gateway"), &ODServiceRow::id);
    return gateway == rows.end() ? ServiceStatus::State::unknown : gateway->status.state;
}

ODInferenceHeading heading(ServiceStatus::State gateway, const QDateTime& timestamp)
{
    const QString clock = QStringLiteral(" · ") + ODFmt::clock(timestamp);
    switch (gateway) {
    case ServiceStatus::State::up:
        return {QStringLiteral("gateway online") + clock, ODColor::tealSoft};
    case ServiceStatus::State::down:
        return {QStringLiteral("gateway offline") + clock, ODColor::red};
    case ServiceStatus::State::unknown:
        break;
    }
    return {QStringLiteral("gateway checking…") + clock, ODColor::textTertiary};
}

QList<ODServiceRow> unprobedRows(const QList<Service>& services)
{
    QList<ODServiceRow> rows;
    rows.reserve(services.size());
    for (const Service& service : services)
        rows.append({service.id, service, ServiceStatus{}, std::nullopt});
    return rows;
}

QString stateWord(ServiceStatus::State state)
{
    switch (state) {
    case ServiceStatus::State::up:
        return QStringLiteral("up");
    case ServiceStatus::State::down:
        return QStringLiteral("down");
    case ServiceStatus::State::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

QString portLabel(const Service& service)
{
    switch (service.kind.which) {
    case Service::Kind::Case::http:
        if (const int port = service.kind.url.port(); port >= 0)
            return u':' + QString::number(port);
        break;
    case Service::Kind::Case::sshSystemdUser:
        return QStringLiteral("ssh");
    case Service::Kind::Case::fromStatus:
    case Service::Kind::Case::discovered:
        break;
    }
    return QStringLiteral("—");
}

ODServiceTileFigures tile(const ODServiceRow& row)
{
    const ServiceStatus::State state = row.status.state;
    ODServiceTileFigures f;
    f.name = row.service.displayName;
    f.dotColor = state == ServiceStatus::State::up ? ODColor::green
        : state == ServiceStatus::State::down      ? ODColor::red
                                                   : ODColor::textDim;
    f.pulsing = row.id == u"gateway" && state == ServiceStatus::State::up;
    f.portLine = portLabel(row.service) + QStringLiteral(" · ") + stateWord(state);
    f.probeLine = QStringLiteral("probe ")
        + (row.latencyMs ? QString::number(*row.latencyMs) + QStringLiteral("ms") : QStringLiteral("—"));
    f.toolTip = QStringLiteral("Open ") + row.service.displayName + QStringLiteral(" detail");
    return f;
}

ODModelFamily odModelFamily(const QString& text)
{
    struct Group {
        std::initializer_list<const char16_t*> keywords;
        const char16_t* icon;
        QColor tint;
    };
    static const std::array<Group, 4> groups{{
        {{u"vision", u"ocr", u"-vl", u"vl-"}, u"eye", ODColor::purple},
        {{u"sec", u"pentest", u"cyber", u"rabbit", u"hack"}, u"lock.shield", ODColor::red},
        {{u"coder", u"code"}, u"curlybraces", ODColor::amber},
        {{u"chat"}, u"text.bubble", ODColor::blue},
    }};
    const QString lowered = text.toLower();
    for (const Group& group : groups) {
        for (const char16_t* keyword : group.keywords) {
            if (lowered.contains(QStringView(keyword)))
                return {QString::fromUtf16(group.icon), group.tint};
        }
    }
    return {QStringLiteral("brain"), ODColor::teal};
}

std::optional<QString> footnote(const ModelManager& manager)
{
    QStringList parts;
    if (manager.running && manager.model && !manager.model->isEmpty())
        parts.append(QStringLiteral("serving ") + *manager.model);
    if (manager.tier)
        parts.append(QStringLiteral("tier ") + QString::number(*manager.tier));
    else if (parts.isEmpty())
        return manager.tierReason && !manager.tierReason->isEmpty() ? manager.tierReason : std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

QColor chipColor(const ModelManager::Available& entry, std::optional<qint64> selectedProfile)
{
    if (selectedProfile == entry.profile)
        return ODColor::teal;
    return odModelFamily(entry.label + u' ' + entry.model).tint;
}

ODServedModelsFigures servedModels(const std::optional<ModelManager>& manager)
{
    ODServedModelsFigures f;
    if (!manager || manager->available.isEmpty())
        return f;
    for (const ModelManager::Available& entry : manager->available) {
        f.rows.append({entry.profile, entry.label, odModelFamily(entry.label + u' ' + entry.model).tint,
                       QString::number(entry.gpus) + QStringLiteral(" GPU"), entry.precision,
                       chipColor(entry, manager->selectedProfile)});
    }
    f.footnote = footnote(*manager);
    return f;
}

ODGatewayLogFigures
gatewayLog(const QList<ODLogLine>& lines, const QString& sourceLabel, const std::optional<QString>& error, bool loading)
{
    ODGatewayLogFigures f;
    f.header
        = QStringLiteral("GATEWAY LOG · ") + (sourceLabel.isEmpty() ? QStringLiteral("local gateway") : sourceLabel);
    f.loading = loading;
    if (error) {
        f.content = ODGatewayLogFigures::Content::error;
        f.message = *error;
    } else if (!lines.isEmpty()) {
        f.content = ODGatewayLogFigures::Content::lines;
        f.lines = lines;
    } else {
        f.message = loading ? QStringLiteral("Loading gateway log…") : QStringLiteral("No log output yet");
    }
    return f;
}

} // namespace kestrov::InferencePageFigures
