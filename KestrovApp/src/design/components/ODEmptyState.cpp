#include "design/components/ODEmptyState.h"

#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <limits>

namespace kestrov {

namespace {

constexpr qreal verticalInset = 14;
constexpr qreal gap = 9;
constexpr qreal markSize = 38;
constexpr int wrapping = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

QFont textFont()
{
    return ODFont::title(11.5, QFont::Medium);
}

qreal wrappedHeight(const QString& text, qreal width)
{
    const QRectF room(0, 0, std::max<qreal>(width, 1), std::numeric_limits<int>::max());
    return QFontMetricsF(textFont()).boundingRect(room, wrapping, text).height();
}

void drawMark(QPainter& painter, const QRectF& mark)
{
    QPen dashes(ODColor::hairline, 1, Qt::CustomDashLine, Qt::FlatCap);
    dashes.setDashPattern({3, 3});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(dashes);
    painter.setBrush(Qt::NoBrush);
    // The border lies inside the circle.
    painter.drawEllipse(mark.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setFont(ODFont::title(16, QFont::Medium));
    painter.setPen(ODColor::textDim);
    painter.drawText(mark, Qt::AlignCenter, QStringLiteral("∅"));
    painter.restore();
}

} // namespace

ODEmptyState::ODEmptyState(QWidget* parent)
    : ODEmptyState(Value(), parent)
{
}

ODEmptyState::ODEmptyState(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ODEmptyState::heightForWidth(int width) const
{
    const qreal height = 2 * verticalInset + markSize + gap + wrappedHeight(m_value.title, width) + gap
        + wrappedHeight(m_value.hint, width);
    return int(std::ceil(height));
}

QSize ODEmptyState::sizeHint() const
{
    const QFontMetricsF metrics(textFont());
    const qreal width
        = std::max({markSize, metrics.horizontalAdvance(m_value.title), metrics.horizontalAdvance(m_value.hint)});
    const int hinted = int(std::ceil(std::min<qreal>(width, 320)));
    return QSize(hinted, heightForWidth(hinted));
}

void ODEmptyState::paintComponent(QPainter& painter, const QRectF& box) const
{
    qreal y = box.top() + verticalInset;
    drawMark(painter, QRectF(box.center().x() - markSize / 2, y, markSize, markSize));
    y += markSize + gap;
    painter.setFont(textFont());
    painter.setPen(ODColor::textTertiary);
    for (const QString& text : {m_value.title, m_value.hint}) {
        const qreal height = wrappedHeight(text, box.width());
        painter.drawText(QRectF(box.left(), y, box.width(), height), wrapping, text);
        y += height + gap;
    }
}

} // namespace kestrov
