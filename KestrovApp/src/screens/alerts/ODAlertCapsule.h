#pragma once

#include "design/paint/ODValueView.h"

#include <QColor>
#include <QFont>

namespace kestrov {

// The value ODAlertCapsule is drawn from.
struct ODAlertCapsuleValue {
    QString text;
    QFont font;
    QColor textColor;
    QColor fill = Qt::transparent;
    QColor border = Qt::transparent; // stroked 1 pixel wide inside the outline
    qreal padX = 0;
    qreal padY = 0;
    bool operator==(const ODAlertCapsuleValue&) const = default;
};

// A label on a capsule at its natural size, never shortened: the alert screens' severity tags, count pills and
// server tags. The text is drawn as it is (plain).
class ODAlertCapsule : public ODValueView<ODAlertCapsuleValue> {
    Q_OBJECT

public:
    using Value = ODAlertCapsuleValue;

    explicit ODAlertCapsule(Value value, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static QSize naturalSize(const Value& value);
    // The capsule drawn into `box` (for views that paint their capsules themselves).
    static void paint(QPainter& painter, const QRectF& box, const Value& value);

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
