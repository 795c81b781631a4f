#pragma once

#include "design/paint/ODValueView.h"

#include <QColor>
#include <QPointer>

namespace kestrov {

class ODDanthDot;
class ODDot;

// The dot a metric's value starts with.
enum class ODTerminalCellDot { none, plain, breathing };

struct ODTerminalMetricValue {
    QString label; // upper case
    QString text;
    QColor color;
    ODTerminalCellDot dot = ODTerminalCellDot::none;

    bool operator==(const ODTerminalMetricValue&) const = default;
};

// One labelled figure of the terminal's top strip, at a fixed width: the caption over the value, the value at its
// natural size (after a status dot where it has one).
class ODTerminalMetricCell : public ODValueView<ODTerminalMetricValue> {
    Q_OBJECT

public:
    using Value = ODTerminalMetricValue;

    ODTerminalMetricCell(Value value, int width, QWidget* parent = nullptr);
    ~ODTerminalMetricCell() override;

    QSize sizeHint() const override;
    // The dot shown now: the breathing one, the plain one or none.
    QWidget* shownDot() const;

protected:
    void valueChanged() override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void placeDot();
    void showDots();
    // Puts the dots beside the cell in its parent (inside it while it has none).
    void seatDots();
    qreal valueFontSize() const;

    // The dots sit beside the cell in its parent, not inside it: the dot stands at the cell's left edge and its
    // glow reaches past the cell on every side, which the cell would cut to a square.
    QPointer<ODDot> m_plainDot;
    QPointer<ODDanthDot> m_breathingDot;
};

} // namespace kestrov
