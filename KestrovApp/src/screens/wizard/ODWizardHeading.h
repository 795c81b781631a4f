#pragma once

#include "design/paint/ODValueView.h"

#include <optional>

namespace kestrov {

struct ODWizardHeadingValue {
    QString title;
    std::optional<QString> subtitle = {};

    bool operator==(const ODWizardHeadingValue&) const = default;
};

// The heading every wizard step opens with: a bold one-line title and, when given, a one-line subtitle under it,
// cut at its end when the pane is too narrow.
class ODWizardHeading : public ODValueView<ODWizardHeadingValue> {
    Q_OBJECT

public:
    using Value = ODWizardHeadingValue;
    explicit ODWizardHeading(Value value, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The subtitle as drawn at the current width.
    QString shownSubtitle() const;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
