#include "screens/legacy/services/ServicesPanelFigures.h"

#include "design/tokens/SystemPalette.h"
#include "wire/WireEnum.h"

namespace kestrov::ServicesPanelFigures {

QColor accent()
{
    return SystemPalette::blue;
}

QColor dotColor(ServiceStatus::State state, bool inFlight)
{
    if (inFlight) {
        QColor color = accent();
        color.setAlphaF(0.55f);
        return color;
    }
    switch (state) {
    case ServiceStatus::State::up:
        return SystemPalette::green;
    case ServiceStatus::State::down:
        return SystemPalette::red;
    case ServiceStatus::State::unknown:
        break;
    }
    return SystemPalette::secondaryLabel;
}

std::optional<Summary> summary(const ServiceStatus& status, bool inFlight)
{
    if (inFlight)
        return Summary{QStringLiteral("working..."), accent()};
    if (status.summary)
        return Summary{*status.summary, SystemPalette::secondaryLabel};
    return std::nullopt;
}

QString rowToolTip(const ServiceRow& row)
{
    return row.status.error.value_or(row.service.displayName);
}

ServiceAction openAction(const QUrl& url)
{
    return {QStringLiteral("Open"), {}, ServiceCommand::openURL(url), true};
}

QString openToolTip(const QUrl& url)
{
    return QStringLiteral("Open ") + url.toString(QUrl::FullyEncoded);
}

Gutter gutter(const ServiceRow& row, bool inFlight)
{
    Gutter gutter;
    const ServiceStatus::State state = row.status.state;
    gutter.primary = row.service.actionFor(state);
    gutter.presentation = GutterPresentation::make(gutter.primary, inFlight);
    if (gutter.presentation.kind != GutterPresentation::Kind::action)
        return gutter;
    // The primary is the state's first primary action, not always its first one: the menu holds every action
    // but the one the button already runs.
    QList<ServiceAction> others = row.service.actionsFor(state);
    others.removeOne(*gutter.primary);
    const QString name = row.service.displayName;
    gutter.accessibleName = gutter.presentation.verb + u' ' + name;
    gutter.toolTip = gutter.accessibleName;
    QStringList labels;
    for (const ServiceAction& other : others) {
        labels.append(other.label);
        const GutterPresentation shown = GutterPresentation::make(other, false);
        if (shown.kind == GutterPresentation::Kind::action)
            gutter.menu.append({other, other.label, shown.symbol, shown.isDestructive});
    }
    if (!labels.isEmpty())
        gutter.toolTip += QStringLiteral(" — right-click for ") + labels.join(u'/');
    return gutter;
}

QString gatewayChipLabel(const QList<GatewayModel>& models, const std::optional<QString>& selectedId)
{
    if (!selectedId)
        return QStringLiteral("model…");
    for (const GatewayModel& model : models) {
        if (model.id == *selectedId)
            return model.displayName;
    }
    return *selectedId;
}

QList<ChipSection> chipSections(const QList<GatewayModel>& models, const std::optional<QString>& selectedId)
{
    QList<ChipSection> sections;
    for (const GatewayModelGroup group : allCases<GatewayModelGroup>()) {
        ChipSection section{group, rawValue(group), {}};
        for (const GatewayModel& model : models) {
            if (model.group != group)
                continue;
            const bool chosen = selectedId && model.id == *selectedId;
            section.entries.append(
                {model, (chosen ? QStringLiteral("✓ ") : QStringLiteral("   ")) + model.displayName});
        }
        if (!section.entries.isEmpty())
            sections.append(section);
    }
    return sections;
}

QStringList stripLines(const QStringList& lines)
{
    return lines.size() <= stripLineLimit ? lines : lines.mid(lines.size() - stripLineLimit);
}

StripHeader stripHeader(bool isLive)
{
    return isLive ? StripHeader{QStringLiteral("live logs"), accent()}
                  : StripHeader{QStringLiteral("last action"), SystemPalette::secondaryLabel};
}

} // namespace kestrov::ServicesPanelFigures
