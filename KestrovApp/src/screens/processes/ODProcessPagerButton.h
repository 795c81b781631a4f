#pragma once

#include "design/controls/ODControl.h"

namespace kestrov {

// One of the pager's two buttons: a symbol in a small rounded tile, teal-tinted, dimmed to half while disabled.
class ODProcessPagerButton : public ODControl {
    Q_OBJECT

public:
    explicit ODProcessPagerButton(const QString& symbol, QWidget* parent = nullptr);

    const QString& symbol() const { return m_symbol; }
    QSize sizeHint() const override { return QSize(30, 24); }
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void changeEvent(QEvent* event) override;

private:
    QString m_symbol;
};

} // namespace kestrov
