#pragma once

#include "design/paint/ODValueView.h"
#include "model/ProcessStat.h"

namespace kestrov {

// One of the viewer's processes on nested glass: its title cut in the middle (the full command as its tooltip),
// and under it the CPU and memory shares and the elapsed time.
class ODMyProcessRow : public ODValueView<ProcessStat> {
    Q_OBJECT

public:
    explicit ODMyProcessRow(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void valueChanged() override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
