#pragma once

#include "design/controls/ODControl.h"

#include <QColor>

#include <optional>

namespace kestrov {

// A push button of the popover: a system symbol and a label in MenuText::rowTitle, centred on a rounded shape of
// the large control size. `prominent` fills the shape with the tint and writes white on it; `bordered` lays a faint
// tint (grey without one) under a label in the tint (the primary text colour without one). Held down it is drawn
// at 65 % opacity; it has no disabled look of its own.
class MenuButton : public ODControl {
    Q_OBJECT

public:
    enum class Style { prominent, bordered };

    static constexpr int controlHeight = 30;

    MenuButton(const QString& text,
               const QString& symbol,
               Style style,
               std::optional<QColor> tint = std::nullopt,
               QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    // Never narrower than this.
    void setMinimumContentWidth(int width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    Style m_style;
    std::optional<QColor> m_tint;
    int m_minimumWidth = 0;
};

} // namespace kestrov
