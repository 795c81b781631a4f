#pragma once

#include "screens/network/ODNMSlot.h"

#include <QList>
#include <QSizeF>

namespace kestrov {

// The plans of the network screen's bottom cards: named rectangles that fit the card's size, each slot too small
// to read left out. Pure and cheap: the same size and count always give the same slots.
namespace ODNMCardLayout {

struct InterfacesPlan {
    QList<ODNMSlot> slotList; // fitted
    int visibleRows = 0; // rows planned, before fitting
    bool splitRates = false; // separate receive and send columns
    bool hasMore = false; // a "more" line was planned
    bool operator==(const InterfacesPlan&) const = default;
};

struct LiveWirePlan {
    QList<ODNMSlot> slotList; // fitted
    int visibleLines = 0; // lines planned, before fitting
    bool operator==(const LiveWirePlan&) const = default;
};

// The card's padding: 14 at the sides, 11 above and below.
QRectF innerRect(QSizeF size);

// The slots that meet the minimum size of their kind, in their order; a size that is no number drops the slot.
QList<ODNMSlot> fit(const QList<ODNMSlot>& planned);

// The header line: the title on the left, the trailing part (a fraction of the width, capped) on the right.
QList<ODNMSlot> headerSlots(const QRectF& rect, qreal trailingFraction, qreal trailingCap);

QList<ODNMSlot> sshAuth(QSizeF size, bool isEmpty);
InterfacesPlan interfaces(QSizeF size, int interfaceCount);
LiveWirePlan liveWire(QSizeF size, int lineCount);

} // namespace ODNMCardLayout

} // namespace kestrov
