#pragma once

#include "design/motion/AnimatedValue.h"

#include <QColor>
#include <QWidget>

namespace kestrov {

class ODDot;

// The value ODActiveSessionHeader is drawn from.
struct ODActiveSessionHeaderValue {
    QString stateText;
    QColor stateColor;
    bool breathing = false;
    QString role;
    bool operator==(const ODActiveSessionHeaderValue&) const = default;
};

// The active server's state: its dot (breathing while connected), the state text in its colour and the viewer's
// role at the right. A change of state cross-fades the text and its colour over 0.6 s, easing in and out.
class ODActiveSessionHeader : public QWidget {
    Q_OBJECT

public:
    static constexpr double changeSeconds = 0.6;

    explicit ODActiveSessionHeader(QWidget* parent = nullptr);

    void setValue(const ODActiveSessionHeaderValue& value);
    const ODActiveSessionHeaderValue& value() const { return m_value; }
    ODDot* dot() const { return m_dot; }
    // How far the last change has come at `now`: 0 just changed, 1 done.
    double change(qint64 now) const { return m_change.value(now); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeDot();

    ODActiveSessionHeaderValue m_value;
    ODActiveSessionHeaderValue m_previous;
    AnimatedValue m_change{1};
    bool m_shown = false;
    ODDot* m_dot = nullptr;
};

} // namespace kestrov
