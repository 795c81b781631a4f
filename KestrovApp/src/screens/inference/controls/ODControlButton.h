#pragma once

#include "design/controls/ODControl.h"

namespace kestrov {

// An action button of the inference-server card: its label in the mono face on a rounded rectangle (corners of
// 10), a faint fill and outline of its tint when prominent, a hairline and the tertiary label colour otherwise.
// While held down it is drawn at 65 %; it has no disabled look of its own, the card dims it.
class ODControlButton : public ODControl {
    Q_OBJECT

public:
    static constexpr qreal radius = 10;
    static constexpr qreal pressedOpacity = 0.65;

    ODControlButton(const QString& text, const QColor& tint, bool prominent, QWidget* parent = nullptr);

    void setTint(const QColor& tint);
    QColor tint() const { return m_tint; }
    bool isProminent() const { return m_prominent; }
    // The opacity the button is drawn at now.
    qreal paintedOpacity() const { return isDown() ? pressedOpacity : 1; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QColor m_tint;
    bool m_prominent;
};

} // namespace kestrov
