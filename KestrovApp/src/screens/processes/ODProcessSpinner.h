#pragma once

#include <QWidget>

namespace kestrov {

// A small indeterminate progress spinner: an arc turning once a second while it is shown.
class ODProcessSpinner : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 12;

    explicit ODProcessSpinner(QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(side, side); }
    bool isTurning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

} // namespace kestrov
