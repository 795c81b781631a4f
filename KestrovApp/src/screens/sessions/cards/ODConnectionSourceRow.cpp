#include "screens/sessions/cards/ODConnectionSourceRow.h"

#include "design/components/ODDot.h"
#include "design/components/ODTag.h"
#include "design/controls/ControlPaint.h"
#include "design/format/PlainToolTip.h"
#include "design/icons/SymbolIcons.h"
#include "design/motion/MotionClock.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/surfaces/ODGlass.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/sessions/figures/SessionCardFigures.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal padX = 10;
constexpr qreal padY = 8;
constexpr qreal spacing = 10;
constexpr qreal dotSize = 7;
constexpr qreal arrowSide = 10;

QFont nameFont()
{
    return ODFont::mono(11.5);
}

QFont detailFont()
{
    return ODFont::mono(9.5);
}

QFont placeFont()
{
    return ODFont::mono(10.5);
}

ODTagValue currentTag()
{
    return {QStringLiteral("current"), ODColor::green, false};
}

} // namespace

ODConnectionSourceRow::ODConnectionSourceRow(QWidget* parent)
    : ODControl(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(sizeHint().height());
}

void ODConnectionSourceRow::setSource(const ConnectionSource& source)
{
    if (source == m_source && !accessibleName().isEmpty())
        return;
    m_source = source;
    const SessionCardFigures::SourceRow row = SessionCardFigures::sourceRow(source);
    setToolTip(PlainToolTip::from(row.help));
    setAccessibleName(row.help);
    update();
}

QSize ODConnectionSourceRow::sizeHint() const
{
    const qreal lines = std::max<qreal>(QFontMetricsF(nameFont()).height(), ODTag::naturalSize(currentTag()).height())
        + 2 + QFontMetricsF(detailFont()).height();
    return {320, int(std::ceil(lines + 2 * padY))};
}

QSize ODConnectionSourceRow::minimumSizeHint() const
{
    return {120, sizeHint().height()};
}

bool ODConnectionSourceRow::event(QEvent* event)
{
    const bool handled = ODControl::event(event);
    if (m_press.follow(isDown(), MotionClock::now())) {
        MotionClock::transitions().subscribe(this, [this] {
            update();
            if (!m_press.isMoving(MotionClock::now()))
                MotionClock::transitions().unsubscribe(this);
        });
        update();
    }
    return handled;
}

// Enter opens the origin as Space does.
void ODConnectionSourceRow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        animateClick();
        return;
    }
    ODControl::keyPressEvent(event);
}

bool ODConnectionSourceRow::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

void ODConnectionSourceRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    m_press.apply(painter, box, MotionClock::now());
    ODGlass{10, true}.paint(painter, ODGlass::insideEdge(box));
    if (showsFocusRing())
        ControlPaint::paintFocusRing(painter, ContinuousShape::roundedRect(box.adjusted(1, 1, -1, -1), 10));

    const SessionCardFigures::SourceRow row = SessionCardFigures::sourceRow(m_source);
    ODDot::paint(painter, QPointF(box.left() + padX + dotSize / 2, box.center().y()),
                 {m_source.isCurrent ? ODColor::green : ODColor::textDim, true, dotSize});

    // From the right: the arrow, then the flag or code at its natural width.
    qreal right = box.right() - padX;
    SymbolIcons::paint(painter, u"arrow.up.forward",
                       QRectF(right - arrowSide, box.center().y() - arrowSide / 2, arrowSide, arrowSide),
                       ODColor::textDim, QFont::DemiBold);
    right -= arrowSide + spacing;
    if (row.place) {
        const qreal width = QFontMetricsF(placeFont()).horizontalAdvance(*row.place);
        TextLine::draw(painter, QRectF(right - width, box.top(), width, box.height()), *row.place, placeFont(),
                       ODColor::tealSoft);
        right -= width + spacing;
    }
    right -= 6 - spacing; // the spacer's least room counts in place of one gap

    const qreal left = box.left() + padX + dotSize + spacing;
    const qreal nameHeight
        = std::max<qreal>(QFontMetricsF(nameFont()).height(), ODTag::naturalSize(currentTag()).height());
    const QRectF nameLine(left, box.top() + padY, std::max<qreal>(0, right - left), nameHeight);
    qreal nameWidth = nameLine.width();
    if (m_source.isCurrent) {
        const QSize tag = ODTag::naturalSize(currentTag());
        nameWidth = std::max<qreal>(0, nameWidth - tag.width() - 6);
        const qreal nameAdvance
            = std::min(nameWidth, QFontMetricsF(nameFont()).horizontalAdvance(m_source.displayName));
        ODTag::paint(painter,
                     QRectF(nameLine.left() + nameAdvance + 6, nameLine.center().y() - tag.height() / 2.0, tag.width(),
                            tag.height()),
                     currentTag());
    }
    TextLine::draw(painter, QRectF(nameLine.left(), nameLine.top(), nameWidth, nameLine.height()), m_source.displayName,
                   nameFont(), ODColor::textData, Qt::AlignLeft | Qt::AlignVCenter, 1, Qt::ElideMiddle);

    // The detail line: kind, network and the VPN hint, 6 apart, cut at the end of the room.
    QRectF detail(left, nameLine.bottom() + 2, nameLine.width(), QFontMetricsF(detailFont()).height());
    painter.save();
    painter.setClipRect(detail);
    const auto part = [&](const QString& text, const QColor& color) {
        const TextLine::Fitted drawn = TextLine::draw(painter, detail, text, detailFont(), color);
        detail.setLeft(detail.left() + drawn.width + 6);
    };
    part(row.kind, ODColor::textTertiary);
    if (row.network)
        part(*row.network, ODColor::textDim);
    if (row.vpnHint)
        part(QStringLiteral("· vpn?"), ODColor::amber);
    painter.restore();
}

} // namespace kestrov
