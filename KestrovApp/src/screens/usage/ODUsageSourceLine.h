#pragma once

#include "design/paint/ODValueView.h"
#include "model/ConnectionSource.h"

namespace kestrov {

// One sign-in origin on one line: its flag or country code, a dot (green while a session from there is open), the
// origin's name cut in the middle, "vpn?" when a VPN is likely, and under the name the kind and the country, on a
// nested glass panel as wide as offered.
class ODUsageSourceLine : public ODValueView<ConnectionSource> {
    Q_OBJECT

public:
    using Value = ConnectionSource;

    explicit ODUsageSourceLine(QWidget* parent = nullptr);
    explicit ODUsageSourceLine(Value value, QWidget* parent = nullptr);

    // The panel's height, the same for every origin.
    static qreal lineHeight();
    static void paint(QPainter& painter, const QRectF& box, const ConnectionSource& source);
    // The second line: the kind, and "· " and the country when one is named.
    static QString kindText(const ConnectionSource& source);
    static bool showsVPNHint(const ConnectionSource& source) { return source.vpnProbability >= 0.5; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void valueChanged() override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
