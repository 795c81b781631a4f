#pragma once

#include <QColor>
#include <QWidget>

namespace kestrov {

// A rounded box in a fill and a one-pixel outline, behind whatever layout it is given: the tinted notes, banners
// and cards of the views that draw with the desktop's standard colours rather than glass.
class ODTintedBox : public QWidget {
    Q_OBJECT

public:
    ODTintedBox(QColor fill, QColor outline, qreal radius = 10, QWidget* parent = nullptr);

    void setColors(const QColor& fill, const QColor& outline);
    QColor fill() const { return m_fill; }
    QColor outline() const { return m_outline; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_fill;
    QColor m_outline;
    qreal m_radius;
};

} // namespace kestrov
