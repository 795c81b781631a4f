#include "design/controls/ODChip.h"

#include "design/components/ODTag.h"
#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QPainter>

namespace kestrov {

namespace {

QFont chipFont()
{
    return ODFont::mono(10.5);
}

} // namespace

ODChip::ODChip(Value value, std::function<void()> action, QWidget* parent)
    : ODControl(parent)
{
    checkOnlyByOwner();
    setFont(chipFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    setValue(std::move(value));
}

void ODChip::setValue(Value value)
{
    m_value = std::move(value);
    setText(m_value.label);
    setChecked(m_value.isOn);
    updateGeometry();
    update();
}

ControlLook ODChip::look(const Value& value)
{
    if (value.isOn)
        return {ODColor::canvas, value.tint, value.tint, 1};
    return {ODColor::textSecondary, ODColor::nested, ODColor::hairline, 1};
}

QSize ODChip::sizeHint() const
{
    return ODTag::capsuleSize(m_value.label, chipFont(), 12, 6);
}

void ODChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF box = rect();
    const QPainterPath shape = ContinuousShape::capsule(box);
    ControlPaint::paintLabelled(painter, box, shape, m_value.label, chipFont(), look(m_value));
    if (showsFocusRing())
        ControlPaint::paintFocusRing(painter, shape);
}

} // namespace kestrov
