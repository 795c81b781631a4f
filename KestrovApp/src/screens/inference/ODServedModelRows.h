#pragma once

#include "design/motion/KeyedTransition.h"
#include "design/paint/ODValueView.h"
#include "screens/inference/InferencePageFigures.h"

namespace kestrov {

// The served-models card's list: one row per model profile (a glowing swatch of its family colour, its label, its
// GPU count and its precision chip), then the footnote under a divider when there is one. When the number of rows
// changes, a row that comes fades in as it comes down from above its place, one that goes fades out as it rises, and
// the others glide to their places.
class ODServedModelRows : public ODValueView<ODServedModelsFigures> {
    Q_OBJECT

public:
    using Value = ODServedModelsFigures;

    explicit ODServedModelRows(QWidget* parent = nullptr);

    static constexpr double changeSeconds = 0.25;

    static qreal rowHeight();
    // The rows drawn at `now`, leaving ones included, keyed by profile number.
    QList<KeyedTransition::Item> drawnRows(qint64 now) const { return m_rows.items(now); }
    qreal contentHeight() const;
    QSize sizeHint() const override;

protected:
    void valueChanged() override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;

private:
    void paintRow(QPainter& painter, const QRectF& line, const ODServedModelRow& row) const;

    KeyedTransition m_rows;
    QHash<QString, ODServedModelRow> m_drawn;
    qsizetype m_count = -1;
};

} // namespace kestrov
