#pragma once

#include <QAbstractButton>

namespace kestrov {

// The inspector's "✕ clear": teal mono text in a thin teal capsule.
class ODNMClearButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit ODNMClearButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kestrov
