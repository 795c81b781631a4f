#include "screens/dashboard/ODDashFeedList.h"

#include "design/components/ODDot.h"
#include "design/format/ODFmt.h"
#include "design/motion/MotionClock.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/dashboard/EventFeedFigures.h"
#include "views/LineLimitedText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrov {

namespace {

constexpr qreal rowSpacing = 6;
constexpr qreal partGap = 8;
constexpr qreal dotSize = 6;
constexpr qreal timeTop = 1;
constexpr qreal dotTop = 4;

QFont timeFont()
{
    return ODFont::mono(9.5);
}

QFont textFont()
{
    return ODFont::title(11, QFont::Medium);
}

qreal timeWidth()
{
    return std::ceil(QFontMetricsF(timeFont()).horizontalAdvance(QStringLiteral("00:00:00")));
}

qreal textLeft()
{
    return timeWidth() + partGap + dotSize + partGap;
}

QList<QString> keysOf(const QList<LabEvent>& events)
{
    QList<QString> keys;
    for (const LabEvent& event : events)
        keys.append(event.id);
    return keys;
}

} // namespace

ODDashFeedList::ODDashFeedList(QWidget* parent)
    : ODValueView({}, parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList ODDashFeedList::textLines(const QString& text, qreal rowWidth)
{
    return LineLimitedText::wrap(text, textFont(), std::max<qreal>(rowWidth - textLeft(), 1),
                                 std::numeric_limits<int>::max());
}

qreal ODDashFeedList::textHeight(const QString& text, qreal rowWidth)
{
    return LineLimitedText::linesHeight(textLines(text, rowWidth).size(), textFont(), extraLineSpacing);
}

qreal ODDashFeedList::rowHeight(const LabEvent& event, qreal width) const
{
    const qreal text = textHeight(EventFeedFigures::rowText(event), width);
    return std::max({timeTop + QFontMetricsF(timeFont()).height(), dotTop + dotSize, text});
}

int ODDashFeedList::heightForWidth(int width) const
{
    qreal height = 0;
    for (const LabEvent& event : m_value)
        height += rowHeight(event, width);
    height += rowSpacing * qreal(std::max<qsizetype>(m_value.size() - 1, 0));
    return int(std::ceil(height));
}

QSize ODDashFeedList::sizeHint() const
{
    const int width = 320;
    return {width, heightForWidth(width)};
}

QSize ODDashFeedList::minimumSizeHint() const
{
    return {int(textLeft()) + 40, 0};
}

void ODDashFeedList::valueChanged()
{
    const QList<QString> keys = KeyedTransition::distinct(keysOf(m_value));
    for (qsizetype i = 0; i < keys.size(); ++i)
        m_events.insert(keys[i], m_value[i]);
    place(isVisible() ? Motion::easeOut(0.25) : Motion::none());
}

void ODDashFeedList::resizeEvent(QResizeEvent* event)
{
    ODValueView::resizeEvent(event);
    if (width() != m_placedWidth)
        place(Motion::none());
}

void ODDashFeedList::place(const Motion& motion)
{
    const qint64 now = MotionClock::now();
    QList<double> tops;
    qreal y = 0;
    for (const LabEvent& event : m_value) {
        tops.append(y);
        y += rowHeight(event, width()) + rowSpacing;
    }
    m_transition.update(keysOf(m_value), tops, motion, now);
    m_placedWidth = width();
    QSet<QString> drawn;
    for (const KeyedTransition::Item& item : m_transition.items(now))
        drawn.insert(item.key);
    m_events.removeIf([&](QHash<QString, LabEvent>::iterator it) { return !drawn.contains(it.key()); });
    follow([this](qint64 at) { return m_transition.isMoving(at); });
}

void ODDashFeedList::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.save();
    painter.setClipRect(box);
    for (const KeyedTransition::Item& row : m_transition.items(MotionClock::now())) {
        const auto it = m_events.constFind(row.key);
        if (it == m_events.cend())
            continue;
        const qreal height = rowHeight(*it, box.width());
        const qreal slide = row.index >= 0 ? (1 - row.presence) * height : 0;
        painter.setOpacity(std::clamp(row.presence, 0.0, 1.0));
        paintRow(painter, QRectF(box.left(), box.top() + row.place - slide, box.width(), height), *it);
    }
    painter.restore();
}

void ODDashFeedList::paintRow(QPainter& painter, const QRectF& row, const LabEvent& event) const
{
    const QFontMetricsF time(timeFont());
    TextLine::draw(painter, QRectF(row.left(), row.top() + timeTop, timeWidth(), time.height()),
                   ODFmt::clock(event.timestamp), timeFont(), ODColor::textFaint, Qt::AlignLeft | Qt::AlignTop);
    const QPointF dot(row.left() + timeWidth() + partGap + dotSize / 2, row.top() + dotTop + dotSize / 2);
    ODDot::paint(painter, dot, {EventFeedFigures::dotColor(event.severity), true, dotSize});
    LineLimitedText::draw(painter, QPointF(row.left() + textLeft(), row.top()),
                          textLines(EventFeedFigures::rowText(event), row.width()), textFont(), ODColor::textMuted,
                          extraLineSpacing);
}

} // namespace kestrov
