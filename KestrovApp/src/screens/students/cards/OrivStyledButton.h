#pragma once

#include "design/controls/ODControl.h"

namespace kestrov {

// A button of the older set drawn in one of its two styles; it takes the focus by Tab and presses with Space.
class OrivStyledButton : public ODControl {
    Q_OBJECT

public:
    enum class Style { primary, secondary };

    OrivStyledButton(Style style, const QString& label, const QString& accessibleName, QWidget* parent = nullptr);

    Style style() const { return m_style; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    Style m_style;
};

} // namespace kestrov
