#include "screens/legacy/ConfidenceChip.h"

#include "design/tokens/ODFont.h"
#include "screens/legacy/UnknownPortsFigures.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

namespace kestrov {

namespace {

constexpr qreal horizontalInset = 5;
constexpr qreal verticalInset = 1;
constexpr qreal fillOpacity = 0.18;

QFont chipFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    ODFont::setLogicalSize(font, 10);
    return font;
}

} // namespace

ConfidenceChip::ConfidenceChip(const QString& confidence, QWidget* parent)
    : QWidget(parent)
    , m_text(UnknownPortsFigures::confidenceText(confidence))
    , m_color(UnknownPortsFigures::confidenceColor(confidence))
{
    setFont(chipFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ConfidenceChip::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSizeF(metrics.horizontalAdvance(m_text) + 2 * horizontalInset, metrics.height() + 2 * verticalInset)
        .toSize()
        .grownBy({0, 0, 1, 0});
}

void ConfidenceChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    QColor fill = m_color;
    fill.setAlphaF(fill.alphaF() * fillOpacity);
    painter.fillPath(capsule, fill);
    painter.setPen(m_color);
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

} // namespace kestrov
