#pragma once

#include "design/paint/ODValueView.h"
#include "screens/inference/InferencePageFigures.h"

namespace kestrov {

// The served-models card's list: one row per model profile (a glowing swatch of its family colour, its label, its
// GPU count and its precision chip), then the footnote under a divider when there is one.
class ODServedModelRows : public ODValueView<ODServedModelsFigures> {
    Q_OBJECT

public:
    using Value = ODServedModelsFigures;

    explicit ODServedModelRows(QWidget* parent = nullptr);

    static qreal rowHeight();
    qreal contentHeight() const;
    QSize sizeHint() const override;

protected:
    void valueChanged() override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
