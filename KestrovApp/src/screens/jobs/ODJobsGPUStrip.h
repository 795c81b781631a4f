#pragma once

#include "design/paint/ODValueView.h"
#include "screens/jobs/JobsFigures.h"

namespace kestrov {

// The GPU strip above the job table: a slot per GPU of the partition, those the running jobs hold filled teal with
// a glow, and the count beside them, on a glass panel.
class ODJobsGPUStrip : public ODValueView<ODJobsStrip> {
    Q_OBJECT

public:
    explicit ODJobsGPUStrip(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
