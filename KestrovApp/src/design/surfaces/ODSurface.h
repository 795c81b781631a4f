#pragma once

#include "design/paint/ODPaintedWidget.h"

#include <QPointer>

class QVBoxLayout;

namespace kestrov {

// A block of content on a surface: inset by `padding` on every side, always as wide as offered. With `fill` it
// grows to the height offered and keeps its content at the top (content that itself wants height gets it);
// without, it is as tall as its content at its width (wrapped text included) and a row centres it vertically.
class ODSurface : public ODPaintedWidget {
    Q_OBJECT

public:
    enum class Look {
        glass, // a glass panel
        nestedGlass, // a glass panel inside another
        well, // a recessed, denser well without blur
    };

    ODSurface(Look look, qreal radius, qreal padding, bool fill, QWidget* parent = nullptr);

    Look look() const { return m_look; }
    qreal radius() const { return m_radius; }
    bool fills() const { return m_fill; }

    // Puts `content` on the surface (taking it over), in place of the content before.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Without `fill`, the height the content needs at the current width is also the most the surface takes.
    void keepToContentHeight();

    Look m_look;
    qreal m_radius;
    bool m_fill;
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_content;
};

} // namespace kestrov
