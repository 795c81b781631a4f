#include "screens/processes/ODProcessKillCell.h"

#include "design/format/PlainToolTip.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODFont.h"
#include "screens/processes/ODProcessColumns.h"
#include "screens/processes/ODProcessKillButton.h"
#include "screens/processes/ODProcessSpinner.h"

#include <QPainter>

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
    m_cell = cell;
    m_button->setCell(cell);
    m_button->setVisible(cell.state == ODKillCellState::button);
    m_spinner->setVisible(cell.state == ODKillCellState::terminating);
    setToolTip(cell.state == ODKillCellState::unavailable ? PlainToolTip::from(cell.toolTip) : QString());
    place();
    update();
}

QSize ODProcessKillCell::sizeHint() const
{
    return QSize(int(ODProcessColumns::killWidth), m_button->sizeHint().height());
}

void ODProcessKillCell::paintEvent(QPaintEvent*)
{
    if (m_cell.state != ODKillCellState::outcome && m_cell.state != ODKillCellState::unavailable)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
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
