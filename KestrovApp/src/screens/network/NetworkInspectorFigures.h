#pragma once

#include "screens/network/ODNMHost.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// Which view the inspector shows for its selection.
enum class ODNMInspectorDetail { summary, connection, host, ssh };

namespace NetworkInspectorFigures {

// The first host of that id; none without an id or when no host has it (the selection itself stays).
std::optional<ODNMHost> selectedHost(const QList<ODNMHost>& hosts, const std::optional<QString>& selectedID);

// The summary without a host; a host of one socket alone its socket's view, of one sign-in source alone that
// source's view; any other host the host view.
ODNMInspectorDetail detail(const std::optional<ODNMHost>& host);

// The share of the gauge ring a score fills: between 0.004 and 1 (0.004 for no number).
double gaugeFraction(double score);
// The score itself with two decimals, unclamped.
QString gaugeText(double score);

} // namespace NetworkInspectorFigures

} // namespace kestrov
