#pragma once

#include <QRectF>
#include <QString>

namespace kestrov {

// One named rectangle of a bottom card's plan, in the card's own coordinates.
struct ODNMSlot {
    QString id; // "header.title", "plot.bars", "row3.rx", "line0.text", …
    QRectF rect;
    bool operator==(const ODNMSlot&) const = default;

    // The row or line a slot belongs to: the number after the first piece's leading word ("row", "line"), 0
    // when it does not read as one.
    int index() const;
    // The last piece of the id ("rx" of "row3.rx").
    QString part() const;
};

} // namespace kestrov
