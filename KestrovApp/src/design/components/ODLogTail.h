#pragma once

#include "design/paint/ODValueView.h"

#include <QColor>
#include <QList>

namespace kestrov {

// One line of a log tail as a screen made it.
struct ODLogLine {
    QString id; // unique within one tail
    QString time; // as the caller formatted it
    QString text;
    QColor tint; // the message's colour, for example by level
    bool operator==(const ODLogLine&) const = default;
};

// The value ODLogTail is drawn from.
struct ODLogTailValue {
    QList<ODLogLine> lines;
    qreal height = 120;
    bool operator==(const ODLogTailValue&) const = default;
};

// A short run of log lines in a box of fixed height, first line at the top: a dim time stamp, then the message in
// its own colour, cut with an ellipsis at its end. Lines that do not fit are cut off; the box does not scroll.
// The time stamp is never cut: one wider than the row wraps.
class ODLogTail : public ODValueView<ODLogTailValue> {
    Q_OBJECT

public:
    using Value = ODLogTailValue;

    explicit ODLogTail(QWidget* parent = nullptr);
    explicit ODLogTail(Value value, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void valueChanged() override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
