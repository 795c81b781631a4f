#include "screens/sessions/sheet/ODSourceLoginEventRow.h"

#include "design/components/ODDot.h"
#include "design/paint/TextLine.h"
#include "design/surfaces/ODGlass.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/sessions/figures/SessionCardFigures.h"
#include "screens/sessions/figures/SourceDetailFigures.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal padX = 10;
constexpr qreal padY = 9;
constexpr qreal spacing = 12;
constexpr qreal dotSize = 7;

QFont timeFont()
{
    return ODFont::mono(11.5);
}

QFont detailFont()
{
    return ODFont::mono(9.5);
}

QFont scoreFont()
{
    return ODFont::mono(10.5);
}

} // namespace

ODSourceLoginEventRow::ODSourceLoginEventRow(SSHAuthEvent event, QWidget* parent)
    : ODValueView(std::move(event), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QStringList ODSourceLoginEventRow::detailParts(const SSHAuthEvent& event)
{
    QStringList parts{QStringLiteral("user ") + event.user, QStringLiteral("· port ") + QString::number(event.port)};
    if (const std::optional<QString> attempts = SourceDetailFigures::attemptsText(event))
        parts << *attempts;
    if (const std::optional<QString> first = SourceDetailFigures::firstSeenText(event); first && !first->isEmpty())
        parts << QStringLiteral("· ") + *first;
    return parts;
}

QSize ODSourceLoginEventRow::sizeHint() const
{
    return {480,
            int(std::ceil(QFontMetricsF(timeFont()).height() + 2 + QFontMetricsF(detailFont()).height() + 2 * padY))};
}

QSize ODSourceLoginEventRow::minimumSizeHint() const
{
    return {160, sizeHint().height()};
}

void ODSourceLoginEventRow::paintComponent(QPainter& painter, const QRectF& box) const
{
    ODGlass{10, true}.paint(painter, ODGlass::insideEdge(box));
    const QColor color = SessionCardFigures::threatColor(m_value.threatScore);
    ODDot::paint(painter, QPointF(box.left() + padX + dotSize / 2, box.center().y()), {color, true, dotSize});

    const QString score = SourceDetailFigures::scoreText(m_value.threatScore);
    const qreal scoreWidth = QFontMetricsF(scoreFont()).horizontalAdvance(score);
    const QRectF scoreBox(box.right() - padX - scoreWidth, box.top(), scoreWidth, box.height());
    TextLine::draw(painter, scoreBox, score, scoreFont(), color, Qt::AlignRight | Qt::AlignVCenter);

    const qreal left = box.left() + padX + dotSize + spacing;
    const qreal width = std::max<qreal>(0, scoreBox.left() - 6 - left);
    const qreal timeHeight = QFontMetricsF(timeFont()).height();
    TextLine::draw(painter, QRectF(left, box.top() + padY, width, timeHeight),
                   SessionCardFigures::timestampText(m_value), timeFont(), ODColor::textData);
    QRectF detail(left, box.top() + padY + timeHeight + 2, width, QFontMetricsF(detailFont()).height());
    painter.save();
    painter.setClipRect(detail);
    const QStringList parts = detailParts(m_value);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const TextLine::Fitted drawn = TextLine::draw(painter, detail, parts[i], detailFont(),
                                                      i == 0 ? ODColor::textTertiary : ODColor::textDim);
        detail.setLeft(detail.left() + drawn.width + 6);
    }
    painter.restore();
}

} // namespace kestrov
