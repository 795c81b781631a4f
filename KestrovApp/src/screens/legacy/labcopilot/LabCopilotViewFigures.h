#pragma once

#include "screens/legacy/labcopilot/CopilotAction.h"
#include "screens/legacy/labcopilot/LabCopilotService.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace kestrov {

// What the Lab Copilot window shows, worked out apart from its widgets.
namespace LabCopilotViewFigures {

// The questions the welcome offers.
QStringList suggestedPrompts();

// The input trimmed of space separators (the no-break space among them) and tabs, not of line breaks.
QStringView trimmedInput(QStringView input);
bool canSend(QStringView input, bool streaming);

// The model id without every "claude-quarn-", then without every "claude-".
QString shortModelName(const QString& model);

struct Badge {
    enum class Mark { spinner, dot };
    Mark mark = Mark::spinner;
    QColor dotColor;
    QString text;
    QColor textColor;
    QString toolTip; // empty: none
    bool operator==(const Badge&) const = default;
};
Badge badge(const LabCopilotService::GatewayStatus& status);

struct SendButton {
    QString symbol;
    QColor color;
    bool enabled = false;
    QString toolTip;
    bool operator==(const SendButton&) const = default;
};
SendButton sendButton(bool canSend, bool streaming);

struct KindLook {
    QString symbol;
    QColor color;
    bool operator==(const KindLook&) const = default;
};
KindLook kindLook(const CopilotAction::Kind& kind);

// The pending actions that get a card: those not executed, in list order.
QList<CopilotAction> shownCards(const QList<CopilotAction>& pending);

// A message's time under its bubble, "HH:mm" in local time.
QString timeText(const QDateTime& timestamp);

} // namespace LabCopilotViewFigures

} // namespace kestrov
