#pragma once

#include <QWidget>

class QLabel;
class QSlider;

namespace kestrov {

// A labelled slider: the setting's name and a value text the owner formats above a teal slider. Dragging (or the
// arrow keys) moves the value linearly over the range and emits valueChanged(); the owner keeps the text in step
// through setDisplay(). A value given from outside is kept as it is, neither rounded nor clamped; only the thumb
// stops at the ends.
class ODSlider : public QWidget {
    Q_OBJECT

public:
    ODSlider(const QString& label,
             const QString& display,
             double value,
             double minimum,
             double maximum,
             QWidget* parent = nullptr);

    double value() const { return m_value; }
    // Places the thumb at `value` without emitting valueChanged().
    void setValue(double value);
    void setDisplay(const QString& display);
    QString display() const;

    QSlider* slider() const { return m_slider; }

signals:
    void valueChanged(double value);

private:
    void moved(int position);

    double m_value;
    double m_minimum;
    double m_maximum;
    QLabel* m_display;
    QSlider* m_slider;
};

} // namespace kestrov
