#pragma once

#include "design/paint/ODValueView.h"
#include "model/ConnectionSource.h"

namespace kestrov {

class ODTag;

// One sign-in origin of the login history: a dot (green while a session from there is open), the origin's name cut
// in the middle over its kind, country and "vpn?", then the flag or country code and a "current" tag, on a nested
// glass panel.
class ODUsageConnectionSourceRow : public ODValueView<ConnectionSource> {
    Q_OBJECT

public:
    using Value = ConnectionSource;

    explicit ODUsageConnectionSourceRow(Value value, QWidget* parent = nullptr);

    const ODTag* currentTag() const { return m_tag; }

    // "VPN likely · Germany · vpn?": the kind, the country when named, the VPN hint from 0.5.
    static QString detailText(const ConnectionSource& source);
    // The flag, else the code as given; none without either.
    static std::optional<QString> countryFigure(const ConnectionSource& source);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void valueChanged() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;

private:
    void placeTag();

    ODTag* m_tag;
};

} // namespace kestrov
