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

} // namespace kestrov::WizardFigures
