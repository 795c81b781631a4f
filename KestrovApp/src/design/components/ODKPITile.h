#pragma once

#include "design/motion/AnimatedValue.h"
#include "design/paint/ODValueView.h"
#include "design/paint/TextLine.h"

#include <QColor>

#include <optional>

namespace kestrov {

// One headline figure of a screen. Its identity is its label.
struct ODKPITile {
    QString label; // shown upper-cased
    QString value; // already formatted
    std::optional<QString> unit = {};
    QColor color; // of the value, its glow and the bar
    double fraction = 0; // share in percent, 0 to 100; 0 or less (or no number) means no bar
    bool operator==(const ODKPITile&) const = default;

    const QString& id() const { return label; }
    bool hasBar() const { return fraction > 0; }
};

// One tile on glass: the spaced caption, the large glowing value with its unit, and a thin bar of the share when
// there is one. A value too long for the tile first shrinks to 0.6 of its size, then is cut at its end.
class ODKPITileView : public ODValueView<ODKPITile> {
    Q_OBJECT

public:
    using Value = ODKPITile;

    explicit ODKPITileView(QWidget* parent = nullptr);
    explicit ODKPITileView(Value value, QWidget* parent = nullptr);

    // The value line as a tile `width` wide draws it.
    static TextLine::Fitted fittedValue(const ODKPITile& tile, qreal width);
    // The tile's height: 12 pixels more with a bar than without.
    static int heightOf(const ODKPITile& tile);
    static int heightOf(bool withBar);
    // Draws a tile into `box`; `withBar` draws the bar's track even at no share (a tile whose bar glides).
    static void paint(QPainter& painter, const QRectF& box, const ODKPITile& tile, bool withBar);
    // paint() in two layers: all of the tile but the bar's fill (the track's glow included), which does not change
    // while the bar glides, and the bar itself at the tile's share.
    static void paintStill(QPainter& painter, const QRectF& box, const ODKPITile& tile, bool withBar);
    static void paintBar(QPainter& painter, const QRectF& box, const ODKPITile& tile);

    // How the bar moves to a new share (at once by default), from the share shown at that moment.
    void setMotion(const Motion& motion) { m_motion = motion; }
    // The share the bar shows at `now`, in percent.
    double shownFraction(qint64 now) const { return m_fill.value(now); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void valueChanged() override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;

private:
    Motion m_motion;
    AnimatedValue m_fill;
};

} // namespace kestrov
