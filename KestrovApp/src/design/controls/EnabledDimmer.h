#pragma once

#include <QObject>

class QGraphicsOpacityEffect;
class QWidget;

namespace kestrov {

// Dims a control to 40 % (or the opacity given) while it is disabled, as a disabled button reads, and back when it is
// enabled again. It lives as a child of the control it dims.
class EnabledDimmer : public QObject {
    Q_OBJECT

public:
    static constexpr qreal disabledOpacity = 0.4;

    // Makes `control` follow its enabled state from now on.
    static void follow(QWidget* control, qreal opacity = disabledOpacity);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EnabledDimmer(QWidget* control, qreal opacity);
    void followState(const QWidget* control);

    QGraphicsOpacityEffect* m_effect;
    qreal m_opacity;
};

} // namespace kestrov
