#include "screens/terminal/ODTerminalRecipeRow.h"

#include "design/format/PlainToolTip.h"
#include "design/icons/SymbolIcons.h"
#include "design/motion/MotionClock.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/surfaces/ODDivider.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/terminal/ODTerm.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal padX = 14;
constexpr qreal padY = 9;
constexpr qreal tileSide = 26;
constexpr qreal columnGap = 10;
constexpr qreal lineGap = 4;
constexpr qreal chipGap = 5;

QFont nameFont()
{
    return ODFont::title(12, QFont::DemiBold);
}
QFont commandFont()
{
    return ODFont::mono(9.5);
}
QFont chipFont()
{
    return ODFont::mono(9);
}
QFont badgeFont()
{
    return TextLine::tracked(ODFont::mono(8.5, QFont::DemiBold), 0.85);
}

qreal lineHeight(const QFont& font)
{
    const QFontMetricsF metrics(font);
    return metrics.ascent() + metrics.descent();
}

QSizeF capsuleSize(const QString& text, const QFont& font, qreal padH, qreal padV)
{
    return {QFontMetricsF(font).horizontalAdvance(text) + 2 * padH, lineHeight(font) + 2 * padV};
}

qreal firstLineHeight()
{
    return std::max(lineHeight(nameFont()), capsuleSize(QStringLiteral("M"), badgeFont(), 6, 2).height());
}

qreal chipHeight()
{
    return capsuleSize(QStringLiteral("M"), chipFont(), 6, 1.5).height();
}

// A capsule holding one line of text; the width it took.
qreal drawCapsule(QPainter& painter,
                  QPointF topLeft,
                  const QString& text,
                  const QFont& font,
                  QSizeF padding,
                  const QColor& textColor,
                  const QColor& fill,
                  const std::optional<QColor>& outline = std::nullopt)
{
    const QSizeF size = capsuleSize(text, font, padding.width(), padding.height());
    const QRectF box(topLeft, size);
    const QPainterPath shape = ContinuousShape::capsule(box);
    painter.fillPath(shape, fill);
    if (outline) {
        painter.setPen(QPen(*outline, 1));
        painter.drawPath(ContinuousShape::capsule(box.adjusted(0.5, 0.5, -0.5, -0.5)));
    }
    TextLine::drawAtBaseline(
        painter, {box.left() + padding.width(), box.top() + padding.height() + QFontMetricsF(font).ascent()}, text,
        font, textColor);
    return size.width();
}

} // namespace

ODTerminalRecipeRow::ODTerminalRecipeRow(Action action, QWidget* parent)
    : QWidget(parent)
    , m_action(std::move(action))
{
    setObjectName(QStringLiteral("terminal-recipe-row"));
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
    // As a push button: the focus comes by Tab, so a click leaves it with the terminal.
    setFocusPolicy(Qt::TabFocus);
    setEnabled(false);
}

QSize ODTerminalRecipeRow::sizeHint() const
{
    const qreal column = firstLineHeight() + lineGap + lineHeight(commandFont()) + lineGap + chipHeight();
    return {320, int(std::ceil(2 * padY + std::max(tileSide, column)))};
}

QSize ODTerminalRecipeRow::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void ODTerminalRecipeRow::setFigures(const ODTerminalRecipeRowFigures& figures)
{
    if (figures == m_figures)
        return;
    const bool flashChanged = figures.flashed != m_figures.flashed;
    m_figures = figures;
    setEnabled(figures.enabled);
    setToolTip(PlainToolTip::from(figures.helpText));
    setObjectName(QStringLiteral("terminal-recipe-") + figures.id);
    if (flashChanged) {
        m_flashLevel.setTarget(figures.flashed ? 1 : 0, Motion::easeOut(0.14), MotionClock::now());
        followFades();
    }
    setHovering(m_hovering);
    update();
}

QColor ODTerminalRecipeRow::background() const
{
    return ODTerminalRailRules::rowBackground(m_figures.resolved.recipe.impact, m_figures.flashed, m_hovering,
                                              m_figures.enabled);
}

void ODTerminalRecipeRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void ODTerminalRecipeRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void ODTerminalRecipeRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        setHovering(m_hovering);
}

