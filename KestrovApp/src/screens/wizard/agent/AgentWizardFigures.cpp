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

namespace {

QString named(const QString& serverName)
{
    const QString name = serverName.trimmed();
    return name.isEmpty() ? QStringLiteral("the server") : name;
}

} // namespace

QString sheetTitle(const QString& serverName)
{
    const QString name = serverName.trimmed();
    return name.isEmpty() ? QStringLiteral("Configure Agent") : QStringLiteral("Configure %1 Agent").arg(name);
}

QString listenNote(const QString& serverName)
{
    return QStringLiteral("The agent on %1 listens only on the remote machine loopback interface.")
        .arg(named(serverName));
}

QString trustNote(const QString& serverName)
{
    return QStringLiteral("ORIV Danth should connect to %1 over SSH as usual. The localhost agent/API is intended to "
                          "replace heavier remote shell polling after SSH access is already established.")
        .arg(named(serverName));
}

QString loopbackNote(const QString& serverName, qint64 port)
{
    // The address stays on one line: the rich text would otherwise break it after "http://".
    return QStringLiteral("The agent binds to 127.0.0.1 on %1. ORIV Danth reaches <nobr><span "
                          "style=\"font-family: monospace\">%2</span></nobr> from the server side through the "
                          "configured SSH connection, so the API does not need to be exposed on the network.")
        .arg(named(serverName).toHtmlEscaped(), endpoint(port));
}

} // namespace kestrov::AgentWizardFigures
