#include "design/controls/ODChip.h"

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
    setLabel({QSizeF(12, 6)});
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

void ODChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPainterPath outline = shape();
    ControlPaint::paintLabelled(painter, textBox(), outline, m_value.label, font(), look(m_value));
    if (showsFocusRing())
        ControlPaint::paintFocusRing(painter, outline);
}

} // namespace kestrov
