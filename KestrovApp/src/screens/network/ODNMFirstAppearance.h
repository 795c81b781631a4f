#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

namespace kestrov {

// When the map first saw each socket, by socket id.
using ODNMFirstAppearance = QHash<QString, QDateTime>;

// The first-seen time of sockets that were already there when the map began watching a server: they never fly
// in. A real, valid date far before any summary, so that it compares like every other time.
inline const QDateTime& odnmDistantPast()
{
    static const QDateTime distantPast(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    return distantPast;
}

} // namespace kestrov
