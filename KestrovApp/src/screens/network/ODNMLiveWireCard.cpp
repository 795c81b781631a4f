#include "screens/network/ODNMLiveWireCard.h"

#include "design/motion/MotionClock.h"
#include "design/paint/Glow.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/network/ODNMSlotText.h"

#include <QPainter>
#include <QPainterPath>

namespace kestrov {

namespace {

QStringList ids(const QList<ODLogLine>& lines)
{
    QStringList out;
    out.reserve(lines.size());
    for (const ODLogLine& line : lines)
        out << line.id;
    return out;
}

} // namespace

ODNMLiveWireCard::ODNMLiveWireCard(QWidget* parent)
    : ODNMSlotCard(parent)
{
    setObjectName(QStringLiteral("network-live-wire"));
}

void ODNMLiveWireCard::setLines(QList<ODLogLine> lines)
{
    if (lines == m_lines)
        return;
    const QStringList before = ids(m_lines);
    const QStringList after = ids(lines);
    m_lines = std::move(lines);
    if (before != after && !before.isEmpty()) {
        // The lines above the one that was newest are the new ones: the rest start where they stood.
        const qsizetype arrived = after.indexOf(before.first());
        if (arrived > 0) {
            const qint64 now = MotionClock::now();
            m_slide.jumpTo(m_slide.value(now) - linePitch * arrived);
            m_slide.setTarget(0, Motion::easeOut(0.3), now);
            ++m_slides;
            follow([this](qint64 at) { return m_slide.isMoving(at); });
        }
    }
    replan();
}

qreal ODNMLiveWireCard::slide() const
{
    return m_slide.value(MotionClock::now());
}

qreal ODNMLiveWireCard::lineTop(int line) const
{
    const std::optional<ODNMSlot> first = slot(QStringLiteral("line0.time"));
    return (first ? first->rect.top() : 0) + linePitch * line + slide();
}

QString ODNMLiveWireCard::shownText(const QString& text, qreal width)
{
    return TextLine::elided(text, ODFont::mono(10.5), width, Qt::ElideRight);
}

std::optional<ODNMLiveWireCard::LinePart> ODNMLiveWireCard::lineSlot(const ODNMSlot& slot, qsizetype lineCount)
{
    const int line = slot.index();
    if (line < 0 || line >= lineCount)
        return std::nullopt;
    return LinePart{line, slot.part()};
}

QList<ODNMSlot> ODNMLiveWireCard::plan(QSizeF size) const
{
    m_plan = ODNMCardLayout::liveWire(size, int(std::min<qsizetype>(m_lines.size(), 1 << 20)));
    return m_plan.slotList;
}

void ODNMLiveWireCard::drawSlots(QPainter& painter) const
{
    QList<ODNMSlot> firstLine;
    for (const ODNMSlot& slot : plannedSlots()) {
        if (slot.id.startsWith(u"line0."))
            firstLine.append(slot);
        else if (!slot.id.startsWith(u"line"))
            drawSlotAt(painter, slot, slot.rect.topLeft());
    }
    if (firstLine.isEmpty())
        return;
    // The lines glide inside the body: the new ones come in from above it, the leaving one drops out below.
    const qreal shift = slide();
    const qreal bodyTop = firstLine.first().rect.top();
    painter.save();
    painter.setClipRect(QRectF(0, bodyTop, width(), height() - 11 - bodyTop));
    const qsizetype arriving = qsizetype(std::ceil(-shift / linePitch));
    const qsizetype drawn = std::min(m_lines.size(), qsizetype(m_plan.visibleLines) + arriving);
    for (qsizetype i = 0; i < drawn; ++i) {
        for (const ODNMSlot& part : firstLine) {
            const ODNMSlot slot{QStringLiteral("line") + QString::number(i) + u'.' + part.part(),
                                part.rect.translated(0, linePitch * i)};
            drawSlotAt(painter, slot, slot.rect.topLeft() + QPointF(0, shift));
        }
    }
    painter.restore();
}

void ODNMLiveWireCard::drawSlot(QPainter& painter, const ODNMSlot& slot) const
{
    const QRectF box(QPointF(0, 0), slot.rect.size());
    if (slot.id == u"header.title") {
        ODNMSlotText::title(painter, box, QStringLiteral("LIVE WIRE"));
        return;
    }
    if (slot.id == u"header.trailing") {
        TextLine::draw(painter, box, QStringLiteral("ss -tunap · journald follow"), ODFont::mono(9.5), ODColor::textDim,
                       Qt::AlignRight | Qt::AlignVCenter, 0.7);
        return;
    }
    if (slot.id == u"body.empty") {
        ODNMSlotText::centredTwoLines(painter, box, QStringLiteral("watching for connection and auth changes…"),
                                      ODFont::title(11, QFont::Medium), ODColor::textDim);
        return;
    }
    const std::optional<LinePart> line = lineSlot(slot, m_lines.size());
    if (!line)
        return;
    const ODLogLine& shown = m_lines[line->line];
    if (line->part == u"time") {
        // Eight mono figures run a little wider than the 44 of the slot: they shrink rather than lose seconds.
        TextLine::draw(painter, box, shown.time, ODFont::mono(10.5), ODColor::textFaint,
                       Qt::AlignLeft | Qt::AlignVCenter, 0.8);
    } else if (line->part == u"dot") {
        QPainterPath dot;
        dot.addEllipse(box.center(), 3, 3);
        Glow::drawPath(painter, dot, shown.tint, 3.5);
        painter.fillPath(dot, shown.tint);
    } else {
        TextLine::draw(painter, box, shownText(shown.text, box.width()), ODFont::mono(10.5), ODColor::textMuted);
    }
}

} // namespace kestrov
