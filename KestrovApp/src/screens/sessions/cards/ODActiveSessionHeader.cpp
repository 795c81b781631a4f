#include "screens/sessions/cards/ODActiveSessionHeader.h"

#include "design/components/ODDanthDot.h"
#include "design/motion/MotionClock.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal dotSize = 7;
constexpr qreal spacing = 7;

QFont stateFont()
{
    return ODFont::mono(12, QFont::Medium);
}

QFont roleFont()
{
    return ODFont::mono(10);
}

QColor mixed(const QColor& from, const QColor& to, double t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

} // namespace

ODActiveSessionHeader::ODActiveSessionHeader(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

ODActiveSessionHeader::~ODActiveSessionHeader()
{
    delete m_dot;
}

void ODActiveSessionHeader::setValue(const ODActiveSessionHeaderValue& value)
{
    if (m_shown && value == m_value)
        return;
    // The dot is a breathing one only while connected; it is rebuilt when that changes, so it starts lit.
    if (!m_dot || m_value.breathing != value.breathing) {
        delete m_dot;
        m_dot = value.breathing ? new ODDanthDot(value.stateColor, dotSize, dotParent())
                                : new ODDot({value.stateColor, true, dotSize}, dotParent());
        m_dot->setObjectName(QStringLiteral("session-state-dot"));
        m_dot->raise();
        placeDot();
    }
    m_dot->setValue({value.stateColor, true, dotSize});
    // A header not on screen takes its new state at once.
    const bool stateChanged
        = m_shown && isVisible() && (value.stateText != m_value.stateText || value.stateColor != m_value.stateColor);
    m_previous = m_value;
    m_value = value;
    if (stateChanged) {
        const qint64 now = MotionClock::now();
        m_change.jumpTo(0);
        m_change.setTarget(1, Motion::easeInOut(changeSeconds), now);
        MotionClock::transitions().subscribe(this, [this] {
            update();
            if (!m_change.isMoving(MotionClock::now()))
                MotionClock::transitions().unsubscribe(this);
        });
    }
    m_shown = true;
    update();
}

bool ODActiveSessionHeader::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        if (m_dot)
            m_dot->setParent(dotParent());
        placeDot();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        placeDot();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

QWidget* ODActiveSessionHeader::dotParent()
{
    return parentWidget() ? parentWidget() : this;
}

void ODActiveSessionHeader::placeDot()
{
    if (!m_dot)
        return;
    const QPoint at(0, int(std::round((height() - 1 - dotSize) / 2)));
    m_dot->move(m_dot->parentWidget() == this ? at : pos() + at);
    m_dot->setVisible(!isHidden());
}

QSize ODActiveSessionHeader::sizeHint() const
{
    return {240, int(std::ceil(QFontMetricsF(stateFont()).height())) + 1};
}

QSize ODActiveSessionHeader::minimumSizeHint() const
{
    return {80, sizeHint().height()};
}

void ODActiveSessionHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0, 0, 0, -1);
    const double t = m_change.value(MotionClock::now());
    const QRectF roleBox = box.adjusted(dotSize + spacing, 0, 0, 0);
    const TextLine::Fitted role = TextLine::draw(painter, roleBox, m_value.role, roleFont(), ODColor::textTertiary,
                                                 Qt::AlignRight | Qt::AlignVCenter);
    const QRectF stateBox(box.left() + dotSize + spacing, box.top(),
                          std::max<qreal>(0, roleBox.width() - role.width - 4), box.height());
    const QColor color
        = mixed(m_previous.stateColor.isValid() ? m_previous.stateColor : m_value.stateColor, m_value.stateColor, t);
    if (t < 1 && m_previous.stateText != m_value.stateText) {
        painter.setOpacity(1 - t);
        TextLine::draw(painter, stateBox, m_previous.stateText, stateFont(), color);
        painter.setOpacity(t);
    }
    TextLine::draw(painter, stateBox, m_value.stateText, stateFont(), color);
}

} // namespace kestrov
