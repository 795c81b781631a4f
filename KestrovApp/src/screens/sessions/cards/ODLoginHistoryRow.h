#pragma once

#include "design/paint/ODValueView.h"
#include "model/SSHAuthEvent.h"

namespace kestrov {

// One verified sign-in on nested glass: a dot in its threat colour, its time, the remote address cut in the
// middle in a 120-pixel column and the country in a 92-pixel column.
class ODLoginHistoryRow : public ODValueView<SSHAuthEvent> {
    Q_OBJECT

public:
    explicit ODLoginHistoryRow(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
