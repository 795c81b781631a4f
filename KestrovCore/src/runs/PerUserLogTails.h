#pragma once

#include "collection/KnownTrainingLog.h"

#include <QMap>
#include <QString>

namespace kestrov {

// What the log discovery found on a server, by anchor pid: the tail of the training's own log, the
// tail of the run recorder's log, the path of the file the recorder follows ("adopted"), and, for each
// process it searched (rather than only read what the last search found), what it found.
struct PerUserLogTails {
    QMap<qint64, QString> user{};
    QMap<qint64, QString> recorder{};
    QMap<qint64, QString> adopted{};
    QMap<qint64, KnownTrainingLog> found{};

    bool operator==(const PerUserLogTails&) const = default;
};

} // namespace kestrov
