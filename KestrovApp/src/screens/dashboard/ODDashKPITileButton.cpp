#include "screens/dashboard/ODDashKPITileButton.h"

#include "design/components/ODBar.h"
#include "design/components/ODKPITileGeometry.h"
#include "design/controls/ControlPaint.h"
#include "design/motion/MotionClock.h"
#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODTheme.h"

#include <QPainter>

#include <cmath>

namespace kestrov {

ODDashKPITileButton::ODDashKPITileButton(QWidget* parent)
    : ODControl(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(ODKPITileView::heightOf(true));
    setCursor(Qt::PointingHandCursor);
}

void ODDashKPITileButton::setTile(const ODKPITile& tile)
{
    if (tile == m_tile && m_shown)
        return;
    // The first figures stand at once; later ones glide.
    if (!m_shown)
        m_fill.jumpTo(tile.fraction);
    else if (tile.fraction != m_fill.target()) {
        m_fill.setTarget(tile.fraction, Motion::easeInOut(glideMs / 1000.0), MotionClock::now());
        redrawWhileMoving();
    }
    m_shown = true;
    m_tile = tile;
    setToolTip(QStringLiteral("Open ") + tile.label + QStringLiteral(" trend"));
    setAccessibleName(tile.label + u' ' + tile.value + (tile.unit ? u' ' + *tile.unit : QString()));
    update();
}

void ODDashKPITileButton::redrawWhileMoving()
{
    MotionClock::transitions().subscribe(this, [this] {
        const qint64 now = MotionClock::now();
        const bool moving = m_fill.isMoving(now) || m_press.isMoving(now);
        if (isDown() || m_press.isMoving(now) || m_press.shown(now) != 0) {
            update();
        } else if (const int reach = fillReach(now); reach != m_reachShown || !moving) {
            // A gliding bar changes only its own strip; the glass, the texts and the backdrop behind them stand
            // still. A frame that would not move its end by a device pixel is skipped.
            m_reachShown = reach;
            update(glideStrip());
        }
        if (!moving)
            MotionClock::transitions().unsubscribe(this);
    });
    m_reachShown = -1;
    update();
}

QRect ODDashKPITileButton::glideStrip()
{
    // Measured once for a size: the bar's place comes from the tile's fonts, too slow to ask on every frame.
    if (m_stripSize != size()) {
        m_strip = ODKPITileGeometry::barArea(QRectF(rect())).toAlignedRect();
        m_stripSize = size();
    }
    return m_strip;
}

int ODDashKPITileButton::fillReach(qint64 now)
{
    const qreal width = glideStrip().width();
    return int(std::lround(width * ODBar::shownFraction(m_fill.value(now) / 100) * devicePixelRatioF()));
}

bool ODDashKPITileButton::event(QEvent* event)
{
    const bool handled = ODControl::event(event);
    // Follows the down state rather than the pressed and released signals: a press dragged off the tile and let go
    // there ends without a release.
    if (m_press.follow(isDown(), MotionClock::now()))
        redrawWhileMoving();
    return handled;
}

QSize ODDashKPITileButton::sizeHint() const
{
    return {150, ODKPITileView::heightOf(true)};
}

QSize ODDashKPITileButton::minimumSizeHint() const
{
    return {32, ODKPITileView::heightOf(true)};
}

bool ODDashKPITileButton::hitButton(const QPoint& pos) const
{
    return ContinuousShape::roundedRect(QRectF(rect()), 16).contains(pos);
}

const QImage& ODDashKPITileButton::stillPicture(qreal devicePixelRatio)
{
    ODKPITile still = m_tile;
    still.fraction = 0;
    const QSize pixels = (QSizeF(size()) * devicePixelRatio).toSize();
    const QString theme = AccentTheme::current().id;
    if (pixels.isEmpty()
        || (m_still.size() == pixels && m_still.devicePixelRatio() == devicePixelRatio && still == m_stillTile
            && theme == m_stillTheme))
        return m_still;
    m_still = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_still.setDevicePixelRatio(devicePixelRatio);
    m_still.fill(Qt::transparent);
    QPainter painter(&m_still);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    ODKPITileView::paintStill(painter, QRectF(rect()), still, true);
    m_stillTile = still;
    m_stillTheme = theme;
    return m_still;
}

void ODDashKPITileButton::paintEvent(QPaintEvent*)
{
    const qint64 now = MotionClock::now();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ODKPITile shown = m_tile;
    shown.fraction = m_fill.value(now);
    if (m_press.shown(now) == 0) {
        painter.drawImage(QPointF(0, 0), stillPicture(devicePixelRatioF()));
        ODKPITileView::paintBar(painter, QRectF(rect()), shown);
    } else {
        // A pressed tile shrinks: drawn afresh at its scale rather than a kept picture scaled down.
        m_press.apply(painter, QRectF(rect()), now);
        ODKPITileView::paint(painter, QRectF(rect()), shown, true);
    }
    if (showsFocusRing())
        ControlPaint::paintFocusRing(painter, ContinuousShape::roundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16));
}

} // namespace kestrov
