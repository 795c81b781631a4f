#include "design/motion/WidgetFades.h"

#include "design/motion/MotionClock.h"
#include "design/motion/ReducedMotion.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QGraphicsOpacityEffect>
#include <QPainter>

#include <algorithm>

namespace kestrov {

// The layer over the list that draws the pictures; the pointer passes through it.
class WidgetFades::Layer : public QWidget {
public:
    Layer(WidgetFades& fades, QWidget* list)
        : QWidget(list)
        , m_fades(fades)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(list->rect());
        list->installEventFilter(this);
        hide();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            setGeometry(static_cast<QWidget*>(watched)->rect());
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        const ReducedMotion::Ignoring kept(m_fades.m_keepsMoving);
        const qint64 now = MotionClock::now();
        QPainter painter(this);
        for (const auto& picture : m_fades.m_pictures) {
            const double p = std::clamp(picture->progress.value(now), 0.0, 1.0);
            switch (picture->path) {
            case Path::fade:
            case Path::sink:
            case Path::lift: {
                const qreal sink = picture->path == Path::sink ? p * picture->from.height()
                    : picture->path == Path::lift              ? -p * picture->from.height()
                                                               : 0;
                painter.setOpacity(1 - p);
                painter.drawPixmap(QPointF(picture->from.topLeft()) + QPointF(0, sink), picture->pixmap);
                break;
            }
            case Path::glide: {
                if (!picture->to)
                    break;
                const QRect to = m_fades.placeOf(picture->to);
                const QPointF at
                    = QPointF(picture->from.topLeft()) + (QPointF(to.topLeft()) - picture->from.topLeft()) * p;
                painter.setOpacity(1);
                painter.drawPixmap(at, picture->pixmap);
                break;
            }
            case Path::rise:
                if (!picture->to)
                    break;
                painter.setOpacity(p);
                painter.drawPixmap(QPointF(m_fades.placeOf(picture->to).topLeft())
                                       + QPointF(0, m_fades.drop(picture->to, now)),
                                   picture->pixmap);
                break;
            }
        }
    }

private:
    WidgetFades& m_fades;
};

// Draws a joining widget faded and raised above its place by a share of its height, with room above it for the whole
// height, so the list's layout keeps the widget where it belongs while it is seen coming down to it.
class WidgetFades::Entrance : public QGraphicsEffect {
public:
    Entrance(QWidget* widget, bool drops)
        : QGraphicsEffect(widget)
        , m_drops(drops)
    {
    }

    // `raised`: 1 a whole height above its place, 0 at it.
    void set(double opacity, double raised)
    {
        m_opacity = opacity;
        m_raised = raised;
        update();
    }

    QRectF boundingRectFor(const QRectF& rect) const override
    {
        return m_drops ? rect.adjusted(0, -rect.height(), 0, 0) : rect;
    }

protected:
    void draw(QPainter* painter) override
    {
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        const double rise = m_drops ? m_raised * sourceBoundingRect(Qt::LogicalCoordinates).height() : 0;
        painter->save();
        painter->setOpacity(painter->opacity() * m_opacity);
        painter->drawPixmap(QPointF(offset) - QPointF(0, rise), pixmap);
        painter->restore();
    }

private:
    bool m_drops;
    double m_opacity = 0;
    double m_raised = 1;
};

// Draws a widget that stays in the list displaced from its place, by a share of the way from where it stood before
// the list changed; the share shrinks to nothing as it arrives. The displacement is read as it is drawn, since the
// layout gives the widget its new place only after the list has changed.
class WidgetFades::Slide : public QGraphicsEffect {
public:
    Slide(QWidget* widget, QWidget* list, QPoint from)
        : QGraphicsEffect(widget)
        , m_widget(widget)
        , m_list(list)
        , m_from(from)
    {
    }

    // `progress`: 0 where it stood, 1 at its place.
    void set(double progress)
    {
        m_progress = progress;
        updateBoundingRect();
        update();
    }

    QPointF offset() const { return QPointF(m_from - m_widget->mapTo(m_list, QPoint(0, 0))) * (1 - m_progress); }

