#pragma once

#include "design/controls/ODControl.h"
#include "design/motion/AnimatedValue.h"
#include "shell/sidebar/ODSidebarViewModel.h"

#include <QImage>
#include <QPainterPath>

namespace kestrov {

// One section's row in the sidebar: its icon on a tile of the section's colour, its title on one line (shortened
// at the tail when long) and its live count. The chosen row is lit in teal. A press shrinks the row a little and
// dims it; a click only reports itself, the owner decides what is selected and gives the row its new value.
class ODNavRow : public ODControl {
    Q_OBJECT

public:
    static constexpr int rowHeight = 40;
    static constexpr double pressSeconds = 0.1;

    explicit ODNavRow(ODSidebarRow value, QWidget* parent = nullptr);

    const ODSidebarRow& value() const { return m_value; }
    void setValue(ODSidebarRow value);

    // The title as it fits the row at its width.
    QString shownTitle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The scale and opacity of the row `progress` of the way into a press (0 released, 1 pressed).
    static qreal pressedScale(qreal progress);
    static qreal pressedOpacity(qreal progress);
    // The symbol's own outline in `box`, so that its glow follows the strokes rather than its square.
    static QPainterPath symbolOutline(const QString& icon, const QRectF& box, QFont::Weight weight);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void applyValue();
    void pressTo(double target);
    QRectF titleBox(const QRectF& box) const;
    void paintRow(QPainter& painter, const QRectF& box) const;

    ODSidebarRow m_value;
    AnimatedValue m_press;
    QImage m_picture;
};

} // namespace kestrov
