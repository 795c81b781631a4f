#pragma once

#include "insight/FSUserAggregate.h"
#include "model/AppSnapshot.h"

#include <QColor>
#include <QList>
#include <QString>

namespace kestrov {

// One line of the popover's brief. Items whose figures change change their id (the training, users and fleet
// items embed pid, count and figures), so such a row is replaced rather than updated.
struct MenuNewsItem {
    QString id{};
    QString title{};
    QString detail{};
    QString symbol{};
    QColor tint{};

    bool operator==(const MenuNewsItem&) const = default;
};

namespace MenuNewsItems {

// The processes of training-type kinds (all but system and other), most CPU first; among equal shares the
// earlier row of the snapshot first.
QList<ProcessStat> trainingProcesses(const AppSnapshot& snapshot);

// At most four lines: the visible alerts, the busiest training process, the first two visible events, the
// users with processes or logins, and the fleet's load, in that order, cut to four at the end. While no server
// of the snapshot was read, the fleet's line says its load is unknown rather than 0 %.
QList<MenuNewsItem> newsItems(const AppSnapshot& snapshot,
                              const QList<FSUserAggregate>& users,
                              const QList<LabEvent>& events,
                              const QList<KestrovAlert>& alerts);

} // namespace MenuNewsItems

} // namespace kestrov
