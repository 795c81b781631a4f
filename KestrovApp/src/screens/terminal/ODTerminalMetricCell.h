#pragma once

#include "design/paint/ODValueView.h"

#include <QColor>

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

    QSize sizeHint() const override;
    // The dot shown now: the breathing one, the plain one or none.
    QWidget* shownDot() const;

protected:
    void valueChanged() override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeDot();
    qreal valueFontSize() const;

    ODDot* m_plainDot;
    ODDanthDot* m_breathingDot;
};

} // namespace kestrov
