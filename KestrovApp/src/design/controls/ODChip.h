#pragma once

#include "design/controls/ControlPaint.h"

#include "design/controls/ODControl.h"

#include <functional>

namespace kestrov {

// What ODChip shows.
struct ODChipValue {
    QString label;
    bool isOn = false;
    QColor tint;
    bool operator==(const ODChipValue&) const = default;
};

// A small capsule toggle of a filter row: dark text on the tint while on, dim text on a nested fill while off. A
// click (or Space) emits clicked() and runs the action, but never changes the chip: the owner flips its own state
// and gives the chip the new value. Its on state is reported as checked to assistive technology.
class ODChip : public ODControl {
    Q_OBJECT

public:
    using Value = ODChipValue;

    explicit ODChip(Value value, std::function<void()> action = {}, QWidget* parent = nullptr);

    const Value& value() const { return m_value; }
    void setValue(Value value);

    static ControlLook look(const Value& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Value m_value;
};

} // namespace kestrov
