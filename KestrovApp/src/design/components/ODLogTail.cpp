#include "design/components/ODLogTail.h"

#include "design/motion/MotionClock.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QSet>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrov {

namespace {

constexpr qreal rowSpacing = 4;
constexpr qreal columnSpacing = 6;
constexpr int timeWrapping = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;

QFont lineFont()
{
    return ODFont::mono(10);
}

QList<QString> idsOf(const QList<ODLogLine>& lines)
{
    QList<QString> ids;
    ids.reserve(lines.size());
    for (const ODLogLine& line : lines)
        ids.append(line.id);
    return ids;
}

int fixedHeight(qreal height)
{
    return std::isfinite(height) && height > 0 ? int(std::lround(std::min<qreal>(height, 100000))) : 0;
}

} // namespace

ODLogTail::ODLogTail(QWidget* parent)
    : ODLogTail(Value(), parent)
{
}

ODLogTail::ODLogTail(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    valueChanged();
}

void ODLogTail::valueChanged()
{
    setFixedHeight(fixedHeight(m_value.height));
    const QList<QString> keys = KeyedTransition::distinct(idsOf(m_value.lines));
    for (qsizetype i = 0; i < keys.size(); ++i)
        m_drawn.insert(keys[i], m_value.lines[i]);
    place(m_motion);
}

void ODLogTail::resizeEvent(QResizeEvent* event)
{
    ODValueView::resizeEvent(event);
    if (width() != m_placedWidth)
        place(Motion::none());
}

void ODLogTail::place(const Motion& motion)
{
    const qint64 now = MotionClock::now();
    QList<double> tops;
    qreal y = 0;
    for (const ODLogLine& line : m_value.lines) {
        tops.append(y);
        // Rows below the box are never seen unless it scrolls; they stand where the last one would.
        if (m_value.scrolls || y < m_value.height)
            y += rowHeight(line, width()) + rowSpacing;
    }
    m_contentHeight = std::max<qreal>(0, y - rowSpacing);
    m_scroll
        = m_value.scrolls ? std::clamp<qreal>(m_scroll, 0, std::max<qreal>(0, m_contentHeight - m_value.height)) : 0;
    m_rows.update(idsOf(m_value.lines), tops, motion, now);
    m_placedWidth = width();
    QSet<QString> drawn;
    for (const KeyedTransition::Item& item : m_rows.items(now))
        drawn.insert(item.key);
    m_drawn.removeIf([&](QHash<QString, ODLogLine>::iterator it) { return !drawn.contains(it.key()); });
    follow([this](qint64 at) { return m_rows.isMoving(at); });
}

qreal ODLogTail::rowHeight(const ODLogLine& line, qreal width) const
{
    const QFontMetricsF metrics(lineFont());
    const QRectF room(0, 0, std::max<qreal>(1, width), std::numeric_limits<int>::max());
    return std::max(metrics.boundingRect(room, timeWrapping, line.time).height(), metrics.height());
}

void ODLogTail::scrollTo(qreal offset)
{
    const qreal most = m_value.scrolls ? std::max<qreal>(0, m_contentHeight - m_value.height) : 0;
    const qreal next = std::clamp<qreal>(std::isfinite(offset) ? offset : 0, 0, most);
    if (next == m_scroll)
        return;
    m_scroll = next;
    refresh();
}

void ODLogTail::wheelEvent(QWheelEvent* event)
{
    const qreal most = m_value.scrolls ? std::max<qreal>(0, m_contentHeight - m_value.height) : 0;
    const qreal step = -event->angleDelta().y() / 120.0 * 3 * (QFontMetricsF(lineFont()).height() + rowSpacing);
    const qreal pixels = event->pixelDelta().isNull() ? step : -qreal(event->pixelDelta().y());
    // At either end the wheel goes on to whatever scrolls around the box.
    if (most <= 0 || (pixels < 0 && m_scroll <= 0) || (pixels > 0 && m_scroll >= most)) {
        event->ignore();
        return;
    }
    scrollTo(m_scroll + pixels);
    event->accept();
}

QSize ODLogTail::sizeHint() const
{
    return QSize(320, fixedHeight(m_value.height));
}

void ODLogTail::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.save();
    painter.setClipRect(box);
    for (const KeyedTransition::Item& row : m_rows.items(MotionClock::now())) {
        const auto it = m_drawn.constFind(row.key);
        const qreal top = row.place - m_scroll;
        if (it == m_drawn.cend() || top >= box.height())
            continue;
        const qreal height = rowHeight(*it, box.width());
        if (top + height <= 0)
            continue;
        const qreal slide = row.index >= 0 ? (1 - row.presence) * height : 0;
        painter.setOpacity(std::clamp(row.presence, 0.0, 1.0));
        paintRow(painter, QRectF(box.left(), box.top() + top - slide, box.width(), height), *it);
    }
    painter.restore();
}

void ODLogTail::paintRow(QPainter& painter, const QRectF& row, const ODLogLine& line) const
{
    const QFont font = lineFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const QRectF timeRoom(row.left(), row.top(), row.width(), std::numeric_limits<int>::max());
    const QRectF time = metrics.boundingRect(timeRoom, timeWrapping, line.time);
    painter.setPen(ODColor::textFaint);
    painter.drawText(time, timeWrapping, line.time);
    const qreal textLeft = time.right() + columnSpacing;
    const QRectF text(textLeft, row.top(), std::max<qreal>(0, row.right() - textLeft), metrics.height());
    TextLine::draw(painter, text, line.text, font, line.tint, Qt::AlignLeft | Qt::AlignTop);
}

} // namespace kestrov
