#pragma once

#include "design/paint/ODValueView.h"

#include <QColor>
#include <QString>
#include <QStringList>

namespace kestrov {

struct ODNMEvidenceRowValue {
    QColor tint;
    QString lead;
    QString detail;
    QString trail;
    bool operator==(const ODNMEvidenceRowValue&) const = default;
};

// One piece of a host's evidence: a glowing dot, the lead in a fixed column (shrinking to 78 % before it is cut),
// the detail, and the trail at its natural size, never cut. A detail too wide for the room between lead and trail
// goes below them, wrapped over the row's width: an address or a sign-in's user is never cut.
class ODNMEvidenceRow : public ODValueView<ODNMEvidenceRowValue> {
    Q_OBJECT

public:
    using Value = ODNMEvidenceRowValue;

    explicit ODNMEvidenceRow(Value value = {}, QWidget* parent = nullptr);

    // The detail's lines at `width`: one beside the lead when it fits there, else those below the row's first line.
    struct DetailLines {
        QStringList lines;
        bool below = false;
        bool operator==(const DetailLines&) const = default;
    };
    DetailLines detailLines(qreal width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
