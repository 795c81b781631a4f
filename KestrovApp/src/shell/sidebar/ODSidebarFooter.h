#pragma once

#include "design/paint/ODValueView.h"

#include <QString>

namespace kestrov {

// The value ODSidebarFooter is drawn from.
struct ODSidebarFooterValue {
    QString agentLine;
    QString userLine;
    bool operator==(const ODSidebarFooterValue&) const = default;
};

// The two dim lines at the foot of the sidebar: the agent's version and interval, then the monitored user and the
// viewer's role. Each stays on one line; a long agent line is shortened at its tail, a
// long user line in its middle so the role stays in view.
class ODSidebarFooter : public ODValueView<ODSidebarFooterValue> {
    Q_OBJECT

public:
    using Value = ODSidebarFooterValue;

    explicit ODSidebarFooter(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
