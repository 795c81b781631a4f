#pragma once

#include "design/paint/ODPaintedWidget.h"

namespace kestrov {

// The column names over the process table, in the rows' columns, with a hairline along the bottom.
class ODProcessColumnHeader : public ODPaintedWidget {
    Q_OBJECT

public:
    static const QStringList& titles();

    explicit ODProcessColumnHeader(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