void ODTerminalRecipeRow::setHovering(bool hovering)
{
    m_hovering = hovering;
    const double target = hovering && isEnabled() ? 1 : 0;
    if (target != m_hoverLevel.target()) {
        m_hoverLevel.setTarget(target, Motion::easeOut(0.12), MotionClock::now());
        followFades();
    }
}

void ODTerminalRecipeRow::followFades()
{
    update();
    MotionClock::transitions().subscribe(this, [this] {
        update();
        const qint64 now = MotionClock::now();
        if (!m_hoverLevel.isMoving(now) && !m_flashLevel.isMoving(now))
            MotionClock::transitions().unsubscribe(this);
    });
}

void ODTerminalRecipeRow::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ODTerminalRecipeRow::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        activate();
}

void ODTerminalRecipeRow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        activate();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ODTerminalRecipeRow::activate()
{
    if (!isEnabled() || !m_action)
        return;
    // The send redraws the rail, replacing these figures; the action runs from a copy.
    const Action action = m_action;
    const ResolvedTerminalRecipe resolved = m_figures.resolved;
    action(resolved);
}

void ODTerminalRecipeRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qint64 now = MotionClock::now();
    const QRectF box = rect();

    const double flash = m_flashLevel.value(now);
    const double hover = m_hoverLevel.value(now) * (1 - flash);
    if (hover > 0)
        painter.fillRect(box, ODColor::withOpacity(ODTerm::rowHover, hover));
    if (flash > 0)
        painter.fillRect(box, ODColor::withOpacity(m_figures.impact.flashFill, flash));
    painter.fillRect(QRectF(0, box.height() - 1, box.width(), 1), ODColor::withOpacity(ODDivider::color(), 0.5));
    if (hasFocus())
        painter.fillRect(QRectF(0, 0, 2, box.height() - 1), ODColor::withOpacity(ODColor::teal, 0.6));

    painter.setOpacity(isEnabled() ? 1 : ODTerminalRailRules::disabledOpacity);
    const QRectF tile(padX, padY, tileSide, tileSide);
    painter.fillPath(ContinuousShape::roundedRect(tile, 8), ODColor::withOpacity(m_figures.categoryColor, 0.13));
    const qreal iconSide = SymbolIcons::sideForPointSize(12);
    SymbolIcons::paint(painter, m_figures.icon,
                       QRectF(tile.center() - QPointF(iconSide / 2, iconSide / 2), QSizeF(iconSide, iconSide)),
                       m_figures.categoryColor, QFont::Medium);

    const qreal left = tile.right() + columnGap;
    const qreal right = box.width() - padX;
    qreal y = padY;

    // Name, then the badge at the right edge.
    const QSizeF badge = capsuleSize(m_figures.impact.badge, badgeFont(), 6, 2);
    const qreal first = firstLineHeight();
    drawCapsule(painter, {right - badge.width(), y + (first - badge.height()) / 2}, m_figures.impact.badge, badgeFont(),
                {6, 2}, m_figures.impact.badgeText, m_figures.impact.badgeFill, m_figures.impact.badgeOutline);
    TextLine::draw(painter, QRectF(left, y, std::max<qreal>(0, right - badge.width() - 4 - left), first),
                   m_figures.name, nameFont(), ODColor::textBright);
    y += first + lineGap;

    const qreal commandHeight = lineHeight(commandFont());
    TextLine::draw(painter, QRectF(left, y, std::max<qreal>(0, right - left), commandHeight), m_figures.command,
                   commandFont(), ODColor::textTertiary, Qt::AlignLeft | Qt::AlignVCenter, 1, Qt::ElideMiddle);
    y += commandHeight + lineGap;

    qreal x = left;
    for (const auto& [text, tint] :
         {std::pair{m_figures.statusText, m_figures.statusTint}, std::pair{m_figures.ageText, ODColor::textDim},
          std::pair{m_figures.hitsText, ODColor::textDim}})
        x += drawCapsule(painter, {x, y}, text, chipFont(), {6, 1.5}, tint, ODColor::withOpacity(tint, 0.1)) + chipGap;
}

} // namespace kestrov
