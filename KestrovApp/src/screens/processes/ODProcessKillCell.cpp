#include "screens/processes/ODProcessKillCell.h"

#include "design/format/PlainToolTip.h"
#include "design/motion/MotionClock.h"
#include "design/motion/ReducedMotion.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODFont.h"
#include "screens/processes/ODProcessColumns.h"
#include "screens/processes/ODProcessKillButton.h"
#include "screens/processes/ODProcessSpinner.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>

#include <algorithm>

namespace kestrov {

namespace {

QFont textFont(ODKillCellState state)
{
    return ODFont::mono(state == ODKillCellState::outcome ? 9.5 : 10);
}

} // namespace

ODProcessKillCell::ODProcessKillCell(QWidget* parent)
    : QWidget(parent)
    , m_button(new ODProcessKillButton(this))
    , m_spinner(new ODProcessSpinner(this))
{
    setObjectName(QStringLiteral("process-kill-cell"));
    setAttribute(Qt::WA_NoMousePropagation);
    setFixedWidth(int(ODProcessColumns::killWidth));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Never shorter than the button, whose outline would lose its top and bottom.
    setMinimumHeight(m_button->sizeHint().height());
    m_button->setObjectName(QStringLiteral("process-kill-button"));
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        if (m_cell.enabled && m_onKill)
            m_onKill();
    });
    setCell(m_cell);
}

void ODProcessKillCell::setCell(const ODKillCell& cell)
{
    const bool looksOther = cell.state != m_cell.state || cell.text != m_cell.text || cell.color != m_cell.color;
    const bool fades = looksOther && m_motion.animates() && !ReducedMotion::isOn() && isVisible();
    if (fades) {
        // The old look, children included, fades out under the new one.
        m_before = grab();
        m_blend.jumpTo(0);
        m_blend.setTarget(1, m_motion, MotionClock::now());
    }
    m_cell = cell;
    m_button->setCell(cell);
    m_button->setVisible(cell.state == ODKillCellState::button);
    m_spinner->setVisible(cell.state == ODKillCellState::terminating);
    setToolTip(cell.state == ODKillCellState::unavailable ? PlainToolTip::from(cell.toolTip) : QString());
    place();
    if (fades) {
        for (QWidget* child : {static_cast<QWidget*>(m_button), static_cast<QWidget*>(m_spinner)})
            child->setGraphicsEffect(new QGraphicsOpacityEffect(child));
        MotionClock::transitions().subscribe(this, [this] { blendStep(); });
        blendStep();
    }
    update();
}

void ODProcessKillCell::blendStep()
{
    const qint64 now = MotionClock::now();
    const bool moving = m_blend.isMoving(now);
    for (QWidget* child : {static_cast<QWidget*>(m_button), static_cast<QWidget*>(m_spinner)}) {
        if (!moving)
            child->setGraphicsEffect(nullptr);
        else if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(child->graphicsEffect()))
            effect->setOpacity(m_blend.value(now));
    }
    if (!moving) {
        m_before = QPixmap();
        MotionClock::transitions().unsubscribe(this);
    }
    update();
}

QSize ODProcessKillCell::sizeHint() const
{
    return QSize(int(ODProcessColumns::killWidth), m_button->sizeHint().height());
}

void ODProcessKillCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double blend = m_before.isNull() ? 1 : std::clamp(m_blend.value(MotionClock::now()), 0.0, 1.0);
    if (blend < 1) {
        painter.setOpacity(1 - blend);
        painter.drawPixmap(0, 0, m_before);
        painter.setOpacity(blend);
    }
    if (m_cell.state != ODKillCellState::outcome && m_cell.state != ODKillCellState::unavailable)
        return;
    TextLine::draw(painter, QRectF(rect()), m_cell.text, textFont(m_cell.state), m_cell.color, Qt::AlignCenter);
}

void ODProcessKillCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void ODProcessKillCell::place()
{
    const QSize button(width(), m_button->sizeHint().height());
    m_button->setGeometry(QRect(QPoint(0, (height() - button.height()) / 2), button));
    const int side = ODProcessSpinner::side;
    m_spinner->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
}

} // namespace kestrov
