#pragma once

#include <QAbstractButton>

namespace kestrov {

// The base of the painted controls: a button that takes the focus by Tab only and shows its focus ring only when
// it got there from the keyboard, so a window's first control is not ringed when the window opens.
class ODControl : public QAbstractButton {
    Q_OBJECT

public:
    explicit ODControl(QWidget* parent = nullptr);

    bool showsFocusRing() const { return hasFocus() && m_keyboardFocus; }

protected:
    // Makes the control checkable with a state that only its owner sets: a click never flips it (a chip, a
    // segment, a swatch report their selection to assistive technology this way).
    void checkOnlyByOwner();
    void nextCheckState() override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_keyboardFocus = false;
    bool m_ownerChecks = false;
};

} // namespace kestrov
