#include "screens/alerts/ODAlertRow.h"

#include "design/components/ODDanthDot.h"
#include "design/components/ODDot.h"
#include "design/controls/ControlPaint.h"
#include "design/format/PlainToolTip.h"
#include "design/icons/SymbolIcons.h"
#include "design/motion/MotionClock.h"
#include "design/motion/ReducedMotion.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/alerts/ODAlertCapsule.h"
#include "screens/alerts/ODAlertJumpButton.h"
#include "views/LineLimitedText.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPathStroker>

#include <cmath>
#include <limits>

namespace kestrov {

namespace {

constexpr qreal dotTop = 4;
constexpr qreal dotGap = 14;
constexpr qreal titleGap = 8;
constexpr qreal messageTopGap = 3;
constexpr qreal messageExtraSpacing = 3;
constexpr qreal footerTopGap = 8;
constexpr qreal footerGap = 8;
constexpr int titleLineLimit = 2;
constexpr double restingArrow = 0.45;

QFont titleFont()
{
    return ODFont::title(13.5, QFont::DemiBold);
}

QFont ageFont()
{
    return ODFont::mono(9.5);
}

QFont messageFont()
{
    return ODFont::title(11.5, QFont::Medium);
}

ODAlertCapsuleValue serverTag(const QString& name)
{
    return {name,
            ODFont::mono(9.5),
            ODColor::textTertiary,
            QColor::fromRgbF(0.471f, 0.549f, 0.784f, 0.09f),
            Qt::transparent,
            9,
            2};
}

qreal contentLeft()
{
    return ODAlertRow::padX + ODAlertRow::dotSize + dotGap;
}

} // namespace

ODAlertRow::ODAlertRow(QWidget* parent)
    : ODControl(parent)
    , m_dot(new ODDot({{}, true, dotSize}, this))
    , m_pulse(new ODDanthDot({}, dotSize, this))
    , m_jump(new ODAlertJumpButton(this))
    , m_arrow(restingArrow)
{
    setObjectName(QStringLiteral("alert-row"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_pulse->setBreathesAlways(true);
    m_pulse->hide();
    m_jump->hide();
    connect(m_jump, &QAbstractButton::clicked, this, [this] {
        if (m_figures.jump)
            emit jumpRequested(m_figures.jump->target);
    });
}

void ODAlertRow::setFigures(const ODAlertRowFigures& figures)
{
    if (figures == m_figures)
        return;
    const bool textChanged = figures.title != m_figures.title || figures.message != m_figures.message
        || figures.age != m_figures.age || figures.serverTag != m_figures.serverTag || figures.jump != m_figures.jump;
    m_figures = figures;
    // Only a critical alert's dot breathes, and it does whatever the motion preference says.
    m_dot->setValue({figures.dot, true, dotSize});
    m_pulse->setValue({figures.dot, true, dotSize});
    m_dot->setVisible(!figures.pulses);
    m_pulse->setVisible(figures.pulses);
    m_jump->setVisible(figures.jump.has_value());
    if (figures.jump)
        m_jump->setJump(*figures.jump);
    setToolTip(PlainToolTip::from(figures.toolTip));
    setAccessibleName(figures.toolTip);
    if (textChanged) {
        m_layouts.clear();
        updateGeometry();
        placeChildren();
    }
    update();
}

QStringList ODAlertRow::titleLines(int width) const
{
    return layoutAt(width).title;
}

QStringList ODAlertRow::messageLines(int width) const
{
    return layoutAt(width).message;
}

const ODAlertRow::Layout& ODAlertRow::layoutAt(int width) const
{
    constexpr qsizetype kept = 4;
    for (qsizetype i = 0; i < m_layouts.size(); ++i) {
        if (m_layouts[i].first == width) {
            if (i > 0)
                m_layouts.move(i, 0);
            return m_layouts.first().second;
        }
    }
    if (m_layouts.size() >= kept)
        m_layouts.removeLast();
    m_layouts.prepend({width, computeLayout(width)});
    return m_layouts.first().second;
}

ODAlertRow::Layout ODAlertRow::computeLayout(int width) const
{
    Layout l;
    const qreal content = std::max<qreal>(1, width - contentLeft() - padX);
    l.ageWidth = std::ceil(QFontMetricsF(ageFont()).horizontalAdvance(m_figures.age));
    const qreal titleWidth = std::max<qreal>(1, content - titleGap - l.ageWidth);
    l.title = m_figures.title.isEmpty()
        ? QStringList{}
        : LineLimitedText::wrap(m_figures.title, titleFont(), titleWidth, titleLineLimit);
    const qreal titleLine = std::ceil(QFontMetricsF(titleFont()).lineSpacing());
    l.titleHeight = std::max(titleLine * qreal(std::max<qsizetype>(l.title.size(), 1)),
                             std::ceil(QFontMetricsF(ageFont()).height()));
    l.message = m_figures.message.isEmpty()
        ? QStringList{}
        : LineLimitedText::wrap(m_figures.message, messageFont(), content, std::numeric_limits<int>::max());
    l.messageTop = padY + l.titleHeight + messageTopGap;
    const qreal messageHeight
        = l.message.isEmpty() ? 0 : LineLimitedText::linesHeight(l.message.size(), messageFont(), messageExtraSpacing);
    l.footerTop = l.messageTop + messageHeight + footerTopGap;
    qreal footer = 0;
    if (m_figures.serverTag)
        footer = ODAlertCapsule::naturalSize(serverTag(*m_figures.serverTag)).height();
    if (m_figures.jump)
        footer = std::max<qreal>(footer, ODAlertJumpButton::naturalSize(m_figures.jump->label).height());
    l.footerHeight = footer;
    l.height = std::ceil(std::max(l.footerTop + footer, padY + dotTop + dotSize) + padY);
    return l;
}

int ODAlertRow::heightForWidth(int width) const
{
    return int(layoutAt(width).height);
}

QSize ODAlertRow::sizeHint() const
{
    const int width = std::max(this->width(), 600);
    return {width, heightForWidth(width)};
}

QSize ODAlertRow::minimumSizeHint() const
{
    // The height comes from the width the row is given; at its narrowest it asks for no more than its dot.
    return {int(contentLeft() + padX + 40), int(std::ceil(2 * padY + dotTop + dotSize))};
}

void ODAlertRow::placeChildren()
{
    const Layout& l = layoutAt(width());
    const QRect dot(int(padX), int(std::round(padY + dotTop)), int(dotSize), int(dotSize));
    m_dot->setGeometry(dot);
    m_pulse->setGeometry(dot);
    qreal x = contentLeft();
    if (m_figures.serverTag)
        x += ODAlertCapsule::naturalSize(serverTag(*m_figures.serverTag)).width() + footerGap;
    if (m_figures.jump) {
        const QSize size = m_jump->sizeHint();
        m_jump->setGeometry(int(x), int(std::round(l.footerTop + (l.footerHeight - size.height()) / 2)), size.width(),
                            size.height());
    }
}

void ODAlertRow::resizeEvent(QResizeEvent* event)
{
    ODControl::resizeEvent(event);
    placeChildren();
}

// The arrow eases whatever the motion preference says, as everything on the alerts screen moves.
double ODAlertRow::arrowOpacity(qint64 now) const
{
    const ReducedMotion::Ignoring kept;
    return m_arrow.value(now);
}

void ODAlertRow::hover(double arrowOpacity)
{
    const ReducedMotion::Ignoring kept;
    m_arrow.setTarget(arrowOpacity, Motion::easeOut(hoverSeconds), MotionClock::now());
    MotionClock::transitions().subscribe(this, [this] {
        update();
        const ReducedMotion::Ignoring kept;
        if (!m_arrow.isMoving(MotionClock::now()))
            MotionClock::transitions().unsubscribe(this);
    });
    update();
}

void ODAlertRow::enterEvent(QEnterEvent* event)
{
    ODControl::enterEvent(event);
    hover(1);
}

void ODAlertRow::leaveEvent(QEvent* event)
{
    ODControl::leaveEvent(event);
    hover(restingArrow);
}

void ODAlertRow::keyPressEvent(QKeyEvent* event)
{
    // Return opens the row as Space does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    ODControl::keyPressEvent(event);
}

bool ODAlertRow::hitButton(const QPoint& pos) const
{
    return ContinuousShape::roundedRect(QRectF(rect()), radius).contains(pos);
}

void ODAlertRow::paintEvent(QPaintEvent*)
{
    const qint64 now = MotionClock::now();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The panel and its outline are kept per size: stroking the curved outline anew was a sixth of a repaint.
    if (m_panelSize != size()) {
        m_panelSize = size();
        m_panelShape = ContinuousShape::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius);
        QPainterPathStroker stroker;
        stroker.setWidth(1);
        m_panelOutline = stroker.createStroke(m_panelShape);
    }
    painter.fillPath(m_panelShape, ODColor::panel);
    painter.fillPath(m_panelOutline, m_figures.outline);

    const Layout& l = layoutAt(width());
    const qreal left = contentLeft();
    const qreal right = width() - padX;
    // The title's first baseline carries the age at the right.
    const QFontMetricsF titleMetrics(titleFont());
    const qreal firstBaseline = padY + titleMetrics.ascent();
    TextLine::drawAtBaseline(painter, QPointF(right - l.ageWidth, firstBaseline), m_figures.age, ageFont(),
                             ODColor::textDim);
    LineLimitedText::draw(painter, QPointF(left, padY), l.title, titleFont(), ODColor::textBright, 0);
    LineLimitedText::draw(painter, QPointF(left, l.messageTop), l.message, messageFont(), ODColor::textMuted,
                          messageExtraSpacing);
    if (m_figures.serverTag) {
        const ODAlertCapsuleValue tag = serverTag(*m_figures.serverTag);
        const QSize size = ODAlertCapsule::naturalSize(tag);
        ODAlertCapsule::paint(
            painter, QRectF(left, l.footerTop + (l.footerHeight - size.height()) / 2, size.width(), size.height()),
            tag);
    }

    const qreal arrow = SymbolIcons::sideForPointSize(9);
    const QRectF corner(width() - 10 - arrow, height() - 10 - arrow, arrow, arrow);
    painter.setOpacity(arrowOpacity(now));
    SymbolIcons::paint(painter, u"arrow.up.forward", corner, ODColor::textDim, QFont::DemiBold);
    painter.setOpacity(1);
    if (showsFocusRing())
        ControlPaint::paintFocusRing(painter,
                                     ContinuousShape::roundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius));
}

} // namespace kestrov
