#pragma once

#include "design/controls/ODButton.h"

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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Where the mark sits, left of the centred label.
    QRectF markBox() const;
    void followProgress();

    Style m_shownStyle;
    QColor m_shownTint;
    Mark m_mark = Mark::none;
};

} // namespace kestrov
