#pragma once

#include "design/motion/AnimatedValue.h"
#include "design/paint/ODPaintedWidget.h"
#include "screens/network/ODNMTopBarFigures.h"

namespace kestrov {

class ODDanthDot;

// The strip across the top of the network screen: the brand, the shown server with its state dot, address and
// agent, the receive and transmit rates with bars that glide to a new fill over 0.9 s, the counts pill (the first
// to give up width) and the snapshot's UTC time.
class ODNMTopBar : public ODPaintedWidget {
    Q_OBJECT

public:
    static constexpr int height = 58;

    explicit ODNMTopBar(QWidget* parent = nullptr);

    const ODNMTopBarFigures& figures() const { return m_figures; }
    void setFigures(const ODNMTopBarFigures& figures);

    ODDanthDot* dot() const { return m_dot; }
    // Whether the counts pill has room at the current width, and the scale its text is set at.
    bool showsPill() const { return m_pillScale > 0; }
    qreal pillScale() const { return m_pillScale; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();

    ODNMTopBarFigures m_figures;
    AnimatedValue m_rxFill{0.006};
    AnimatedValue m_txFill{0.006};
    ODDanthDot* m_dot = nullptr;
    qreal m_serverX = 0;
    qreal m_serverLimit = 0;
    qreal m_pillScale = 1;
};

} // namespace kestrov
