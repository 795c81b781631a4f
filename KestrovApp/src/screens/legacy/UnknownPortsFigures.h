#pragma once

#include "classify/PortClassifierClient.h"
#include "labstatus/DiscoveredService.h"

#include <QColor>
#include <QString>

#include <optional>

namespace kestrov {

// What the unknown-ports list shows of each port and of each confidence word. Pure.
namespace UnknownPortsFigures {

// The confidence word as shown: lower-cased.
QString confidenceText(const QString& confidence);
// Green for "high", yellow for "medium", orange for "low" (in any case), the secondary text colour for
// any other word.
QColor confidenceColor(const QString& confidence);

// One port's row. With a classification it shows the label, kind and confidence; without one, the
// user and the command or probe the lab server reported, when it has them.
struct Row {
    QString id; // the port's identity, stable across runs
    bool classified = false; // the dot is the accent colour once a classification came back
    QString portText; // "port 8000"
    QString label;
    QString kind;
    QString confidence; // as the chip shows it
    QColor confidenceColor;
    QString userText; // "· nerith"; empty for no user, an empty one or "0"
    QString detail; // the command, else the probe on one line (" · " between its lines)
    QString toolTip; // the reasoning, else the probe, else empty; cut to toolTipLimit characters and "…"

    bool operator==(const Row&) const = default;
};

// A tooltip is laid out whole each time it shows: a few paragraphs are all it can usefully hold.
inline constexpr qsizetype toolTipLimit = 1000;

Row makeRow(const DiscoveredService& port, const std::optional<PortClassifierClient::Classification>& classification);

} // namespace UnknownPortsFigures

} // namespace kestrov
