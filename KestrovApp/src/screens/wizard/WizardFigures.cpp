#include "screens/wizard/WizardFigures.h"

#include "design/tokens/ODColor.h"

#include <algorithm>
#include <cmath>

namespace kestrov::WizardFigures {

bool isWideCard(int measuredWidth)
{
    return measuredWidth >= wideCardMinWidth;
}

int topInset(int measuredHeight)
{
    return std::max(static_cast<int>(std::lround(0.07 * measuredHeight)), 12);
}

int topInset(int measuredHeight, WizardChrome chrome)
{
    return chrome == WizardChrome::full ? topInset(measuredHeight) : 12;
}

int columnVerticalMargin(WizardChrome chrome)
{
    return chrome == WizardChrome::full ? columnMargin : 12;
}

int columnSpacing(WizardChrome chrome)
{
    return chrome == WizardChrome::full ? 22 : 12;
}

QString railSubtitle(WizardStep step)
{
    switch (step) {
    case WizardStep::welcome:
        return QStringLiteral("What OrivDanth does");
    case WizardStep::connect:
        return QStringLiteral("SSH details");
    case WizardStep::verify:
        return QStringLiteral("Connection checks");
    case WizardStep::done:
        break;
    }
    return QStringLiteral("Ready to monitor");
}

StepCircle stepCircle(WizardStep step, WizardRailState state)
{
    const QString number = QString::number(static_cast<int>(step) + 1);
    switch (state) {
    case WizardRailState::done:
        return {ODColor::withOpacity(ODColor::teal, 0.22), ODColor::withOpacity(ODColor::teal, 0.5), true, QString(),
                ODColor::teal};
    case WizardRailState::current:
        return {ODColor::withOpacity(ODColor::teal, 0.12), ODColor::teal, false, number, ODColor::teal};
    case WizardRailState::upcoming:
        break;
    }
    return {ODColor::nested, Qt::transparent, false, number, ODColor::textDim};
}

QColor connector(WizardRailState state)
{
    return state == WizardRailState::done ? ODColor::withOpacity(ODColor::teal, 0.5) : ODColor::hairline;
}

QColor railTitleColor(WizardRailState state)
{
    switch (state) {
    case WizardRailState::done:
        return ODColor::text;
    case WizardRailState::current:
        return ODColor::textBright;
    case WizardRailState::upcoming:
        break;
    }
    return ODColor::textTertiary;
}

QColor stripTitleColor(WizardRailState state)
{
    return state == WizardRailState::current ? ODColor::textBright : ODColor::textDim;
}

CheckRow checkRow(const WizardCheckStatus& status)
{
    switch (status.kind()) {
    case WizardCheckStatus::Kind::passed:
        return {ODColor::green, QStringLiteral("passed"), status.message(), false};
    case WizardCheckStatus::Kind::failed:
        return {ODColor::red, QStringLiteral("failed"), status.message(), false};
    case WizardCheckStatus::Kind::running:
        return {ODColor::amber, QStringLiteral("checking\u2026"), QString(), true};
    case WizardCheckStatus::Kind::pending:
        break;
    }
    return {ODColor::textDim, QStringLiteral("pending"), QString(), false};
}

QString verifySubtitle(const WizardConnectDraft& draft)
{
    return draft.username + u'@' + draft.host + u':' + draft.portText;
}

namespace {

QString named(const QString& serverName)
{
    const QString name = serverName.trimmed();
    return name.isEmpty() ? QStringLiteral("the server") : name;
}

} // namespace

QString connectKeyNote(const QString& serverName)
{
    return QStringLiteral("The connection is made with your key pair \u2014 the only method %1 accepts. Your password "
                          "is stored in the keyring and used until the key is authorized.")
        .arg(named(serverName));
}

QString tourGPUsText(const QString& serverName, std::optional<qint64> reportedGPUs)
{
    const QString name = named(serverName);
    if (reportedGPUs == 1)
        return QStringLiteral("Who's on %1's one GPU \u2014 and whether it's free right now.").arg(name);
    if (reportedGPUs && *reportedGPUs > 1)
        return QStringLiteral("Who's on which of %1's %2 GPUs \u2014 and what's free right now.")
            .arg(name)
            .arg(*reportedGPUs);
    return QStringLiteral("Who's on which of %1's GPUs \u2014 and what's free right now.").arg(name);
}

QString tourTerminalText(const QString& serverName)
{
    return QStringLiteral("A full SSH session to %1, right inside the app.").arg(named(serverName));
}

} // namespace kestrov::WizardFigures
