#pragma once

#include "model/AppSnapshot.h"

#include <QList>

namespace kestrov {

// What every screen is drawn from: the snapshot as the viewer may see it and its history, oldest first. Built once
// per new snapshot and copied into the visible screen; the copies share the store's data until someone writes.
struct ODStageContext {
    AppSnapshot snapshot;
    QList<AppSnapshot> history;

    bool operator==(const ODStageContext&) const = default;
};

} // namespace kestrov
