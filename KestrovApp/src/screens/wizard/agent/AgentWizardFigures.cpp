#include "screens/wizard/agent/AgentWizardFigures.h"

#include "design/tokens/ODColor.h"
#include "design/tokens/SystemPalette.h"
#include "screens/wizard/agent/AgentCapabilityDescriptor.h"

#include <QApplication>

namespace kestrov::AgentWizardFigures {

AgentWizardSettings defaults()
{
    return {AgentCapability::recommended, 8765, 300, 14};
}

QString selectedCapabilitySummary(AgentCapability capabilities)
{
    QStringList titles;
    for (const AgentCapabilityDescriptor& row : AgentCapabilityDescriptor::all()) {
        if (capabilities.contains(row.capability))
            titles.append(row.title);
    }
    return titles.isEmpty() ? QStringLiteral("None selected") : titles.join(QStringLiteral(", "));
}

QString endpoint(qint64 port)
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(port);
}

QString processLimitText(qint64 processLimit)
{
    return QString::number(processLimit) + QStringLiteral(" processes");
}

QString usageWindowText(const AgentWizardSettings& settings)
{
    if (!settings.capabilities.contains(AgentCapability::usageSummaries))
        return QStringLiteral("Disabled");
    return QString::number(settings.summaryDays) + QStringLiteral(" days");
}

QString rangeCaption(AgentWizardSettings::Range range)
{
    return QString::number(range.low) + QStringLiteral(" - ") + QString::number(range.high);
}

QFont textFont(qreal pixelSize, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(weight);
    return font;
}

QColor accent()
{
    return SystemPalette::blue;
}

} // namespace kestrov::AgentWizardFigures
