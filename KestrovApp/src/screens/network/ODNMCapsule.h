#pragma once

#include "design/paint/ODValueView.h"

#include <QColor>
#include <QString>

namespace kestrov {

struct ODNMCapsuleValue {
    enum class Kind {
        insight, // mono 10 inset 10 × 4, the tint at 0.1 under an outline at 0.26
        username // mono 10.5 inset 9 × 3, the tint at 0.12 under an outline at 0.28
    };
    QString text;
    QColor textColor;
    QColor tint;
    Kind kind = Kind::insight;
    bool operator==(const ODNMCapsuleValue&) const = default;
};

// A one-line text on a faintly tinted capsule at its natural size: the summary's insight chips and the user name
// an SSH source tried.
class ODNMCapsule : public ODValueView<ODNMCapsuleValue> {
    Q_OBJECT

public:
    using Value = ODNMCapsuleValue;

    explicit ODNMCapsule(Value value, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
