#pragma once

#include "design/paint/ODValueView.h"
#include "design/tokens/ODColor.h"

#include <optional>

namespace kestrov {

// The value ODScreenHeading is drawn from.
struct ODScreenHeadingValue {
    QString title;
    std::optional<QString> subtitle = {};
    std::optional<QString> trailing = {};
    QColor trailingColor = ODColor::textTertiary;
    bool operator==(const ODScreenHeadingValue&) const = default;
};

// The title block at the top of a screen: a bold title, an optional subtitle under it, and an optional trailing
// figure at the right edge on the title's baseline, followed by 18 pixels of room. When space is short the title
// is cut at its end; the trailing text always keeps its full width.
class ODScreenHeading : public ODValueView<ODScreenHeadingValue> {
    Q_OBJECT

public:
    using Value = ODScreenHeadingValue;

    explicit ODScreenHeading(QWidget* parent = nullptr);
    explicit ODScreenHeading(Value value, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
