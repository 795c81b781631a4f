#pragma once

#include "design/paint/ODPaintedWidget.h"

namespace kestrov {

// A painted component drawn from one value: a new value that differs redraws it and lets the layout ask for its
// size again (unless the component knows its size stays). `Value` is a plain struct with operator==.
template <class Value>
class ODValueView : public ODPaintedWidget {
public:
    const Value& value() const { return m_value; }

    void setValue(Value value)
    {
        if (value == m_value)
            return;
        const bool resized = sizeMayChange(value);
        m_value = std::move(value);
        valueChanged();
        if (resized)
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
    // Whether `next` may need another size than the value in place: a component whose size follows only part of
    // its value says so, sparing the layouts above it a pass for every new figure.
    virtual bool sizeMayChange(const Value& next) const
    {
        Q_UNUSED(next);
        return true;
    }

    Value m_value;
};

} // namespace kestrov
