#pragma once

#include "design/paint/ODPaintedWidget.h"

namespace kestrov {

// A painted component drawn from one value: a new value that differs redraws it and lets the layout ask for its
// size again. `Value` is a plain struct with operator==.
template <class Value>
class ODValueView : public ODPaintedWidget {
public:
    const Value& value() const { return m_value; }

    void setValue(Value value)
    {
        if (value == m_value)
            return;
        m_value = std::move(value);
        valueChanged();
        updateGeometry();
        refresh();
    }

protected:
    explicit ODValueView(Value value, QWidget* parent)
        : ODPaintedWidget(parent)
        , m_value(std::move(value))
    {
    }

    // Called after a new value is in place, before the redraw (to follow it with sizes, animations).
    virtual void valueChanged() { }

    Value m_value;
};

} // namespace kestrov
