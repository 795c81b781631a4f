#pragma once

#include "design/controls/ODControl.h"
#include "design/controls/ODTilePressStyle.h"
#include "design/motion/AnimatedValue.h"
#include "model/GPUStat.h"

namespace kestrov {

// One GPU as a card that is one button: its utilisation as a ring gauge, p-state and fan, memory as text and as a
// gradient bar, and temperature, power, SM clock and ECC errors. The gauge and the bar glide to new readings over
// 0.22 s; while pressed the card shrinks to 98.5 % and dims to 90 %. Clicking anywhere on the rounded card opens it.
class ODGPUCard : public ODControl {
    Q_OBJECT

public:
    static constexpr int glideMs = 220;
    static constexpr int pressMs = ODTilePressStyle::pressMs;
    static constexpr int appearMs = 250;

    explicit ODGPUCard(QWidget* parent = nullptr);

    const GPUStat& gpu() const { return m_gpu; }
    // Shows `gpu`; the first reading stands at once, later ones glide from what is shown.
    void setGPU(const GPUStat& gpu);
    // The utilisation (percent), memory share and press (0 to 1) as drawn at `now`.
    double shownUtilization(qint64 now) const { return m_utilization.value(now); }
    double shownMemory(qint64 now) const { return m_memory.value(now); }
    double shownPress(qint64 now) const { return m_press.shown(now); }

    // Fades the card in while it moves down into place, for a GPU that joins a server's grid.
    void appear();
    double shownAppearance(qint64 now) const { return m_appearance.value(now); }

    // The card's fixed height, from its fonts.
    static int cardHeight();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void glide(AnimatedValue& value, double target);
    // Redraws on every frame until the readings and the press have stopped moving.
    void followMotion();
    void paintBody(QPainter& painter, const QRectF& box, qint64 now) const;

    GPUStat m_gpu;
    AnimatedValue m_utilization;
    AnimatedValue m_memory;
    ODTilePressStyle m_press;
    AnimatedValue m_appearance{1};
    bool m_shown = false;
};

} // namespace kestrov
