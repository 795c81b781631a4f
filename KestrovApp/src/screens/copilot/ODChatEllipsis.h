#pragma once

#include <QTimer>
#include <QWidget>

namespace kestrov {

// Three small dots of which one is lit, the light stepping one place every 0.35 s while the ellipsis is
// shown, from the first each time it appears. It always steps: it is the only sign that an answer is
// being waited for, so it does not follow the reduced-motion preference.
class ODChatEllipsis : public QWidget {
    Q_OBJECT

public:
    static constexpr int stepMs = 350;

    explicit ODChatEllipsis(QWidget* parent = nullptr);

    int phase() const { return m_phase; }
    bool isStepping() const { return m_timer.isActive(); }
    // One step of the light; the timer calls it.
    void step();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_phase = 0;
    QTimer m_timer;
};

} // namespace kestrov
