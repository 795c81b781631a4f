#pragma once

#include "design/paint/ODPaintedWidget.h"

#include <QStringList>

namespace kestrov {

// The column names of the job table over a faint rule; the action column has none.
class ODJobsColumnHeader : public ODPaintedWidget {
    Q_OBJECT

public:
    explicit ODJobsColumnHeader(QWidget* parent = nullptr);

    static const QStringList& titles();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
