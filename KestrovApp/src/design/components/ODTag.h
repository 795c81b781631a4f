#pragma once

#include "design/paint/ODValueView.h"

#include <QColor>
#include <QFont>

namespace kestrov {

// The value ODTag is drawn from.
struct ODTagValue {
    QString text;
    QColor tint;
    bool filled = false;
    bool operator==(const ODTagValue&) const = default;
};

// A short label on a capsule: canvas-coloured text on the solid tint when filled, else tint text on a faint tint
// with a tint outline. Always at its natural size: a long text makes a long tag, never a shortened one.
class ODTag : public ODValueView<ODTagValue> {
    Q_OBJECT

public:
    using Value = ODTagValue;

    explicit ODTag(QWidget* parent = nullptr);
    explicit ODTag(Value value, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // The natural size of a tag of `value`, and the tag drawn into `box` (for components that paint tags
    // themselves).
    static QSize naturalSize(const Value& value);
    static void paint(QPainter& painter, const QRectF& box, const Value& value);

    // The natural size of a capsule label: `text` in `font` with `padX` and `padY` around it.
    static QSize capsuleSize(const QString& text, const QFont& font, qreal padX, qreal padY);

protected:
    void valueChanged() override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
