#pragma once

#include "design/motion/AnimatedValue.h"
#include "design/paint/ODValueView.h"

#include <QColor>
#include <QString>

namespace kestrov {

struct ODNMGaugeRowValue {
    double score = 0;
    QColor color;
    QString headline;
    bool operator==(const ODNMGaugeRowValue&) const = default;
};

// A score as a ring (its share clamped to 0.004…1, the score's own text inside) beside its headline, which wraps
// as far as it needs. A new score glides the ring over 0.5 s.
class ODNMGaugeRow : public ODValueView<ODNMGaugeRowValue> {
    Q_OBJECT

public:
    using Value = ODNMGaugeRowValue;

    explicit ODNMGaugeRow(Value value = {}, QWidget* parent = nullptr);

    // The ring's share now (moving while it glides).
    double shownFraction() const;
    // Ends a glide at its target: a ring shown for the first time starts where its score is.
    void settle();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void valueChanged() override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;

private:
    AnimatedValue m_fraction;
};

} // namespace kestrov
