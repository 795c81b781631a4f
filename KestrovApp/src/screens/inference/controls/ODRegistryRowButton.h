#pragma once

#include "design/controls/ODControl.h"
#include "design/motion/AnimatedValue.h"
#include "screens/inference/controls/ControlsFigures.h"

namespace kestrov {

// One row of the model registry as a plain button: the family's icon on a tinted tile, the profile's name, its
// precision chip, GPU count and "not downloaded" tag, and a check mark that keeps its room when hidden; a teal fill
// and outline when selected. Drawn at the row's opacity; a row that may not be chosen is disabled.
class ODRegistryRowButton : public ODControl {
    Q_OBJECT

public:
    static constexpr qreal radius = 10;
    static constexpr qreal minimumHeight = 36;

    explicit ODRegistryRowButton(QWidget* parent = nullptr);

    void setRow(const ODRegistryRow& row);
    const ODRegistryRow& row() const { return m_row; }
    // How the row's opacity moves to a new one (at once by default).
    void setMotion(const Motion& motion) { m_motion = motion; }
    qreal shownOpacity(qint64 now) const { return m_opacity.value(now); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    ODRegistryRow m_row;
    bool m_set = false;
    Motion m_motion;
    AnimatedValue m_opacity{1};
};

} // namespace kestrov
