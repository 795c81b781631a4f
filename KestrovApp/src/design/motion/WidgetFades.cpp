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
        const qint64 now = MotionClock::now();
        QPainter painter(this);
        for (const auto& picture : m_fades.m_pictures) {
            const double p = std::clamp(picture->progress.value(now), 0.0, 1.0);
            if (!picture->to) {
                painter.setOpacity(1 - p);
                painter.drawPixmap(QPointF(picture->from.topLeft()) - QPointF(0, picture->rise * p), picture->pixmap);
                continue;
            }
            const QRect to = m_fades.placeOf(picture->to);
            const QPointF at = QPointF(picture->from.topLeft()) + (QPointF(to.topLeft()) - picture->from.topLeft()) * p;
            painter.setOpacity(1);
            painter.drawPixmap(at, picture->pixmap);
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

WidgetFades::WidgetFades(QWidget* list)
    : QObject(list)
    , m_list(list)
    , m_layer(new Layer(*this, list))
{
}

bool WidgetFades::animates() const
{
    return m_motion.animates() && !ReducedMotion::isOn() && m_list->isVisible();
}

QRect WidgetFades::placeOf(const QWidget* widget) const
{
    // The widget may sit deeper than a direct child of the list.
    return QRect(widget->mapTo(m_list, QPoint(0, 0)), widget->size());
}

void WidgetFades::leave(QWidget* widget)
{
    if (!animates() || !widget || !widget->isVisible())
        return;
    const double rise = m_movesFromTop ? widget->height() : 0;
    auto picture = std::make_shared<Picture>(Picture{widget->grab(), placeOf(widget), nullptr, AnimatedValue(0), rise});
    picture->progress.setTarget(1, m_motion, MotionClock::now());
    m_pictures.append(picture);
    follow();
}

void WidgetFades::glide(QWidget* from, QWidget* to)
{
    if (!animates() || !from || !to || !from->isVisible())
        return;
    auto picture = std::make_shared<Picture>(Picture{from->grab(), placeOf(from), to, AnimatedValue(0)});
    picture->progress.setTarget(1, m_motion, MotionClock::now());
    m_pictures.append(picture);
    // The widget itself stays out of sight until its picture has arrived.
    auto* hidden = new QGraphicsOpacityEffect(to);
    hidden->setOpacity(0);
    to->setGraphicsEffect(hidden);
    follow();
}

void WidgetFades::enter(QWidget* widget)
{
    if (!animates() || !widget)
        return;
    Entry entry{widget, AnimatedValue(0), m_movesFromTop};
    entry.presence.setTarget(1, m_motion, MotionClock::now());
    // The drop is a share of the widget's height, read as it is drawn: a widget just added to a layout gets its
    // height from the layout only afterwards.
    auto* effect = new Entrance(widget, m_movesFromTop);
    effect->set(0, 1);
    widget->setGraphicsEffect(effect);
    m_entries.append(entry);
    follow();
}

qsizetype WidgetFades::picturesShown(qint64 now) const
{
    return std::ranges::count_if(m_pictures, [now](const auto& picture) { return picture->progress.isMoving(now); });
}

double WidgetFades::presence(const QWidget* widget, qint64 now) const
{
    for (const Entry& entry : m_entries) {
        if (entry.widget == widget)
            return entry.presence.value(now);
    }
    return 1;
}

double WidgetFades::rise(const QWidget* widget, qint64 now) const
{
    for (const Entry& entry : m_entries) {
        if (entry.widget == widget && entry.drops)
            return (1 - std::clamp(entry.presence.value(now), 0.0, 1.0)) * widget->height();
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
    const qint64 now = MotionClock::now();
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        Entry& entry = m_entries[i];
        if (!entry.widget) {
            m_entries.removeAt(i);
            continue;
        }
        if (entry.presence.isMoving(now)) {
            if (auto* effect = dynamic_cast<Entrance*>(entry.widget->graphicsEffect())) {
                const double presence = std::clamp(entry.presence.value(now), 0.0, 1.0);
                effect->set(presence, 1 - presence);
            }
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
        if (picture->to)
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