    QRectF boundingRectFor(const QRectF& rect) const override { return rect | rect.translated(offset()); }

protected:
    void draw(QPainter* painter) override
    {
        QPoint at;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &at, QGraphicsEffect::NoPad);
        painter->drawPixmap(QPointF(at) + offset(), pixmap);
    }

private:
    QWidget* m_widget;
    QWidget* m_list;
    QPoint m_from;
    double m_progress = 0;
};

WidgetFades::WidgetFades(QWidget* list)
    : QObject(list)
    , m_list(list)
    , m_layer(new Layer(*this, list))
{
}

bool WidgetFades::animates() const
{
    return m_motion.animates() && (m_keepsMoving || !ReducedMotion::isOn()) && m_list->isVisible();
}

QRect WidgetFades::placeOf(const QWidget* widget) const
{
    // The widget may sit deeper than a direct child of the list.
    return QRect(widget->mapTo(m_list, QPoint(0, 0)), widget->size());
}

void WidgetFades::leave(QWidget* widget)
{
    depart(widget, m_movesFromTop ? Path::lift : Path::fade);
}

void WidgetFades::sink(QWidget* widget)
{
    depart(widget, Path::sink);
}

void WidgetFades::depart(QWidget* widget, Path path)
{
    const ReducedMotion::Ignoring kept(m_keepsMoving);
    // One scrolled out of sight leaves no picture: taking one costs a pass over the whole window.
    if (!animates() || !widget || !widget->isVisible() || widget->visibleRegion().isEmpty())
        return;
    auto picture = std::make_shared<Picture>(Picture{widget->grab(), placeOf(widget), nullptr, AnimatedValue(0), path});
    picture->progress.setTarget(1, m_motion, MotionClock::now());
    m_pictures.append(picture);
    follow();
}

void WidgetFades::hideUntilArrived(QWidget* widget)
{
    auto* hidden = new QGraphicsOpacityEffect(widget);
    hidden->setOpacity(0);
    widget->setGraphicsEffect(hidden);
}

void WidgetFades::glide(QWidget* from, QWidget* to)
{
    const ReducedMotion::Ignoring kept(m_keepsMoving);
    if (!animates() || !from || !to || !from->isVisible())
        return;
    auto picture = std::make_shared<Picture>(Picture{from->grab(), placeOf(from), to, AnimatedValue(0), Path::glide});
    picture->progress.setTarget(1, m_motion, MotionClock::now());
    m_pictures.append(picture);
    // The widget itself stays out of sight until its picture has arrived.
    hideUntilArrived(to);
    follow();
}

void WidgetFades::rise(QWidget* widget, const QPixmap& picture)
{
    const ReducedMotion::Ignoring kept(m_keepsMoving);
    if (!animates() || !widget)
        return;
    auto rising = std::make_shared<Picture>(Picture{picture, QRect(), widget, AnimatedValue(0), Path::rise});
    rising->progress.setTarget(1, m_motion, MotionClock::now());
    m_pictures.append(rising);
    hideUntilArrived(widget);
    follow();
}

void WidgetFades::enter(QWidget* widget)
{
    const ReducedMotion::Ignoring kept(m_keepsMoving);
    if (!animates() || !widget)
        return;
    Entry entry{widget, AnimatedValue(0), m_movesFromTop, std::nullopt};
    entry.presence.setTarget(1, m_motion, MotionClock::now());
    // The drop is a share of the widget's height, read as it is drawn: a widget just added to a layout gets its
    // height from the layout only afterwards.
    auto* effect = new Entrance(widget, m_movesFromTop);
    effect->set(0, 1);
    widget->setGraphicsEffect(effect);
    m_entries.append(entry);
    follow();
}

