#include "screens/network/ODNMInterfacesCard.h"

#include "design/components/ODDanthDot.h"
#include "design/motion/MotionClock.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/Glow.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/network/ODNMSlotText.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kestrov {

namespace F = ODNMInterfacesFigures;

ODNMInterfacesCard::ODNMInterfacesCard(QWidget* parent)
    : ODNMSlotCard(parent)
{
    setObjectName(QStringLiteral("network-interfaces"));
}

void ODNMInterfacesCard::setValue(ODNMInterfacesValue value)
{
    if (value == m_value)
        return;
    m_value = std::move(value);
    replan();
}

QList<ODNMSlot> ODNMInterfacesCard::plan(QSizeF size) const
{
    m_figures = F::make(m_value.interfaces, m_value.rxRates, m_value.txRates, m_value.totalRx, m_value.totalTx, size);
    // Each row's bar glides from the share it showed to its new one; a row not shown before stands at once.
    const qint64 now = MotionClock::now();
    const qsizetype known = m_bars.size();
    m_bars.resize(m_figures.rows.size());
    bool moving = false;
    for (qsizetype i = 0; i < m_figures.rows.size(); ++i) {
        if (i >= known)
            m_bars[i].jumpTo(m_figures.rows[i].fraction);
        else if (m_bars[i].target() != m_figures.rows[i].fraction)
            m_bars[i].setTarget(m_figures.rows[i].fraction, Motion::easeInOut(0.7), now);
        moving = moving || m_bars[i].isMoving(now);
    }
    if (moving)
        const_cast<ODNMInterfacesCard*>(this)->followBars();
    return m_figures.plan.slotList;
}

void ODNMInterfacesCard::followBars()
{
    follow([this](qint64 now) {
        return std::any_of(m_bars.cbegin(), m_bars.cend(),
                           [now](const AnimatedValue& bar) { return bar.isMoving(now); });
    });
}

double ODNMInterfacesCard::shownFraction(int row) const
{
    if (row < 0 || row >= m_bars.size())
        return 0;
    return m_bars[row].value(MotionClock::now());
}

void ODNMInterfacesCard::showEvent(QShowEvent* event)
{
    ODNMSlotCard::showEvent(event);
    m_shownAt = MotionClock::now();
    // The busy rows' dots breathe on the shared breathing clock while the card is shown.
    MotionClock::breathing().subscribe(this, [this] {
        if (std::any_of(m_figures.rows.cbegin(), m_figures.rows.cend(), [](const F::Row& row) { return row.active; }))
            refresh();
    });
}

void ODNMInterfacesCard::hideEvent(QHideEvent* event)
{
    MotionClock::breathing().unsubscribe(this);
    ODNMSlotCard::hideEvent(event);
}

void ODNMInterfacesCard::drawSlot(QPainter& painter, const ODNMSlot& slot) const
{
    const QRectF box(QPointF(0, 0), slot.rect.size());
    if (slot.id == u"header.title") {
        ODNMSlotText::title(painter, box, QStringLiteral("INTERFACES"));
        return;
    }
    if (slot.id == u"header.trailing") {
        TextLine::draw(painter, box, m_figures.totals, ODFont::mono(9.5), ODColor::textDim,
                       Qt::AlignRight | Qt::AlignVCenter, 0.7);
        return;
    }
    if (slot.id == u"body.empty") {
        TextLine::draw(painter, box, QStringLiteral("no interfaces reported"), ODFont::title(10.5, QFont::Medium),
                       ODColor::textDim, Qt::AlignCenter);
        return;
    }
    if (slot.id == u"more") {
        TextLine::draw(painter, box, m_figures.more, ODFont::title(9, QFont::Medium), ODColor::textDim);
        return;
    }
    const int index = slot.index();
    if (index < 0 || index >= m_figures.rows.size())
        return;
    const F::Row& row = m_figures.rows[index];
    const QString part = slot.part();
    painter.setRenderHint(QPainter::Antialiasing);
    if (part == u"dot") {
        QPainterPath dot;
        dot.addEllipse(box.center(), 3, 3);
        if (row.active) {
            painter.setOpacity(ODDanthDot::breathingOpacity(MotionClock::now() - m_shownAt));
            Glow::drawPath(painter, dot, row.tint, 3);
            painter.fillPath(dot, row.tint);
            painter.setOpacity(1);
        } else {
            painter.fillPath(dot, ODColor::withOpacity(ODColor::textDim, 0.55));
        }
    } else if (part == u"name") {
        TextLine::draw(painter, box, row.name, ODFont::mono(10.5), ODColor::textSecondary);
    } else if (part == u"rx" || part == u"tx" || part == u"rate") {
        const F::Rate& rate = part == u"rx" ? row.rx : part == u"tx" ? row.tx : row.sum;
        TextLine::draw(painter, box, rate.text, ODFont::mono(10.5), rate.color, Qt::AlignRight | Qt::AlignVCenter,
                       0.65);
    } else {
        const QPainterPath track = ContinuousShape::capsule(box);
        painter.fillPath(track, ODColor::track);
        const qreal share = std::clamp(shownFraction(index), 0.0, 1.0);
        if (share > 0) {
            painter.save();
            painter.setClipPath(track, Qt::IntersectClip);
            painter.fillPath(ContinuousShape::capsule(QRectF(0, 0, box.width() * share, box.height())),
                             ODColor::withOpacity(row.tint, 0.85));
            painter.restore();
        }
    }
}

} // namespace kestrov
