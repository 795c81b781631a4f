#pragma once

#include "design/paint/ODValueView.h"
#include "model/SSHAuthEvent.h"

namespace kestrov {

// One sign-in from an origin on nested glass: a dot in its threat colour, its time over the user, port, attempts
// and first-seen time, and its score at the right in the same colour.
class ODSourceLoginEventRow : public ODValueView<SSHAuthEvent> {
    Q_OBJECT

public:
    explicit ODSourceLoginEventRow(SSHAuthEvent event = {}, QWidget* parent = nullptr);

    // The parts of the line under the time, in order.
    static QStringList detailParts(const SSHAuthEvent& event);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
