#pragma once

#include "screens/wizard/agent/AgentWizardSettings.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace kestrov::AgentWizardFigures {

// The values "Use Defaults" puts back: what a new server record carries.
AgentWizardSettings defaults();

// The selected cards' titles in card order, joined; "None selected" for none.
QString selectedCapabilitySummary(AgentCapability capabilities);
QString endpoint(qint64 port);
QString processLimitText(qint64 processLimit);
// The summary days, or "Disabled" while usage summaries are off.
QString usageWindowText(const AgentWizardSettings& settings);
// A number field's range caption: "1 - 65535".
QString rangeCaption(AgentWizardSettings::Range range);

// Texts that name the server whose agent the sheet sets up ("the server" while it has no name). The loopback note is
// rich text (the address must not break), with the name escaped.
QString sheetTitle(const QString& serverName);
QString listenNote(const QString& serverName);
QString trustNote(const QString& serverName);
QString loopbackNote(const QString& serverName, qint64 port);

// The sheet keeps to the desktop's own look: the system font at its sizes, and the standard colours.
QFont textFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);
inline constexpr qreal bodySize = 16;
inline constexpr qreal calloutSize = 15;
inline constexpr qreal captionSize = 12;
inline constexpr qreal fieldTitleSize = 15;
inline constexpr qreal panelTitleSize = 20;
inline constexpr qreal headerTitleSize = 26;
QColor accent();

} // namespace kestrov::AgentWizardFigures
