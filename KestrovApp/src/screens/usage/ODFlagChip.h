#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace kestrov {

// Where a connection comes from, as a flag or a country code: the ready-made emoji flag at `size` when there is
// one, else the code in upper case in a faint teal capsule, else nothing at all (no size). A code is never turned
// into a flag here; the flags come with the data.
struct ODFlagChip {
    std::optional<QString> flag;
    std::optional<QString> code;
    qreal size = 21;

    bool showsFlag() const;
    bool showsCode() const;
    bool isEmpty() const { return !showsFlag() && !showsCode(); }
    // The text drawn: the flag, or the code in upper case; empty when the chip shows nothing.
    QString shownText() const;
    // The label assistive technology reads: the code as given, else "country"; empty for an empty chip.
    QString accessibleLabel() const;

    QSizeF naturalSize() const;
    // Draws the chip with its top-left corner at `origin`, centred on the line `height` tall.
    void paint(QPainter& painter, const QPointF& origin, qreal height) const;
};

} // namespace kestrov
