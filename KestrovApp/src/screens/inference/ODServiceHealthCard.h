#pragma once

#include "design/controls/ODControl.h"
#include "design/controls/ODTilePressStyle.h"
#include "screens/inference/InferencePageFigures.h"

#include <functional>

namespace kestrov {

class ODDot;

// One probed service as a glass tile that is one button: its name and status dot, its port and state, and how long
// its probe took, with an arrow in the corner. A click (or Space) runs the open action; while pressed the tile
// shrinks to 98.5 % and dims to 90 %. It shows neither the service's summary nor its error.
class ODServiceHealthCard : public ODControl {
    Q_OBJECT

public:
    static constexpr qreal radius = 16;
    static constexpr qreal paddingX = 16;
    static constexpr qreal paddingY = 14;
    static constexpr qreal dotSize = 8;

    explicit ODServiceHealthCard(QWidget* parent = nullptr);

    void setRow(const ODServiceRow& row, std::function<void()> onOpen);
    const ODServiceRow& row() const { return m_row; }
    const ODServiceTileFigures& figures() const { return m_figures; }
    ODDot* dot() const { return m_dot; }

    static int tileHeight();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void placeDot();

    ODServiceRow m_row;
    ODServiceTileFigures m_figures;
    std::function<void()> m_onOpen;
    ODDot* m_dot = nullptr;
    ODTilePressStyle m_press;
};

} // namespace kestrov
