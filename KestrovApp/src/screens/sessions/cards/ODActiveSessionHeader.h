#pragma once

#include "design/components/ODDot.h"
#include "design/motion/AnimatedValue.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace kestrov {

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
//
// The dot's glow reaches past the header's short height and its left edge, where the header's own bounds would
// cut it: the dot is a child of the header's parent, laid over the header, and that parent keeps `glowRoom` free
// left of the header.
class ODActiveSessionHeader : public QWidget {
    Q_OBJECT

public:
    static constexpr double changeSeconds = 0.6;
    static constexpr int glowRoom = 8;

    explicit ODActiveSessionHeader(QWidget* parent = nullptr);
    ~ODActiveSessionHeader() override;

    void setValue(const ODActiveSessionHeaderValue& value);
    const ODActiveSessionHeaderValue& value() const { return m_value; }
    ODDot* dot() const { return m_dot; }
    // How far the last change has come at `now`: 0 just changed, 1 done.
    double change(qint64 now) const { return m_change.value(now); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* dotParent();
    void placeDot();

    ODActiveSessionHeaderValue m_value;
    ODActiveSessionHeaderValue m_previous;
    AnimatedValue m_change{1};
    bool m_shown = false;
    QPointer<ODDot> m_dot;
};

} // namespace kestrov
