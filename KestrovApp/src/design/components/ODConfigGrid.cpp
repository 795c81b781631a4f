#include "design/components/ODConfigGrid.h"

#include "design/paint/ContinuousShape.h"
#include "design/paint/PictureCache.h"
#include "design/paint/TextLine.h"
#include "design/surfaces/ODGlass.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal seam = 1;
constexpr qreal minimumColumn = 10;
constexpr qreal insetX = 12;
constexpr qreal insetY = 8;
constexpr qreal keyGap = 3;
constexpr qreal radius = 12;

QFont keyFont()
{
    return TextLine::tracked(ODFont::title(8.5, QFont::DemiBold), 1.53);
}

QFont valueFont()
{
    return ODFont::mono(11);
}

qreal cellHeight()
{
    return insetY + QFontMetricsF(keyFont()).height() + keyGap + QFontMetricsF(valueFont()).height() + insetY;
}

} // namespace

ODConfigGrid::ODConfigGrid(QWidget* parent)
    : ODConfigGrid(Value(), parent)
{
}

ODConfigGrid::ODConfigGrid(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ODConfigGrid::columnCount() const
{
    return std::max(1, m_value.columns);
}

int ODConfigGrid::rowCount() const
{
    return int((m_value.rows.size() + columnCount() - 1) / columnCount());
}

QRectF ODConfigGrid::cellRect(qsizetype index, qreal width) const
{
    const int columns = columnCount();
    const qreal columnWidth = std::max(minimumColumn, (width - (columns - 1) * seam) / columns);
    const qreal row = qreal(index / columns);
    const qreal column = qreal(index % columns);
    return QRectF(column * (columnWidth + seam), row * (cellHeight() + seam), columnWidth, cellHeight());
}

int ODConfigGrid::heightForWidth(int) const
{
    const int rows = rowCount();
    return rows == 0 ? 0 : int(std::ceil(rows * cellHeight() + (rows - 1) * seam));
}

qreal ODConfigGrid::rowWidth(const ODConfigRow& row)
{
    return std::max(TextLine::advance(row.key.toUpper(), keyFont()), TextLine::advance(row.value, valueFont()));
}

qreal ODConfigGrid::widestText() const
{
    if (!m_widest) {
        qreal widest = minimumColumn;
        for (const ODConfigRow& row : m_value.rows)
            widest = std::max(widest, rowWidth(row));
        m_widest = widest;
    }
    return *m_widest;
}

void ODConfigGrid::valueChanged()
{
    m_widest.reset();
}

// Only the rows that changed are measured: the size stays while none of them grows past the widest text or was
// the widest itself.
bool ODConfigGrid::sizeMayChange(const Value& next) const
{
    if (next.rows.size() != m_value.rows.size() || next.columns != m_value.columns)
        return true;
    const qreal widest = widestText();
    for (qsizetype i = 0; i < next.rows.size(); ++i) {
        if (next.rows[i] != m_value.rows[i] && (rowWidth(next.rows[i]) > widest || rowWidth(m_value.rows[i]) >= widest))
            return true;
    }
    return false;
}

QSize ODConfigGrid::sizeHint() const
{
    const qreal widest = widestText();
    const int columns = columnCount();
    const qreal width = columns * (widest + 2 * insetX) + (columns - 1) * seam;
    return QSize(int(std::ceil(width)), heightForWidth(int(width)));
}

// The panel, its seams, the cells and their captions are the same for every grid of one size and one set of keys
// (all the cards of a screen): they are drawn once and kept, and only the values are drawn on each repaint.
void ODConfigGrid::paintComponent(QPainter& painter, const QRectF& box) const
{
    if (m_value.rows.isEmpty())
        return;
    QString key = QStringLiteral("config-grid|") + QString::number(columnCount());
    for (const ODConfigRow& row : m_value.rows)
        key += u'|' + row.key;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : devicePixelRatioF();
    // The frame goes first on a clear picture: copied in, not blended.
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(box.topLeft(), PictureCache::picture(key, box.size().toSize(), dpr, [&](QPainter& frame) {
                          paintFrame(frame, QRectF(QPointF(0, 0), box.size()));
                      }));
    painter.restore();
    const QFont value = valueFont();
    const qreal keyHeight = QFontMetricsF(keyFont()).height();
    for (qsizetype i = 0; i < m_value.rows.size(); ++i) {
        const QRectF cell = cellRect(i, box.width()).translated(box.topLeft());
        const QRectF text = cell.adjusted(insetX, insetY, -insetX, -insetY);
        TextLine::draw(painter, QRectF(text.left(), text.top() + keyHeight + keyGap, text.width(), text.height()),
                       m_value.rows[i].value, value, ODColor::textData, Qt::AlignLeft | Qt::AlignTop, 1,
                       Qt::ElideMiddle);
    }
}

void ODConfigGrid::paintFrame(QPainter& painter, const QRectF& box) const
{
    const qreal height = heightForWidth(int(box.width()));
    const QPainterPath outline
        = ContinuousShape::roundedRect(ODGlass::insideEdge(QRectF(box.topLeft(), QSizeF(box.width(), height))), radius);
    painter.save();
    painter.setClipPath(outline);
    painter.fillPath(outline, ODColor::nestedSeam);
    const QFont key = keyFont();
    const qreal keyHeight = QFontMetricsF(key).height();
    for (qsizetype i = 0; i < m_value.rows.size(); ++i) {
        const QRectF cell = cellRect(i, box.width()).translated(box.topLeft());
        painter.fillRect(cell, ODColor::nested);
        const QRectF text = cell.adjusted(insetX, insetY, -insetX, -insetY);
        TextLine::draw(painter, QRectF(text.left(), text.top(), text.width(), keyHeight), m_value.rows[i].key.toUpper(),
                       key, ODColor::textDim, Qt::AlignLeft | Qt::AlignTop);
    }
    painter.restore();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(outline, QPen(ODColor::nestedSeam, 1));
    painter.restore();
}

} // namespace kestrov
