#pragma once

#include "labstatus/QuarnStatus.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kestrov {

namespace MenuBarTitle {

// The short menu-bar text of a status document: while vLLM serves, its model's short label with
// " ▸ <n> tok/s" when inference is busy, else with the mean GPU utilisation ("<label> 51%"); without
// vLLM the utilisation alone ("0%"). None without a document, for a stale one, and when vLLM is
// down and no GPU is listed.
std::optional<QString> make(const std::optional<QuarnStatus>& snapshot, const QDateTime& now);

} // namespace MenuBarTitle

} // namespace kestrov
