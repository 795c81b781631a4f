#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace kestrov {

// The empty-state card of the popover's panels: a tinted symbol tile beside a title and a message of at most
// three lines, on the dark card, filling the box it is given. It has no action.
struct MenuAdaptiveEmptyState {
    QString title{};
    QString message{};
    QString symbol{};
    QColor tint{};

    bool operator==(const MenuAdaptiveEmptyState&) const = default;

    void paint(QPainter& painter, const QRectF& box) const;
};

} // namespace kestrov