void WidgetFades::slide(QWidget* widget, QPoint from)
{
    const ReducedMotion::Ignoring kept(m_keepsMoving);
    if (!animates() || !widget)
        return;
    for (Entry& entry : m_entries) {
        if (entry.widget != widget)
            continue;
        if (!entry.slidFrom)
            return;
        // A second change while it slides: it goes on from where it is drawn now.
        const qint64 now = MotionClock::now();
        from = placeOf(widget).topLeft() + slidOffset(widget, now).toPoint();
        entry.slidFrom = from;
        entry.presence.jumpTo(0);
        entry.presence.setTarget(1, m_motion, now);
        auto* effect = new Slide(widget, m_list, from);
        widget->setGraphicsEffect(effect);
        follow();
        return;
    }
    Entry entry{widget, AnimatedValue(0), false, from};
    entry.presence.setTarget(1, m_motion, MotionClock::now());
    widget->setGraphicsEffect(new Slide(widget, m_list, from));
    m_entries.append(entry);
    follow();
}

QPointF WidgetFades::slidOffset(const QWidget* widget, qint64 now) const
{
    const ReducedMotion::Ignoring kept(m_keepsMoving);
    for (const Entry& entry : m_entries) {
        if (entry.widget == widget && entry.slidFrom) {
            const double p = std::clamp(entry.presence.value(now), 0.0, 1.0);
            return QPointF(*entry.slidFrom - placeOf(widget).topLeft()) * (1 - p);
        }
    }
    return {};
}

qsizetype WidgetFades::picturesShown(qint64 now) const
{
    const ReducedMotion::Ignoring kept(m_keepsMoving);
    return std::ranges::count_if(m_pictures, [now](const auto& picture) { return picture->progress.isMoving(now); });
}

double WidgetFades::presence(const QWidget* widget, qint64 now) const
{
    const ReducedMotion::Ignoring kept(m_keepsMoving);
    for (const Entry& entry : m_entries) {
        if (entry.widget == widget && !entry.slidFrom)
            return entry.presence.value(now);
    }
    for (const auto& picture : m_pictures) {
        if (picture->path == Path::rise && picture->to == widget)
            return std::clamp(picture->progress.value(now), 0.0, 1.0);
    }
    return 1;
}

double WidgetFades::raisedBy(const QWidget* widget, qint64 now) const
{
    const ReducedMotion::Ignoring kept(m_keepsMoving);
    for (const Entry& entry : m_entries) {
        if (entry.widget == widget && entry.drops)
            return (1 - std::clamp(entry.presence.value(now), 0.0, 1.0)) * widget->height();
    }
    return 0;
}

qreal WidgetFades::drop(const QWidget* widget, qint64 now) const
{
    const ReducedMotion::Ignoring kept(m_keepsMoving);
    for (const auto& picture : m_pictures) {
        if (picture->path == Path::rise && picture->to == widget) {
            const double p = std::clamp(picture->progress.value(now), 0.0, 1.0);
            return (1 - p) * widget->height();
        }
    }
    return 0;
}

void WidgetFades::follow()
{
    m_layer->show();
    m_layer->raise();
    MotionClock::transitions().subscribe(this, [this] { tick(); });
    tick();
}

void WidgetFades::tick()
{
    const ReducedMotion::Ignoring kept(m_keepsMoving);
    const qint64 now = MotionClock::now();
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        Entry& entry = m_entries[i];
        if (!entry.widget) {
            m_entries.removeAt(i);
            continue;
        }
        if (entry.presence.isMoving(now)) {
            const double presence = std::clamp(entry.presence.value(now), 0.0, 1.0);
            if (auto* effect = dynamic_cast<Entrance*>(entry.widget->graphicsEffect()))
                effect->set(presence, 1 - presence);
            else if (auto* slid = dynamic_cast<Slide*>(entry.widget->graphicsEffect()))
                slid->set(presence);
            continue;
        }
        // Done: the widget draws as any other, with no effect in its way.
        entry.widget->setGraphicsEffect(nullptr);
        m_entries.removeAt(i);
    }
    for (qsizetype i = m_pictures.size() - 1; i >= 0; --i) {
        const auto& picture = m_pictures[i];
        if (picture->progress.isMoving(now))
            continue;
        if (picture->to && (picture->path == Path::glide || picture->path == Path::rise))
            picture->to->setGraphicsEffect(nullptr);
        m_pictures.removeAt(i);
    }
    m_layer->update();
    if (m_entries.isEmpty() && m_pictures.isEmpty()) {
        MotionClock::transitions().unsubscribe(this);
        m_layer->hide();
    }
}

} // namespace kestrov
