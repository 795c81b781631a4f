#pragma once

#include "design/paint/ODValueView.h"

#include <QColor>

namespace kestrov {

// The value ODNavBadge is drawn from.
struct ODNavBadgeValue {
    QString text;
    QColor tint;
    bool operator==(const ODNavBadgeValue&) const = default;
};

// A small count on a faint capsule of its tint, as the sidebar shows beside a section.
class ODNavBadge : public ODValueView<ODNavBadgeValue> {
    Q_OBJECT

public:
    using Value = ODNavBadgeValue;

    explicit ODNavBadge(QWidget* parent = nullptr);
    explicit ODNavBadge(Value value, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // The badge's size and drawing, for a control that draws it inside its own picture.
    static QSize size(const QString& text);
    static void paint(QPainter& painter, const QRectF& box, const Value& value);

protected:
    void valueChanged() override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
