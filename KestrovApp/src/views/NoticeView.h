#pragma once

#include <QWidget>

class QLabel;

namespace kestrov {

// The older notice card: an orange symbol beside a title and a selectable message, on a faint orange rounded panel.
class NoticeView : public QWidget {
    Q_OBJECT

public:
    NoticeView(const QString& title, const QString& message, const QString& symbol, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* messageLabel() const { return m_message; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title;
    QLabel* m_message;
};

} // namespace kestrov
