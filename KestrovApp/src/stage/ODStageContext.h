#pragma once

#include "model/AppSnapshot.h"

#include <QList>

namespace kestrov {

// What every screen is drawn from: the snapshot as the viewer may see it and its history, oldest first. Built once
// per new snapshot and copied into the visible screen; the copies share the store's data until someone writes.
struct ODStageContext {
    AppSnapshot snapshot;
    QList<AppSnapshot> history;
    // The viewer sees their own share of the lab (the user's role): what the scoping left out is withheld, not
    // quiet, and a screen says so rather than reporting it as absent.
    bool ownView = false;

    bool operator==(const ODStageContext&) const = default;

    // What a screen says in place of figures the user's view leaves out.
    static QString ownViewNote() { return QStringLiteral("This view shows your own processes, runs and sockets."); }
};

} // namespace kestrov
