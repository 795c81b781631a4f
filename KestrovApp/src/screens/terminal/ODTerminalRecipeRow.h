#pragma once

#include "design/motion/AnimatedValue.h"
#include "screens/terminal/ODTerminalRailFigures.h"

#include <QWidget>

#include <functional>

namespace kestrov {

// One recipe of the rail: its icon tile, name and impact badge, the filled command shortened in the middle, and
// the chips of its last send. The whole row is the button: a click, or Space or Return while it has the focus,
// types the recipe into the session. Outside a live session it is dimmed and takes neither. The hover fill shows
// only on an enabled row and fades in over 0.12 s; the flash after a send fades in over 0.14 s and out again when
// the session clears it.
class ODTerminalRecipeRow : public QWidget {
    Q_OBJECT

public:
    using Action = std::function<void(const ResolvedTerminalRecipe&)>;

    explicit ODTerminalRecipeRow(Action action, QWidget* parent = nullptr);

    void setFigures(const ODTerminalRecipeRowFigures& figures);
    const ODTerminalRecipeRowFigures& figures() const { return m_figures; }
    bool isHovering() const { return m_hovering; }
    // The background as it stands once the fades are over.
    QColor background() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void activate();
    void setHovering(bool hovering);
    void followFades();

    Action m_action;
    ODTerminalRecipeRowFigures m_figures;
    bool m_hovering = false;
    bool m_pressed = false;
    AnimatedValue m_hoverLevel;
    AnimatedValue m_flashLevel;
};

} // namespace kestrov
