#pragma once

#include "screens/network/NetworkDetailFigures.h"

#include <functional>

class QWidget;

namespace kestrov {

// The inspector's four views, each a column built from its figures; the column's parts keep their own distances.
namespace ODNMDetailViews {

// The summary; a risk row's click or Space calls `select` with its host's id.
QWidget* summary(const NetworkDetailFigures::Summary& figures, const std::function<void(const QString&)>& select);
QWidget* host(const NetworkDetailFigures::Host& figures);
QWidget* connection(const NetworkDetailFigures::Connection& figures);
QWidget* ssh(const NetworkDetailFigures::SSH& figures);

} // namespace ODNMDetailViews

} // namespace kestrov
