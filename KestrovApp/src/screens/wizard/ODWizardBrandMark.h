#pragma once

#include "design/paint/ODPaintedWidget.h"

namespace kestrov {

// The lab's logo at the top of the wizard: 120 pixels across, clipped to a circle with a hairline ring, over a
// deep-teal and a violet glow.
class ODWizardBrandMark : public ODPaintedWidget {
    Q_OBJECT

public:
    static constexpr int side = 120;
    static constexpr char logoResource[] = ":/wizard/orivlab-logo.svg";

    explicit ODWizardBrandMark(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

// The university's mark at the foot of the wizard: 24 pixels tall, as wide as its artwork, at 75 % opacity.
class ODWizardUniversityMark : public ODPaintedWidget {
    Q_OBJECT

public:
    static constexpr int height = 24;
    static constexpr char logoResource[] = ":/wizard/vastrel-logo-white.svg";

    explicit ODWizardUniversityMark(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
