#pragma once

#include "design/paint/ODValueView.h"

#include <QColor>
#include <QString>

namespace kestrov {

struct ODNMEvidenceRowValue {
    QColor tint;
    QString lead;
    QString detail;
    QString trail;
    bool operator==(const ODNMEvidenceRowValue&) const = default;
};

// One piece of a host's evidence: a glowing dot, the lead in a fixed column (shrinking to 78 % before it is cut),
// the detail cut in its middle, and the trail at its natural size, never cut.
class ODNMEvidenceRow : public ODValueView<ODNMEvidenceRowValue> {
    Q_OBJECT

public:
    using Value = ODNMEvidenceRowValue;

    explicit ODNMEvidenceRow(Value value = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
