#pragma once

#include "screens/network/NetworkInspectorFigures.h"

#include <functional>

class QWidget;

namespace kestrov {

// The inspector's four views, each a column built from its figures; the column's parts keep their own distances.
namespace ODNMInspectorViews {

// The summary; a risk row's click or Space calls `select` with its host's id.
QWidget* summary(const NetworkInspectorFigures::Summary& figures, const std::function<void(const QString&)>& select);
QWidget* host(const NetworkInspectorFigures::Host& figures);
QWidget* connection(const NetworkInspectorFigures::Connection& figures);
QWidget* ssh(const NetworkInspectorFigures::SSH& figures);

} // namespace ODNMInspectorViews

} // namespace kestrov
