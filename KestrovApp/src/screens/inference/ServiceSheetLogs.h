#pragma once

#include "registry/Service.h"
#include "screens/inference/ServiceLogReader.h"
#include "screens/inference/ServiceSheetFigures.h"

#include <QFuture>

namespace kestrov {

// How a service's detail sheet reads its logs: every log file of the service, one after another, never two at
// once; each text sampled off the main thread (its last 80 lines, their levels counted) and a failed read noted
// with the file's label, without stopping the others. The future answers once, after the last file, with what the
// sheet shows; it always answers, whoever still waits for it.
namespace ServiceSheetLogs {

QFuture<ODServiceLogs> load(const ServiceLogReader& reader, const Service& service);

} // namespace ServiceSheetLogs

} // namespace kestrov
