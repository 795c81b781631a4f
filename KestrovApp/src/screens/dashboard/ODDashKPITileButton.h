#pragma once

#include "design/components/ODKPITile.h"
#include "design/controls/ODControl.h"
#include "design/controls/ODTilePressStyle.h"
#include "design/motion/AnimatedValue.h"

#include <QImage>

namespace kestrov {

// One dashboard tile as a button: the tile on glass whose bar glides to a new share over 0.6 s, which shrinks to
// 98.5 % and dims to 90 % while pressed. The whole rounded tile takes the click.
class ODDashKPITileButton : public ODControl {
    Q_OBJECT

public:
    static constexpr int glideMs = 600;
    static constexpr int pressMs = ODTilePressStyle::pressMs;

    explicit ODDashKPITileButton(QWidget* parent = nullptr);

    const ODKPITile& tile() const { return m_tile; }
    // Shows `tile`; a new share moves the bar from where it is shown now.
    void setTile(const ODKPITile& tile);
    // The bar's share (percent) and the press (0 to 1) as drawn at `now`.
    double shownFraction(qint64 now) const { return m_fill.value(now); }
    double shownPress(qint64 now) const { return m_press.shown(now); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    // Redraws on every motion tick until the bar and the press stand still.
    void redrawWhileMoving();
    // The strip a glide repaints: the bar and its glow.
    QRect glideStrip();
    // How far the bar's fill reaches at `now`, in device pixels of that strip.
    int fillReach(qint64 now);

    // The tile without its bar, drawn once for its size, pixel ratio, accent theme and figures: a frame of a glide
    // copies it and draws only the bar over it, where drawing the glass, the glowing value and the fitted texts
    // afresh would cost many times more.
    const QImage& stillPicture(qreal devicePixelRatio);

    ODKPITile m_tile;
    QImage m_still;
    ODKPITile m_stillTile; // what the kept picture shows: the tile without its share
    QString m_stillTheme;
    AnimatedValue m_fill;
    ODTilePressStyle m_press;
    bool m_shown = false;
    int m_reachShown = -1; // as of the last glide frame repainted
    QRect m_strip;
    QSize m_stripSize;
};

} // namespace kestrov
