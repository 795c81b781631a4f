#pragma once

#include "design/paint/ODValueView.h"

#include <QList>

#include <optional>

namespace kestrov {

// One key-value fact of a config grid.
struct ODConfigRow {
    QString key;
    QString value;
    bool operator==(const ODConfigRow&) const = default;
};

// The value ODConfigGrid is drawn from.
struct ODConfigGridValue {
    QList<ODConfigRow> rows;
    int columns = 2;
    bool operator==(const ODConfigGridValue&) const = default;
};

// A compact grid of key-value cells in equal columns, filled row by row, the 1-pixel gaps between cells showing
// as seams; rounded off at radius 12 and outlined. Keys are upper-cased captions; values keep both ends in view
// when they are too long (a path shows its beginning and its end). Rows are placed by position, so two rows with
// one key both show.
class ODConfigGrid : public ODValueView<ODConfigGridValue> {
    Q_OBJECT

public:
    using Value = ODConfigGridValue;

    explicit ODConfigGrid(QWidget* parent = nullptr);
    explicit ODConfigGrid(Value value, QWidget* parent = nullptr);

    // The columns used: at least one.
    int columnCount() const;
    int rowCount() const;
    // Where cell `index` lies in a grid `width` wide.
    QRectF cellRect(qsizetype index, qreal width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
    void valueChanged() override;
    bool sizeMayChange(const Value& next) const override;

private:
    // The width a row's caption or value needs, whichever is wider.
    static qreal rowWidth(const ODConfigRow& row);
    // The widest of the rows (at least a minimal column), measured once per value.
    qreal widestText() const;
    // Everything but the values: the panel, the seams, the cells and their captions.
    void paintFrame(QPainter& painter, const QRectF& box) const;

    mutable std::optional<qreal> m_widest;
};

} // namespace kestrov
