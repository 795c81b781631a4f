#include "design/controls/ODStepper.h"

#include "design/controls/ControlPaint.h"
#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace kestrov {

namespace {

constexpr QSize stepSize{24, 20};
constexpr qreal disabledOpacity = 0.35;

// One half of the stepper's pair: a "−" or a "+" drawn over a faint well, dimmed at the range's end. The
// stepper keeps the focus, so the halves never take it.
class StepButton : public QAbstractButton {
public:
    StepButton(const QString& symbol, bool leading, QWidget* parent)
        : QAbstractButton(parent)
        , m_leading(leading)
    {
        setText(symbol);
        setFocusPolicy(Qt::NoFocus);
        setAutoRepeat(true);
        setFont(ODFont::mono(12, QFont::Medium));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return stepSize; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? (isDown() ? 0.6 : 1.0) : disabledOpacity);
        // Each half rounds its outer corners only, so the pair reads as one capsule split in the middle.
        const QRectF box = QRectF(rect()).adjusted(m_leading ? 0.5 : 0, 0.5, m_leading ? 0 : -0.5, -0.5);
        QPainterPath shape = ContinuousShape::roundedRect(box.adjusted(m_leading ? 0 : -8, 0, m_leading ? 8 : 0, 0), 6);
        painter.setClipRect(box);
        painter.fillPath(shape, ODColor::well);
        painter.strokePath(shape, QPen(ODColor::hairline, 1));
        if (!m_leading)
            painter.fillRect(QRectF(box.left(), box.top(), 1, box.height()), ODColor::hairline);
        painter.setPen(ODColor::textSecondary);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool m_leading;
};

} // namespace

ODStepper::ODStepper(qint64 minimum, qint64 maximum, qint64 value, QWidget* parent)
    : QWidget(parent)
    , m_minimum(minimum)
    , m_maximum(std::max(minimum, maximum))
    , m_value(std::clamp(value, m_minimum, m_maximum))
    , m_label(ControlPaint::plainLabel({}, ODFont::mono(12, QFont::Medium), ODColor::tealSoft))
    , m_down(new StepButton(QStringLiteral("−"), true, nullptr))
    , m_up(new StepButton(QStringLiteral("+"), false, nullptr))
    , m_buttons(new QWidget)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_label->setObjectName(QStringLiteral("stepper-value"));
    m_label->setMinimumWidth(18);
    m_down->setObjectName(QStringLiteral("stepper-decrement"));
    m_up->setObjectName(QStringLiteral("stepper-increment"));
    m_down->setAccessibleName(QStringLiteral("Decrement"));
    m_up->setAccessibleName(QStringLiteral("Increment"));
    auto* pair = new QHBoxLayout(m_buttons);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(0);
    pair->addWidget(m_down);
    pair->addWidget(m_up);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(8);
    row->addWidget(m_label);
    row->addWidget(m_buttons);
    connect(m_down, &QAbstractButton::clicked, this, [this] { stepBy(-1); });
    connect(m_up, &QAbstractButton::clicked, this, [this] { stepBy(1); });
    render();
}

void ODStepper::setValue(qint64 value)
{
    value = std::clamp(value, m_minimum, m_maximum);
    if (value == m_value)
        return;
    m_value = value;
    render();
    emit valueChanged(m_value);
}

void ODStepper::stepBy(qint64 steps)
{
    setValue(m_value + steps);
}

void ODStepper::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up) {
        stepBy(1);
    } else if (event->key() == Qt::Key_Down) {
        stepBy(-1);
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ODStepper::focusInEvent(QFocusEvent* event)
{
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QWidget::focusInEvent(event);
    update();
}

void ODStepper::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus = false;
    QWidget::focusOutEvent(event);
    update();
}

void ODStepper::paintEvent(QPaintEvent*)
{
    if (!hasFocus() || !m_keyboardFocus)
        return;
    QPainter painter(this);
    ControlPaint::paintFocusRing(painter,
                                 ContinuousShape::roundedRect(QRectF(m_buttons->geometry()).adjusted(-2, -2, 2, 2), 8));
}

void ODStepper::render()
{
    m_label->setText(QString::number(m_value));
    m_down->setEnabled(m_value > m_minimum);
    m_up->setEnabled(m_value < m_maximum);
}

} // namespace kestrov
