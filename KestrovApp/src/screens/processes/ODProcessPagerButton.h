#pragma once

#include <QAbstractButton>

namespace kestrov {

// One of the pager's two buttons: a symbol in a small rounded tile, teal-tinted, dimmed to half while disabled.
class ODProcessPagerButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit ODProcessPagerButton(const QString& symbol, QWidget* parent = nullptr);

    const QString& symbol() const { return m_symbol; }
    QSize sizeHint() const override { return QSize(30, 24); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_symbol;
};

} // namespace kestrov
