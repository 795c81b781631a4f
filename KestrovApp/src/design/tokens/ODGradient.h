#pragma once

#include <QBrush>
#include <QColor>
#include <QPointF>
#include <QRectF>

#include <array>
#include <cstddef>
#include <initializer_list>

namespace kestrov {

// A gradient token: its colours, evenly spaced, and its geometry relative to the shape it fills. It becomes a
// brush only once the shape is known.
struct ODGradient {
    enum class Kind { linear, radial };

    static constexpr std::size_t maxColors = 3;

    Kind kind = Kind::linear;
    std::array<QColor, maxColors> colors{};
    std::size_t colorCount = 0;
    // Linear: from `start` to `end`, unit points of the shape (0,0 top-leading, 1,1 bottom-trailing).
    // Radial: centred on `start`, from radius 0 to `endRadius` points.
    QPointF start;
    QPointF end;
    qreal endRadius = 0;

    static constexpr ODGradient linear(std::initializer_list<QColor> colors, QPointF start, QPointF end)
    {
        ODGradient gradient{Kind::linear, {}, 0, start, end, 0};
        gradient.fill(colors);
        return gradient;
    }
    static constexpr ODGradient leadingToTrailing(std::initializer_list<QColor> colors)
    {
        return linear(colors, QPointF(0, 0.5), QPointF(1, 0.5));
    }
    static constexpr ODGradient radial(std::initializer_list<QColor> colors, QPointF centre, qreal endRadius)
    {
        ODGradient gradient{Kind::radial, {}, 0, centre, centre, endRadius};
        gradient.fill(colors);
        return gradient;
    }

    // The brush that paints this gradient over `shape` (in the painter's coordinates).
    QBrush brush(const QRectF& shape) const;

    bool operator==(const ODGradient&) const = default;

private:
    constexpr void fill(std::initializer_list<QColor> list)
    {
        for (const QColor& color : list) {
            if (colorCount < maxColors)
                colors[colorCount++] = color;
        }
    }
};

} // namespace kestrov
