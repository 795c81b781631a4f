#pragma once

#include "design/tokens/ODColor.h"

#include <QWidget>

class QVBoxLayout;

namespace kestrov {

// The card the current chapter is told on: its content padded 22 above and below and 24 at the sides, at the top
// of all the room offered, over a faint indigo-to-teal gradient with a hairline edge.
class ODStoryNarrativeCard : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal radius = 16;
    // The gradient's first colour (99, 102, 241).
    static constexpr QColor gradientIndigo = rgbF(0.38823529411764707, 0.4, 0.9450980392156862);

    explicit ODStoryNarrativeCard(QWidget* parent = nullptr);

    // The stack the card's content goes in, 12 apart.
    QVBoxLayout* content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_content;
};

} // namespace kestrov
