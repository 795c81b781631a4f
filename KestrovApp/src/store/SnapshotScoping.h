#pragma once

#include "model/AppSnapshot.h"

#include <QSet>
#include <QString>
#include <QUuid>

namespace kestrov {

// The snapshot as one user may see it: their own processes and the runs, alerts, lab events, usage rows
// and network rows related to them (their sockets, insights naming them, their own successful SSH sign-ins),
// beside the server-wide figures that name no account and no remote address: every server, its active runs
// recounted from the related runs; the sensors; each network summary's traffic totals, interfaces and its
// sign-in attempts by kind and time with who and where removed. No model managers. A name that is blank
// after trimming gives the snapshot unchanged. Names and texts are compared without regard to case. Runs whose id is in
// `knownRuns` are related as well: a history sample keeps neither processes nor log tails, so what tied a run to the
// user is known only from the full snapshots it was seen in. Pure.
AppSnapshot scoped(const AppSnapshot& snapshot, const QString& username, const QSet<QUuid>& knownRuns = {});

} // namespace kestrov
