#pragma once

#include <QMap>
#include <QString>

namespace kestrov {

// What the log discovery found on a server, by anchor pid: the tail of the training's own log, the
// tail of the run recorder's log, and the path of the file the recorder follows ("adopted").
struct PerUserLogTails {
    QMap<qint64, QString> user{};
    QMap<qint64, QString> recorder{};
    QMap<qint64, QString> adopted{};

    bool operator==(const PerUserLogTails&) const = default;
};

} // namespace kestrov
