#pragma once

#include "design/controls/ControlPaint.h"

#include "design/controls/ODControl.h"

#include <optional>

namespace kestrov {

// A capsule push button in one of the house styles: `filled` (solid tint, label in the readable colour for it),
// `outlined` (tinted label on a faint tint with a tinted inner border) or `ghost` (the quiet secondary action:
// hairline outline, no fill, tint unused). Without a tint it takes the user's accent at each paint, so a theme
// change shows at the next repaint. While held down it is drawn at 65 % opacity (ghost: 60 %); it has no
// disabled look of its own. Takes the keyboard focus by Tab and is pressed with Space.
class ODButton : public ODControl {
    Q_OBJECT

public:
    enum class Style { filled, outlined, ghost };

    explicit ODButton(const QString& text,
                      Style style,
                      std::optional<QColor> tint = std::nullopt,
                      QWidget* parent = nullptr);

    Style style() const { return m_style; }
    // The tint in force: the one given, else the accent of the current theme.
    QColor tint() const;

    static ControlLook look(Style style, const QColor& tint);
    static qreal pressedOpacity(Style style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
    std::optional<QColor> m_tint;
};

} // namespace kestrov
