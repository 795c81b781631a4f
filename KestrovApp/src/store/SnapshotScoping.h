#pragma once

#include "model/AppSnapshot.h"

#include <QSet>
#include <QString>
#include <QUuid>

namespace kestrov {

// The snapshot as one user may see it: their own processes and the runs related to them (a run of one account's
// processes when that account is the user, a run of the whole server when it mentions them); of the alerts, those
// about their processes (a process alert listing some, cut to those and a count of the rest; a GPU alert of a GPU
// their processes are on, naming their own run), about their runs, and those about the server that name no one;
// the lab events of those alerts, of their processes and about them; their usage rows, sockets, insights, recorder
// entries and own successful SSH sign-ins; beside the server-wide figures that name no account and no remote address:
// every server, its active runs recounted from the related runs; the sensors; each network summary's traffic totals,
// interfaces and its sign-in attempts by kind and time with who and where removed. No model managers. Whatever still
// names another account, process, run or address after that is left out (ForeignMentions). A name that is blank after
// trimming gives the snapshot unchanged. Names and texts are compared without regard to case. Runs whose id is in
// `knownRuns` are related as well: a history sample keeps neither processes nor log tails, so what tied a run of the
// whole server to the user is known only from the full snapshots it was seen in. Pure.
AppSnapshot scoped(const AppSnapshot& snapshot, const QString& username, const QSet<QUuid>& knownRuns = {});

} // namespace kestrov
