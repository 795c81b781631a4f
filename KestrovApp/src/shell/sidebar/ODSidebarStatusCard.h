#pragma once

#include "design/paint/ODValueView.h"

#include <QColor>
#include <QString>

namespace kestrov {

class ODDanthDot;

// The value ODSidebarStatusCard is drawn from.
struct ODSidebarStatusValue {
    QColor dot;
    QString serverName;
    QString modeText;
    QString clock;
    bool operator==(const ODSidebarStatusValue&) const = default;
};

// The monitored server's line under the product mark: a breathing state dot, the server's name (shortened in its
// middle when long, so names that differ at the end stay apart), its mode ("live", "demo", "offline"...), and the
// snapshot's time at the trailing end when there is one.
class ODSidebarStatusCard : public ODValueView<ODSidebarStatusValue> {
    Q_OBJECT

public:
    using Value = ODSidebarStatusValue;

    explicit ODSidebarStatusCard(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // The server's name as it fits the card at its width.
    QString shownServerName() const;

protected:
    void valueChanged() override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Placement;
    Placement place(const QRectF& box) const;

    ODDanthDot* m_dot;
};

} // namespace kestrov
