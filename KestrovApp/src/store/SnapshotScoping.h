#pragma once

#include "model/AppSnapshot.h"

#include <QString>

namespace kestrov {

// The snapshot as one user may see it: their own processes and the runs, alerts, lab events, usage rows
// and network rows related to them; every server stays, its active runs recounted from the related
// runs; no sensors and no model managers. A name that is blank after trimming gives the snapshot
// unchanged. Names and texts are compared without regard to case. Pure.
AppSnapshot scoped(const AppSnapshot& snapshot, const QString& username);

} // namespace kestrov
