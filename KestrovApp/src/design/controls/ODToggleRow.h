#pragma once

#include <QWidget>

#include <optional>

namespace kestrov {

class ODSwitch;

// A titled settings row ending in an ODSwitch: the title (and an optional smaller detail line under it) at the
// left, the switch at the right aligned with the top of the title, a faint rule along the bottom so stacked rows
// are separated. Only the switch reacts to the pointer; the texts do not. The switch is named after the title
// for assistive technology.
class ODToggleRow : public QWidget {
    Q_OBJECT

public:
    ODToggleRow(const QString& title, std::optional<QString> detail, bool isOn, QWidget* parent = nullptr);

    ODSwitch* switchControl() const { return m_switch; }
    bool isOn() const;
    // Changes the state from elsewhere; the knob slides to it.
    void setOn(bool on);

signals:
    void toggled(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ODSwitch* m_switch;
};

} // namespace kestrov
