#include "screens/inference/ODServiceHealthCard.h"

#include "design/components/ODDanthDot.h"
#include "design/components/ODDot.h"
#include "design/controls/ControlPaint.h"
#include "design/format/PlainToolTip.h"
#include "design/icons/SymbolIcons.h"
#include "design/motion/MotionClock.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/surfaces/ODGlass.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal nameGap = 8;
constexpr qreal lineGap = 6;

QFont nameFont()
{
    return ODFont::mono(12);
}

QFont lineFont()
{
    return ODFont::mono(10);
}

qreal lineHeight(const QFont& font)
{
    return std::ceil(QFontMetricsF(font).height());
}

} // namespace

ODServiceHealthCard::ODServiceHealthCard(QWidget* parent)
    : ODControl(parent)
{
    setObjectName(QStringLiteral("service-tile"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(tileHeight());
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onOpen)
            m_onOpen();
    });
}

int ODServiceHealthCard::tileHeight()
{
    return int(std::ceil(2 * paddingY + lineHeight(nameFont()) + nameGap + 2 * lineHeight(lineFont()) + lineGap));
}

QSize ODServiceHealthCard::sizeHint() const
{
    return {190, tileHeight()};
}

QSize ODServiceHealthCard::minimumSizeHint() const
{
    return {int(2 * paddingX + 3 * dotSize), tileHeight()};
}

void ODServiceHealthCard::setRow(const ODServiceRow& row, std::function<void()> onOpen)
{
    m_onOpen = std::move(onOpen);
    m_row = row;
    const ODServiceTileFigures figures = InferencePageFigures::tile(row);
    if (figures == m_figures && m_dot)
        return;
    // The gateway's dot breathes while it is up; every other dot glows still.
    if (!m_dot || figures.pulsing != m_figures.pulsing) {
        delete m_dot;
        m_dot = figures.pulsing ? new ODDanthDot(figures.dotColor, dotSize, this)
                                : new ODDot({figures.dotColor, true, dotSize}, this);
        m_dot->setObjectName(QStringLiteral("service-tile-dot"));
        m_dot->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_dot->show();
    }
    m_dot->setValue({figures.dotColor, true, dotSize});
    m_figures = figures;
    setToolTip(PlainToolTip::from(figures.toolTip));
    setAccessibleName(figures.toolTip);
    placeDot();
    update();
}

void ODServiceHealthCard::resizeEvent(QResizeEvent* event)
{
    ODControl::resizeEvent(event);
    placeDot();
}

void ODServiceHealthCard::placeDot()
{
    if (!m_dot)
        return;
    const qreal head = lineHeight(nameFont());
    m_dot->setGeometry(int(std::lround(width() - paddingX - dotSize)),
                       int(std::lround(paddingY + (head - dotSize) / 2)), int(dotSize), int(dotSize));
}

bool ODServiceHealthCard::event(QEvent* event)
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

bool ODServiceHealthCard::hitButton(const QPoint& pos) const
{
    return ContinuousShape::roundedRect(QRectF(rect()), radius).contains(pos);
}

void ODServiceHealthCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_press.apply(painter, QRectF(rect()), MotionClock::now());
    ODGlass{radius, false}.paint(painter, ODGlass::insideEdge(QRectF(rect())));

    const QRectF box = QRectF(rect()).adjusted(paddingX, paddingY, -paddingX, -paddingY);
    const qreal head = lineHeight(nameFont());
    const QRectF name(box.left(), box.top(), std::max<qreal>(0, box.width() - dotSize - 6), head);
    TextLine::draw(painter, name, m_figures.name, nameFont(), ODColor::textBright, Qt::AlignLeft | Qt::AlignVCenter, 1,
                   Qt::ElideRight);
    const qreal line = lineHeight(lineFont());
    const QRectF port(box.left(), name.bottom() + nameGap, box.width(), line);
    TextLine::draw(painter, port, m_figures.portLine, lineFont(), ODColor::textTertiary,
                   Qt::AlignLeft | Qt::AlignVCenter, 1, Qt::ElideRight);
    const QRectF probe(box.left(), port.bottom() + lineGap, box.width(), line);
    TextLine::draw(painter, probe, m_figures.probeLine, lineFont(), ODColor::textTertiary,
                   Qt::AlignLeft | Qt::AlignVCenter, 1, Qt::ElideRight);

    const qreal arrow = SymbolIcons::sideForPointSize(9);
    const QRectF corner(rect().right() + 1 - 8 - arrow, rect().bottom() + 1 - 8 - arrow, arrow, arrow);
    SymbolIcons::paint(painter, u"arrow.up.forward", corner, ODColor::textDim, QFont::DemiBold);
    if (showsFocusRing())
        ControlPaint::paintFocusRing(painter,
                                     ContinuousShape::roundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius));
}

} // namespace kestrov
