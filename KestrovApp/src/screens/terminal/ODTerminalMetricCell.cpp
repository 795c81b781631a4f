#include "screens/terminal/ODTerminalMetricCell.h"

#include "design/components/ODDanthDot.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal labelSpacing = 3;
constexpr qreal dotSide = 6;
constexpr qreal dotSpacing = 6;

QFont labelFont()
{
    return TextLine::tracked(ODFont::title(8.5, QFont::DemiBold), 2.04);
}

qreal lineHeight(const QFont& font)
{
    const QFontMetricsF metrics(font);
    return metrics.ascent() + metrics.descent();
}

} // namespace

ODTerminalMetricCell::ODTerminalMetricCell(Value value, int width, QWidget* parent)
    : ODValueView(std::move(value), parent)
    , m_plainDot(new ODDot({ODColor::textTertiary, false, dotSide}, this))
    , m_breathingDot(new ODDanthDot(ODColor::green, dotSide, this))
{
    setFixedWidth(width);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    valueChanged();
    seatDots();
}

ODTerminalMetricCell::~ODTerminalMetricCell()
{
    delete m_plainDot;
    delete m_breathingDot;
}

QSize ODTerminalMetricCell::sizeHint() const
{
    const QFont value = ODFont::mono(valueFontSize());
    return {width(), int(std::ceil(lineHeight(labelFont()) + labelSpacing + lineHeight(value)))};
}

QWidget* ODTerminalMetricCell::shownDot() const
{
    switch (m_value.dot) {
    case ODTerminalCellDot::plain:
        return m_plainDot;
    case ODTerminalCellDot::breathing:
        return m_breathingDot;
    case ODTerminalCellDot::none:
        break;
    }
    return nullptr;
}

qreal ODTerminalMetricCell::valueFontSize() const
{
    // The session's label is a half size smaller than the figures.
    return m_value.dot == ODTerminalCellDot::none ? 11.5 : 11;
}

void ODTerminalMetricCell::valueChanged()
{
    m_plainDot->setValue({m_value.color, false, dotSide});
    m_breathingDot->setValue({m_value.color, true, dotSide});
    showDots();
    placeDot();
}

void ODTerminalMetricCell::showDots()
{
    if (!m_plainDot || !m_breathingDot)
        return;
    m_plainDot->setVisible(!isHidden() && m_value.dot == ODTerminalCellDot::plain);
    m_breathingDot->setVisible(!isHidden() && m_value.dot == ODTerminalCellDot::breathing);
}

void ODTerminalMetricCell::seatDots()
{
    for (QWidget* dot : {static_cast<QWidget*>(m_plainDot), static_cast<QWidget*>(m_breathingDot)}) {
        if (!dot)
            continue;
        dot->setParent(parentWidget() ? parentWidget() : this);
        dot->raise();
    }
    showDots();
    placeDot();
}

bool ODTerminalMetricCell::event(QEvent* event)
{
    const bool handled = ODValueView::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
        seatDots();
        break;
    case QEvent::Move:
        placeDot();
        break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        showDots();
        break;
    default:
        break;
    }
    return handled;
}

void ODTerminalMetricCell::resizeEvent(QResizeEvent* event)
{
    ODValueView::resizeEvent(event);
    placeDot();
}

void ODTerminalMetricCell::placeDot()
{
    const qreal top = (height() - sizeHint().height()) / 2.0;
    const qreal valueTop = top + lineHeight(labelFont()) + labelSpacing;
    const qreal centre = valueTop + lineHeight(ODFont::mono(valueFontSize())) / 2;
    QRect box(0, int(std::round(centre - dotSide / 2)), int(dotSide), int(dotSide));
    if (!m_plainDot || !m_breathingDot)
        return;
    if (m_plainDot->parentWidget() != this)
        box.translate(pos());
    m_plainDot->setGeometry(box);
    m_breathingDot->setGeometry(box);
}

void ODTerminalMetricCell::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont label = labelFont();
    const QFont value = ODFont::mono(valueFontSize());
    const qreal top = box.top() + (box.height() - sizeHint().height()) / 2.0;
    // The caption keeps its natural size even where it runs past the cell.
    TextLine::drawAtBaseline(painter, {box.left(), top + QFontMetricsF(label).ascent()}, m_value.label, label,
                             ODColor::textTertiary);
    const qreal valueX = box.left() + (m_value.dot == ODTerminalCellDot::none ? 0 : dotSide + dotSpacing);
    const qreal valueTop = top + lineHeight(label) + labelSpacing;
    TextLine::drawAtBaseline(painter, {valueX, valueTop + QFontMetricsF(value).ascent()}, m_value.text, value,
                             m_value.color);
}

} // namespace kestrov
