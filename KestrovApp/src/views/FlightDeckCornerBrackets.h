#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace kestrov {

// The corner mark of the older cards: one bracket on the top right corner, arms of 24 points, stroked 1.2 wide
// in a 34 x 34 frame. Cards that paint themselves draw it with paint(); others place the widget.
class FlightDeckCornerBrackets : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 34;

    explicit FlightDeckCornerBrackets(const QColor& color, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    QSize sizeHint() const override { return {side, side}; }

    // Strokes the bracket on the top right corner of `frame`.
    static void paint(QPainter& painter, const QRectF& frame, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

} // namespace kestrov
