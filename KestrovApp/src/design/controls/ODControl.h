#pragma once

#include <QAbstractButton>

#include <optional>

namespace kestrov {

// The base of the painted controls: a button that takes the focus by Tab only and shows its focus ring only when
// it got there from the keyboard, so a window's first control is not ringed when the window opens.
class ODControl : public QAbstractButton {
    Q_OBJECT

public:
    explicit ODControl(QWidget* parent = nullptr);

    bool showsFocusRing() const { return hasFocus() && m_keyboardFocus; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    // Where the shape is drawn, and the rounded outline for it: a capsule while the label is one line; taller, the
    // corners keep the one-line radius so the lines stay clear of them.
    QRectF shapeBox() const;
    QPainterPath shape() const;

protected:
    // How a labelled control sets its text(), in font(): `padding` on each side of it; `fillsHeight` when its shape
    // takes all the height a layout gives (segments of one row), else the shape is as tall as its lines need, centred.
    struct Label {
        QSizeF padding;
        bool fillsHeight = false;
    };
    // Makes text() the control's label, wrapped in the width the control is given: it is one line at its natural
    // size, narrows down to its longest word and then asks a layout for the height its lines need.
    void setLabel(Label label);
    // The width the lines are laid out in, inside the padding.
    QRectF textBox() const;
    bool hitButton(const QPoint& pos) const override;

    // Makes the control checkable with a state that only its owner sets: a click never flips it (a chip, a
    // segment, a swatch report their selection to assistive technology this way).
    void checkOnlyByOwner();
    void nextCheckState() override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_keyboardFocus = false;
    bool m_ownerChecks = false;
    std::optional<Label> m_label;
};

} // namespace kestrov
