#include "model/NetworkConnectionStat.h"

#include <QStringList>

namespace kestrov {

QString NetworkConnectionStat::id() const
{
    return QStringList{protocolName, state, localAddress, remoteAddress, QString::number(pid.value_or(-1))}.join(u'-');
}

std::optional<NetworkConnectionStat::Coordinate> NetworkConnectionStat::coordinate() const
{
    if (!lat || !lon)
        return std::nullopt;
    return Coordinate{*lat, *lon};
}

} // namespace kestrov
