#include "screens/usage/ODUsageTextRow.h"

#include "design/paint/TextLine.h"

#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kestrov {

ODUsageTextRow::ODUsageTextRow(QWidget* parent)
    : ODUsageTextRow(Value{}, parent)
{
}

ODUsageTextRow::ODUsageTextRow(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    valueChanged();
}

QString ODUsageTextRow::text() const
{
    QStringList texts;
    for (const ODUsageTextPiece& piece : m_value.pieces)
        texts.append(piece.text);
    if (m_value.trailing)
        texts.append(m_value.trailing->text);
    return texts.join(u' ');
}

void ODUsageTextRow::valueChanged()
{
    setAccessibleName(text());
}

qreal ODUsageTextRow::lineHeight() const
{
    qreal height = 0;
    for (const ODUsageTextPiece& piece : m_value.pieces)
        height = std::max(height, QFontMetricsF(piece.font).height());
    if (m_value.trailing)
        height = std::max(height, QFontMetricsF(m_value.trailing->font).height());
    return std::ceil(height);
}

QSize ODUsageTextRow::sizeHint() const
{
    qreal width = 0;
    for (const ODUsageTextPiece& piece : m_value.pieces)
        width += QFontMetricsF(piece.font).horizontalAdvance(piece.text) + m_value.spacing;
    if (m_value.trailing)
        width += QFontMetricsF(m_value.trailing->font).horizontalAdvance(m_value.trailing->text);
    return {int(std::ceil(width)), int(std::ceil(m_value.topPadding + lineHeight() + m_value.bottomPadding))};
}

QSize ODUsageTextRow::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void ODUsageTextRow::paintComponent(QPainter& painter, const QRectF& box) const
{
    const QRectF line(box.left(), box.top() + m_value.topPadding, box.width(), lineHeight());
    // Every piece on the baseline of the tallest face.
    QFont tallest = m_value.pieces.isEmpty() ? QFont() : m_value.pieces.first().font;
    for (const ODUsageTextPiece& piece : m_value.pieces) {
        if (QFontMetricsF(piece.font).height() > QFontMetricsF(tallest).height())
            tallest = piece.font;
    }
    const qreal baseline = TextLine::baseline(line, tallest, Qt::AlignVCenter);
    qreal right = line.right();
    if (m_value.trailing) {
        const QFontMetricsF metrics(m_value.trailing->font);
        const qreal width = metrics.horizontalAdvance(m_value.trailing->text);
        right -= width;
        TextLine::drawAtBaseline(painter, QPointF(right, baseline), m_value.trailing->text, m_value.trailing->font,
                                 m_value.trailing->color);
        right -= 8;
    }
    qreal x = line.left();
    for (qsizetype i = 0; i < m_value.pieces.size() && x < right; ++i) {
        const ODUsageTextPiece& piece = m_value.pieces[i];
        const QString shown = TextLine::elided(piece.text, piece.font, right - x, m_value.elision);
        TextLine::drawAtBaseline(painter, QPointF(x, baseline), shown, piece.font, piece.color);
        x += QFontMetricsF(piece.font).horizontalAdvance(shown) + m_value.spacing;
    }
}

} // namespace kestrov
