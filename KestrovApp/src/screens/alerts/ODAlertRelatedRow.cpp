#include "screens/alerts/ODAlertRelatedRow.h"

#include "design/paint/TextLine.h"
#include "design/surfaces/ODDivider.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "views/LineLimitedText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal padY = 8;
constexpr qreal lineGap = 2;
constexpr qreal gap = 8;
constexpr qreal dot = 6;
constexpr int detailLineLimit = 2;

QFont titleFont()
{
    return ODFont::title(11.5, QFont::DemiBold);
}

QFont kindFont()
{
    return ODFont::mono(9);
}

QFont ageFont()
{
    return ODFont::mono(9.5);
}

QFont detailFont()
{
    return ODFont::title(10.5, QFont::Medium);
}

qreal headHeight()
{
    return std::ceil(std::max(
        {QFontMetricsF(titleFont()).height(), QFontMetricsF(kindFont()).height(), QFontMetricsF(ageFont()).height()}));
}

} // namespace

ODAlertRelatedRow::ODAlertRelatedRow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("alert-related-row"));
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ODAlertRelatedRow::setEntry(const ODAlertRelatedEntry& entry)
{
    if (entry == m_entry)
        return;
    m_entry = entry;
    updateGeometry();
    update();
}

QStringList ODAlertRelatedRow::detailLines(int width) const
{
    if (m_entry.detail.isEmpty())
        return {};
    return LineLimitedText::wrap(m_entry.detail, detailFont(), std::max(width, 1), detailLineLimit);
}

int ODAlertRelatedRow::heightForWidth(int width) const
{
    const qsizetype lines = detailLines(width).size();
    const qreal detail = lines > 0 ? lineGap + LineLimitedText::linesHeight(lines, detailFont(), 0) : 0;
    return int(std::ceil(2 * padY + headHeight() + detail));
}

QSize ODAlertRelatedRow::sizeHint() const
{
    return {400, heightForWidth(400)};
}

void ODAlertRelatedRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0, padY, 0, 0);
    const qreal head = headHeight();
    const QRectF headBox(box.left(), box.top(), box.width(), head);
    // From the right: the age at its own width, the kind, then the title takes what is left.
    const QString& age = m_entry.age;
    const qreal ageWidth = std::ceil(QFontMetricsF(ageFont()).horizontalAdvance(age));
    const QRectF ageBox(headBox.right() - ageWidth, headBox.top(), ageWidth, head);
    const qreal baseline = TextLine::baseline(headBox, titleFont(), Qt::AlignVCenter);
    TextLine::drawAtBaseline(painter, QPointF(ageBox.left(), baseline), age, ageFont(), ODColor::textFaint);
    const qreal kindRoom = std::max<qreal>(0, ageBox.left() - gap - headBox.left() - dot - gap - gap);
    const QString kind = TextLine::elided(m_entry.kindLabel, kindFont(), kindRoom / 2, Qt::ElideRight);
    const qreal kindWidth = std::ceil(QFontMetricsF(kindFont()).horizontalAdvance(kind));
    const qreal kindLeft = ageBox.left() - gap - kindWidth;
    TextLine::drawAtBaseline(painter, QPointF(kindLeft, baseline), kind, kindFont(), ODColor::textDim);

    painter.setPen(Qt::NoPen);
    painter.setBrush(m_entry.tint);
    painter.drawEllipse(QRectF(headBox.left(), headBox.center().y() - dot / 2, dot, dot));
    const qreal titleLeft = headBox.left() + dot + gap;
    const qreal titleWidth = std::max<qreal>(0, kindLeft - gap - titleLeft);
    TextLine::drawAtBaseline(painter, QPointF(titleLeft, baseline),
                             TextLine::elided(m_entry.title, titleFont(), titleWidth, Qt::ElideRight), titleFont(),
                             ODColor::textData);

    LineLimitedText::draw(painter, QPointF(box.left(), headBox.bottom() + lineGap), detailLines(width()), detailFont(),
                          ODColor::textTertiary, 0);
    painter.fillRect(QRectF(0, height() - 1, width(), 1), ODDivider::color());
}

} // namespace kestrov
