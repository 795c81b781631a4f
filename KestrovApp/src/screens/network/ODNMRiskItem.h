#pragma once

#include "screens/network/ODNMHost.h"

#include <QColor>
#include <QList>
#include <QString>

namespace kestrov {

// One row of the summary's list of the riskiest hosts; it selects its host.
struct ODNMRiskItem {
    QString id; // the host's id
    QString ip;
    QString sub; // "ssh ×14 over 3 events · 2 sockets · <network>"
    double score = 0;
    QColor color;
    bool operator==(const ODNMRiskItem&) const = default;
};

// At most six hosts that hold a socket or a sign-in source, by score and then attempts, highest first; equal
// hosts keep their order. Hosts of score 0 fill the list when fewer riskier ones exist.
QList<ODNMRiskItem> odnmRiskItems(const QList<ODNMHost>& hosts);

} // namespace kestrov
