#include "shell/sidebar/ODChatSidebarButton.h"

#include "design/components/ODDanthDot.h"
#include "design/components/ODDot.h"
#include "design/controls/ControlPaint.h"
#include "design/icons/SymbolIcons.h"
#include "design/motion/MotionClock.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/Glow.h"
#include "design/tokens/ODColor.h"
#include "shell/sidebar/ODNavRow.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace kestrov {

namespace {

constexpr qreal badgeSide = 6;
constexpr char16_t symbol[] = u"bubble.left.and.text.bubble.right";

} // namespace

std::optional<ODChatSidebarButton::Badge> ODChatSidebarButton::badge(const State& state)
{
    if (state.thinking)
        return Badge{ODColor::teal, true};
    if (state.unread)
        return Badge{state.failed ? ODColor::red : ODColor::green, false};
    return std::nullopt;
}

QString ODChatSidebarButton::helpText(const State& state, AppSection section)
{
    if (state.thinking)
        return u"Copilot is asking…"_s;
    if (state.unread)
        return state.failed ? u"Copilot: the last question failed — open to read it"_s
                            : u"Copilot has an answer ready"_s;
    if (state.open)
        return u"Close Copilot"_s;
    return u"Ask Copilot about "_s + rawValue(section);
}

ODChatSidebarButton::ODChatSidebarButton(QWidget* parent)
    : ODControl(parent)
    , m_pulse(new ODDanthDot(ODColor::teal, badgeSide, this))
    , m_dot(new ODDot({ODColor::green, false, badgeSide}, this))
{
    checkOnlyByOwner();
    setFixedSize(sizeHint());
    setAccessibleName(u"Copilot"_s);
    const QRectF box = tile();
    const QRect badgeBox(static_cast<int>(box.right() - badgeSide + badgeOffset),
                         static_cast<int>(box.top() - badgeOffset), static_cast<int>(badgeSide),
                         static_cast<int>(badgeSide));
    for (QWidget* dot : {static_cast<QWidget*>(m_pulse), static_cast<QWidget*>(m_dot)}) {
        dot->setGeometry(badgeBox);
        dot->setAttribute(Qt::WA_TransparentForMouseEvents);
        dot->hide();
    }
    m_pulse->setObjectName(u"copilotBadgePulse"_s);
    m_dot->setObjectName(u"copilotBadgeDot"_s);
    connect(this, &QAbstractButton::pressed, this, [this] { pressTo(1); });
    connect(this, &QAbstractButton::released, this, [this] { pressTo(0); });
    setState({}, AppSection::dashboard);
}

void ODChatSidebarButton::setState(const State& state, AppSection section)
{
    m_state = state;
    setChecked(state.open);
    setToolTip(helpText(state, section));
    const std::optional<Badge> shown = badge(state);
    m_pulse->setVisible(shown && shown->pulsing);
    m_dot->setVisible(shown && !shown->pulsing);
    if (shown && !shown->pulsing)
        m_dot->setValue({shown->color, false, badgeSide});
    update();
}

QWidget* ODChatSidebarButton::badgeWidget() const
{
    if (!m_pulse->isHidden())
        return m_pulse;
    if (!m_dot->isHidden())
        return m_dot;
    return nullptr;
}

QSize ODChatSidebarButton::sizeHint() const
{
    return QSize(side + 2 * badgeRoom, side + 2 * badgeRoom);
}

QRectF ODChatSidebarButton::tile() const
{
    return QRectF(badgeRoom, badgeRoom, side, side);
}

bool ODChatSidebarButton::hitButton(const QPoint& pos) const
{
    return tile().contains(pos);
}

void ODChatSidebarButton::pressTo(double target)
{
    m_press.setTarget(target, Motion::easeOut(ODNavRow::pressSeconds), MotionClock::now());
    MotionClock::transitions().subscribe(this, [this] {
        update();
        if (!m_press.isMoving(MotionClock::now()))
            MotionClock::transitions().unsubscribe(this);
    });
    update();
}

void ODChatSidebarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal progress = m_press.value(MotionClock::now());
    painter.setOpacity(ODNavRow::pressedOpacity(progress));
    const QPointF centre = tile().center();
    painter.translate(centre);
    painter.scale(ODNavRow::pressedScale(progress), ODNavRow::pressedScale(progress));
    painter.translate(-centre);

    const bool open = m_state.open;
    const QPainterPath shape = ContinuousShape::roundedRect(tile(), 8);
    painter.fillPath(shape, ODColor::withOpacity(ODColor::teal, open ? 0.2 : 0.11));
    const qreal iconSide = SymbolIcons::sideForPointSize(13);
    const QRectF icon(centre - QPointF(iconSide / 2, iconSide / 2), QSizeF(iconSide, iconSide));
    const QFont::Weight weight = open ? QFont::DemiBold : QFont::Medium;
    if (open) {
        Glow::drawPath(painter, ODNavRow::symbolOutline(QString::fromUtf16(symbol), icon, weight),
                       ODColor::withOpacity(ODColor::teal, 0.7), 5);
    }
    SymbolIcons::paint(painter, symbol, icon, ODColor::teal, weight);
    if (open) {
        painter.strokePath(ContinuousShape::roundedRect(tile().adjusted(0.5, 0.5, -0.5, -0.5), 8),
                           QPen(ODColor::withOpacity(ODColor::teal, 0.35), 1));
    }
    if (showsFocusRing())
        ControlPaint::paintFocusRing(painter, shape);
}

} // namespace kestrov
