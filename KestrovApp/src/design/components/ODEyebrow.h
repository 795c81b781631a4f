#pragma once

#include "design/paint/ODValueView.h"
#include "design/tokens/ODColor.h"

#include <optional>

namespace kestrov {

// The value ODEyebrow is drawn from.
struct ODEyebrowValue {
    QString text;
    std::optional<QString> trailing = {};
    QColor trailingColor = ODColor::textTertiary;
    bool operator==(const ODEyebrowValue&) const = default;
};

// The spaced upper-case caption above a card's content, with an optional trailing figure (as given, not
// upper-cased) at the right edge on its baseline, followed by 10 pixels of room.
class ODEyebrow : public ODValueView<ODEyebrowValue> {
    Q_OBJECT

public:
    using Value = ODEyebrowValue;

    explicit ODEyebrow(QWidget* parent = nullptr);
    explicit ODEyebrow(Value value, QWidget* parent = nullptr);

    // The caption's face: the title face at 9, semibold, tracked 2.34.
    static QFont captionFont();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
