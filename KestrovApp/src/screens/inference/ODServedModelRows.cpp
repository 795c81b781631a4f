#include "screens/inference/ODServedModelRows.h"

#include "design/motion/MotionClock.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/Glow.h"
#include "design/paint/TextLine.h"
#include "design/surfaces/ODDivider.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <QSet>

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

constexpr qreal rowSpacing = 9;
constexpr qreal swatch = 9;
constexpr qreal itemGap = 10;
constexpr qreal gpuWidth = 44;
constexpr qreal chipWidth = 52;
constexpr qreal chipPadX = 8;
constexpr qreal chipPadY = 1;
constexpr qreal dividerTop = 12;
constexpr qreal footnoteTop = 10;

QFont labelFont()
{
    return ODFont::mono(11);
}

QFont gpuFont()
{
    return ODFont::mono(9.5);
}

QFont chipFont()
{
    return ODFont::mono(9);
}

QFont footnoteFont()
{
    return ODFont::mono(10);
}

qreal footnoteLineHeight()
{
    return std::ceil(QFontMetricsF(footnoteFont()).height());
}

} // namespace

ODServedModelRows::ODServedModelRows(QWidget* parent)
    : ODValueView(Value(), parent)
{
    setObjectName(QStringLiteral("served-model-rows"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    valueChanged();
}

qreal ODServedModelRows::rowHeight()
{
    return std::ceil(
        std::max(QFontMetricsF(labelFont()).height(), QFontMetricsF(chipFont()).height() + 2 * chipPadY + 2));
}

qreal ODServedModelRows::contentHeight() const
{
    const qsizetype count = m_value.rows.size();
    qreal height = count > 0 ? count * rowHeight() + (count - 1) * rowSpacing : 0;
    if (m_value.footnote)
        height += dividerTop + 1 + footnoteTop + 2 * footnoteLineHeight();
    return height;
}

QSize ODServedModelRows::sizeHint() const
{
    return {280, int(std::ceil(contentHeight()))};
}

void ODServedModelRows::valueChanged()
{
    setFixedHeight(int(std::ceil(contentHeight())));
    updateGeometry();
    const qint64 now = MotionClock::now();
    QList<QString> profiles;
    QList<double> places;
    for (qsizetype i = 0; i < m_value.rows.size(); ++i) {
        profiles.append(QString::number(m_value.rows[i].profile));
        places.append(double(i) * (rowHeight() + rowSpacing));
    }
    const QList<QString> keys = KeyedTransition::distinct(profiles);
    for (qsizetype i = 0; i < keys.size(); ++i)
        m_drawn.insert(keys[i], m_value.rows[i]);
    // Only a change of the number of rows moves them; the first list stands at once.
    const bool countChanged = m_count >= 0 && m_count != m_value.rows.size();
    m_count = m_value.rows.size();
    m_rows.update(keys, places, countChanged ? Motion::easeOut(changeSeconds) : Motion::none(), now);
    QSet<QString> drawn;
    for (const KeyedTransition::Item& item : m_rows.items(now))
        drawn.insert(item.key);
    m_drawn.removeIf([&](QHash<QString, ODServedModelRow>::iterator it) { return !drawn.contains(it.key()); });
    if (m_rows.isMoving(now))
        follow([this](qint64 at) { return m_rows.isMoving(at); });
}

void ODServedModelRows::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal height = rowHeight();
    for (const KeyedTransition::Item& item : m_rows.items(MotionClock::now())) {
        const auto it = m_drawn.constFind(item.key);
        if (it == m_drawn.cend())
            continue;
        // Coming down into its place as it comes, rising from it as it goes.
        const qreal presence = std::clamp(item.presence, 0.0, 1.0);
        const QRectF line(box.left(), box.top() + item.place - (1 - presence) * height, box.width(), height);
        painter.save();
        painter.setOpacity(painter.opacity() * presence);
        paintRow(painter, line, *it);
        painter.restore();
    }
    const qreal y = box.top() + qreal(m_value.rows.size()) * (height + rowSpacing);
    if (!m_value.footnote)
        return;
    const qreal dividerY = (m_value.rows.isEmpty() ? box.top() : y - rowSpacing) + dividerTop;
    painter.fillRect(QRectF(box.left(), dividerY, box.width(), 1), ODDivider::color());
    const QRectF note(box.left(), dividerY + 1 + footnoteTop, box.width(), 2 * footnoteLineHeight());
    painter.setFont(footnoteFont());
    painter.setPen(ODColor::textTertiary);
    // Two lines at most; the second ends in an ellipsis when the note is longer.
    const QFontMetricsF metrics(footnoteFont());
    QTextLayout layout(*m_value.footnote, footnoteFont());
    layout.beginLayout();
    qreal lineY = note.top();
    for (int i = 0; i < 2; ++i) {
        QTextLine text = layout.createLine();
        if (!text.isValid())
            break;
        text.setLineWidth(note.width());
        const QString rest = m_value.footnote->mid(text.textStart());
        const QString shown
            = i == 1 ? metrics.elidedText(rest, Qt::ElideRight, note.width()) : rest.left(text.textLength());
        painter.drawText(QPointF(note.left(), lineY + metrics.ascent()), shown);
        lineY += footnoteLineHeight();
    }
    layout.endLayout();
}

void ODServedModelRows::paintRow(QPainter& painter, const QRectF& line, const ODServedModelRow& row) const
{
    const qreal height = rowHeight();
    const QRectF swatchRect(line.left(), line.center().y() - swatch / 2, swatch, swatch);
    const QPainterPath swatchPath = ContinuousShape::roundedRect(swatchRect, 3);
    Glow::drawPath(painter, swatchPath, ODColor::withOpacity(row.tint, 0.7), 4);
    painter.fillPath(swatchPath, row.tint);

    // The chip at the leading edge of its 52-pixel column, the GPU count right-aligned in 44 before it.
    const QRectF chipColumn(line.right() - chipWidth, line.top(), chipWidth, height);
    const qreal chipText = QFontMetricsF(chipFont()).horizontalAdvance(row.precision);
    const qreal chipHeight = QFontMetricsF(chipFont()).height() + 2 * chipPadY;
    const QRectF chip(chipColumn.left(), line.center().y() - chipHeight / 2,
                      std::min(chipText + 2 * chipPadX, chipWidth), chipHeight);
    painter.setPen(QPen(ODColor::withOpacity(row.chipColor, 0.45), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ContinuousShape::capsule(chip.adjusted(0.5, 0.5, -0.5, -0.5)));
    TextLine::draw(painter, chip, row.precision, chipFont(), row.chipColor, Qt::AlignCenter);
    const QRectF gpus(chipColumn.left() - itemGap - gpuWidth, line.top(), gpuWidth, height);
    TextLine::draw(painter, gpus, row.gpus, gpuFont(), ODColor::textTertiary, Qt::AlignRight | Qt::AlignVCenter);
    const qreal labelLeft = swatchRect.right() + itemGap;
    const QRectF label(labelLeft, line.top(), std::max<qreal>(0, gpus.left() - 8 - labelLeft), height);
    TextLine::draw(painter, label, row.label, labelFont(), ODColor::textData, Qt::AlignLeft | Qt::AlignVCenter, 1,
                   Qt::ElideRight);
}

} // namespace kestrov
