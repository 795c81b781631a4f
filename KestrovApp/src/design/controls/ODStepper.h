#pragma once

#include <QAbstractButton>
#include <QWidget>

class QLabel;

namespace kestrov {

// A whole number within a closed range: the value in the mono face (at least 18 wide), then a "−" and a "+" that
// step it by one and are disabled at the range's ends. It takes the focus by Tab and then steps with Up and Down.
// A value set from outside is clamped to the range. Kept at its ideal size.
class ODStepper : public QWidget {
    Q_OBJECT

public:
    ODStepper(qint64 minimum, qint64 maximum, qint64 value, QWidget* parent = nullptr);

    qint64 value() const { return m_value; }
    qint64 minimum() const { return m_minimum; }
    qint64 maximum() const { return m_maximum; }
    // Clamps to the range; emits valueChanged() when the value changes.
    void setValue(qint64 value);
    void stepBy(qint64 steps);

    QLabel* valueLabel() const { return m_label; }
    QAbstractButton* decrementButton() const { return m_down; }
    QAbstractButton* incrementButton() const { return m_up; }

signals:
    void valueChanged(qint64 value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    qint64 m_minimum;
    qint64 m_maximum;
    qint64 m_value;
    QLabel* m_label;
    QAbstractButton* m_down;
    QAbstractButton* m_up;
    QWidget* m_buttons;
    bool m_keyboardFocus = false;
};

} // namespace kestrov
