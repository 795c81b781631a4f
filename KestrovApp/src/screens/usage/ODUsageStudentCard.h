#pragma once

#include "design/controls/ODControl.h"
#include "design/controls/ODTilePressStyle.h"
#include "design/motion/AnimatedValue.h"
#include "screens/usage/ODUsageFigures.h"

#include <QImage>

namespace kestrov {

class ODStudentDirectory;

// One reported user as a card that is one button: avatar, name and last-seen reading, the state chip, GPU memory
// against the screen's scale, five counters, the main sign-in origin, the command running or last run and the last
// login; or, for an entry that reports nothing, a notice. The GPU bar eases to a new figure over 0.6 s; while
// pressed the card shrinks to 98.5 % and dims to 90 %. A click, Enter or Space opens it.
class ODUsageStudentCard : public ODControl {
    Q_OBJECT

public:
    static constexpr int barGlideMs = 600;
    static constexpr int appearMs = 250;

    explicit ODUsageStudentCard(const ODStudentDirectory& directory, QWidget* parent = nullptr);

    // Shows `figures`; the first stands at once, later GPU figures glide from what is shown.
    void setFigures(const ODUsageCardFigures& figures);
    const ODUsageCardFigures& figures() const { return m_figures; }
    double shownBar(qint64 now) const { return m_bar.value(now); }
    double shownPress(qint64 now) const { return m_press.shown(now); }

    // Fades the card in while it moves down into place, for a user that joins the grid.
    void appear();
    double shownAppearance(qint64 now) const { return m_appearance.value(now); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void followMotion();
    // The card's drawing at rest (the bar where it stands), kept until the figures, the size or the pixel ratio
    // change, so that a repaint for a neighbour's animation or a scroll lays down one picture.
    void paintCard(QPainter& painter, qint64 now) const;
    const QImage& picture(qint64 now);

    const ODStudentDirectory& m_directory;
    ODUsageCardFigures m_figures;
    AnimatedValue m_bar;
    ODTilePressStyle m_press;
    AnimatedValue m_appearance{1};
    bool m_shown = false;
    QImage m_picture;
    bool m_pictureValid = false;
};

} // namespace kestrov
