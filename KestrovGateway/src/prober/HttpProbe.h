#pragma once

#include "status/ServiceStatus.h"

#include <QFuture>
#include <QString>
#include <QUrl>

#include <optional>

namespace kestrov {

// One GET of a service's health address, read by ProbeReadings::fromHttp. The request goes out
// without cache, cookies or stored credentials and ends within 2 s: 1.5 s without any byte arriving,
// or 2 s in all, end it as timed out. At most 1 MiB of the body is read and held: a longer one is not
// read on, and the answer counts without a summary. A failure (refused, timed out, any transport error) is a down
// status with the failure's text. Requests run on one thread with its own event loop shared by every
// probe; the future always finishes.
namespace HttpProbe {

QFuture<ServiceStatus> get(const QUrl& url, const std::optional<QString>& summaryKey);

} // namespace HttpProbe

} // namespace kestrov
