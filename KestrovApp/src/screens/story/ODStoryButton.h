#pragma once

#include "design/controls/ODButton.h"
#include "design/motion/AnimatedValue.h"

#include <QImage>

namespace kestrov {

// The lab story's buttons: a house button whose style and tint follow the digest's state (filled while the form
// is open, green once the digest went), and whose label may lead with a mark: a turning arc while the digest is on
// its way, or a check mark once it went.
class ODStoryButton : public ODButton {
    Q_OBJECT

public:
    enum class Mark { none, progress, check };

    ODStoryButton(const QString& text, Style style, const QColor& tint, QWidget* parent = nullptr);

    Style shownStyle() const { return m_shownStyle; }
    QColor shownTint() const { return m_shownTint; }
    void setLook(Style style, const QColor& tint);

    Mark mark() const { return m_mark; }
    void setMark(Mark mark);

    // Shows the changes of label, look and mark that follow as a cross-fade over `motion` from how the button looks
    // now; without motion (or while motion is reduced) they show at once.
    void easeChange(const Motion& motion);
    // How far the cross-fade has come at `now`: 0 (the look before) to 1 (the look now, also when none runs).
    double easedShare(qint64 now) const { return m_eased.value(now); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Where the mark sits, left of the centred label.
    QRectF markBox() const;
    // The button as it looks now, on a transparent picture of its size.
    QImage picture() const;
    // Asks for frames while the arc turns or a cross-fade runs.
    void follow();

    Style m_shownStyle;
    QColor m_shownTint;
    Mark m_mark = Mark::none;
    QImage m_before;
    AnimatedValue m_eased{1};
};

} // namespace kestrov
