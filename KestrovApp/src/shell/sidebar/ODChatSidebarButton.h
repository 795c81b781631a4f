#pragma once

#include "design/controls/ODControl.h"
#include "design/motion/AnimatedValue.h"
#include "stage/AppSection.h"

#include <QColor>

#include <optional>

namespace kestrov {

class ODDanthDot;
class ODDot;

// The copilot's compact button beside the product mark: it opens the copilot panel for the section shown, or
// closes it, and shows without opening it whether a question runs or an answer waits (a badge and the tooltip).
// It only asks; the shell owns the panel and the conversation and tells the button their state.
class ODChatSidebarButton : public ODControl {
    Q_OBJECT

public:
    static constexpr int side = 28;
    // How far the badge's dot stands out past the tile's top-trailing corner.
    static constexpr int badgeOffset = 3;
    // Room around the tile for the badge and the glow of its pulsing dot, which reaches past the dot by 1.1 of its
    // size: a widget clips its children, and a glow cut at the button's edge shows as a square.
    static constexpr int badgeRoom = 10;

    // What the button shows of the conversation.
    struct State {
        bool open = false;
        bool thinking = false;
        bool unread = false;
        bool failed = false;
        bool operator==(const State&) const = default;
    };
    struct Badge {
        QColor color;
        bool pulsing = false;
        bool operator==(const Badge&) const = default;
    };

    // A pulsing teal dot while a question runs, else a red or green dot for an unread answer that failed or not.
    static std::optional<Badge> badge(const State& state);
    static QString helpText(const State& state, AppSection section);

    explicit ODChatSidebarButton(QWidget* parent = nullptr);

    void setState(const State& state, AppSection section);
    const State& state() const { return m_state; }
    // The badge widget shown, if any (for tests and captures).
    QWidget* badgeWidget() const;

    QSize sizeHint() const override;

protected:
    // Only the tile takes clicks, not the room around it.
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    void pressTo(double target);
    QRectF tile() const;

    State m_state;
    AnimatedValue m_press;
    ODDanthDot* m_pulse;
    ODDot* m_dot;
};

} // namespace kestrov
