#pragma once

#include "design/paint/ODValueView.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// One piece of a text row: its text, face and colour.
struct ODUsageTextPiece {
    QString text;
    QFont font;
    QColor color;
    bool operator==(const ODUsageTextPiece&) const = default;
};

// A row of one-line texts of different faces: the pieces from the left, `spacing` apart, the last one cut at its
// end (or in the middle) when the row is short; and an optional piece at the right edge at its full width. Pieces
// sit on one baseline.
struct ODUsageTextRowValue {
    QList<ODUsageTextPiece> pieces;
    std::optional<ODUsageTextPiece> trailing = {};
    qreal spacing = 6;
    qreal topPadding = 0;
    qreal bottomPadding = 0;
    Qt::TextElideMode elision = Qt::ElideRight;
    bool operator==(const ODUsageTextRowValue&) const = default;
};

class ODUsageTextRow : public ODValueView<ODUsageTextRowValue> {
    Q_OBJECT

public:
    using Value = ODUsageTextRowValue;

    explicit ODUsageTextRow(QWidget* parent = nullptr);
    explicit ODUsageTextRow(Value value, QWidget* parent = nullptr);

    // The pieces' texts joined by spaces, for tests and assistive technology.
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void valueChanged() override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;

private:
    qreal lineHeight() const;
};

} // namespace kestrov
