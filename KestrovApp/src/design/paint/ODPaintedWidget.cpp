#include "design/paint/ODPaintedWidget.h"

#include "design/motion/MotionClock.h"
#include "design/paint/DamagedRects.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODTheme.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace kestrov {

// The companion that draws a component's overhang.
class ODOverhang : public QWidget {
public:
    explicit ODOverhang(ODPaintedWidget* owner)
        : QWidget(owner->parentWidget())
        , m_owner(owner)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(owner->objectName() + QStringLiteral("-overhang"));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        m_owner->paintPicture(painter, event->region());
    }

private:
    ODPaintedWidget* m_owner;
};

ODPaintedWidget::ODPaintedWidget(QWidget* parent)
    : QWidget(parent)
{
}

ODPaintedWidget::~ODPaintedWidget()
{
    delete m_companion;
}

QRect ODPaintedWidget::paintedGeometry() const
{
    return geometry().marginsAdded(m_overhang);
}

void ODPaintedWidget::refresh()
{
    m_stale = true;
    repaintPicture();
}

void ODPaintedWidget::repaintPicture()
{
    if (m_companion)
        m_companion->update();
    else
        update();
}

void ODPaintedWidget::setOverhang(const QMargins& margins)
{
    if (margins == m_overhang)
        return;
    m_overhang = margins;
    syncOverhang();
    refresh();
}

void ODPaintedWidget::follow(std::function<bool(qint64)> moving, std::function<QRegion(qint64)> damage)
{
    MotionClock& clock = MotionClock::transitions();
    clock.subscribe(this, [this, moving = std::move(moving), damage = std::move(damage)] {
        const qint64 now = MotionClock::now();
        if (!moving(now)) {
            refresh();
            MotionClock::transitions().unsubscribe(this);
            return;
        }
        if (!damage) {
            refresh();
            return;
        }
        const QRegion changed = damage(now);
        if (changed.isEmpty())
            return;
        m_staleParts += m_companion ? changed.translated(m_overhang.left(), m_overhang.top()) : changed;
        if (m_companion)
            m_companion->update(changed.translated(m_overhang.left(), m_overhang.top()));
        else
            update(changed);
    });
    refresh();
}

void ODPaintedWidget::paintEvent(QPaintEvent* event)
{
    if (m_companion)
        return;
    QPainter painter(this);
    paintPicture(painter, event->region());
}

bool ODPaintedWidget::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
    case QEvent::ZOrderChange:
        syncOverhang();
        break;
    default:
        break;
    }
    return handled;
}

bool ODPaintedWidget::overhangs() const
{
    return !m_overhang.isNull() && parentWidget();
}

void ODPaintedWidget::syncOverhang()
{
    if (!overhangs()) {
        delete m_companion;
        return;
    }
    if (m_companion && m_companion->parentWidget() != parentWidget())
        delete m_companion;
    if (!m_companion)
        m_companion = new ODOverhang(this);
    m_companion->setGeometry(paintedGeometry());
    if (isVisibleTo(parentWidget())) {
        m_companion->stackUnder(this);
        m_companion->show();
    } else {
        m_companion->hide();
    }
}

void ODPaintedWidget::paintPicture(QPainter& painter, const QRegion& damaged)
{
    const QRect exposed = damaged.boundingRect();
    const QSize size = m_companion ? paintedGeometry().size() : this->size();
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : devicePixelRatioF();
    const QString theme = AccentTheme::current().id;
    if (size.isEmpty())
        return;
    const QRect whole(QPoint(0, 0), size);
    // A picture of the whole drawing while it stays within what a large window holds; past that, a band around
    // the exposed part, grown so that a scroll of a few rows still finds it drawn.
    constexpr qreal mostPixels = 4096.0 * 2048.0;
    constexpr int bandMargin = 256;
    const bool whollyKept = qreal(size.width()) * size.height() * dpr * dpr <= mostPixels;
    const QRect needed = whollyKept ? whole : exposed.intersected(whole);
    if (needed.isEmpty())
        return;
    const bool whollyStale = m_stale || m_pictureSize != size || m_picture.devicePixelRatio() != dpr
        || theme != m_pictureTheme || !m_pictureRect.contains(needed);
    if (!whollyStale && !m_staleParts.isEmpty()) {
        QPainter picture(&m_picture);
        picture.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        picture.translate(-m_pictureRect.topLeft());
        picture.setCompositionMode(QPainter::CompositionMode_Clear);
        DamagedRects::paint(picture, m_staleParts, [&](const QRect& band) { picture.fillRect(band, Qt::transparent); });
        picture.setCompositionMode(QPainter::CompositionMode_SourceOver);
        picture.setClipRegion(m_staleParts);
        const QPointF origin = m_companion ? QPointF(m_overhang.left(), m_overhang.top()) : QPointF();
        paintComponent(picture, QRectF(origin, QSizeF(this->size())));
    }
    m_staleParts = QRegion();
    if (whollyStale) {
        m_pictureRect = whollyKept ? whole : needed.adjusted(-bandMargin, -bandMargin, bandMargin, bandMargin) & whole;
        m_pictureSize = size;
        // A picture of the same size is drawn again in place: letting it go and taking a new one of the same size
        // costs more than the drawing itself for a component that changes on every snapshot.
        const QSize pixels = m_pictureRect.size() * dpr;
        if (m_picture.size() != pixels)
            m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(dpr);
        m_picture.fill(Qt::transparent);
        QPainter picture(&m_picture);
        picture.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        picture.translate(-m_pictureRect.topLeft());
        const QPointF origin = m_companion ? QPointF(m_overhang.left(), m_overhang.top()) : QPointF();
        paintComponent(picture, QRectF(origin, QSizeF(this->size())));
        m_stale = false;
        m_pictureTheme = theme;
    }
    painter.setOpacity(pictureOpacity());
    DamagedRects::paint(painter, damaged, [&](const QRect& part) {
        const QRect kept = part & m_pictureRect;
        if (!kept.isEmpty())
            painter.drawImage(
                QRectF(kept), m_picture,
                QRectF(QPointF(kept.topLeft() - m_pictureRect.topLeft()) * dpr, QSizeF(kept.size()) * dpr));
    });
}

} // namespace kestrov
