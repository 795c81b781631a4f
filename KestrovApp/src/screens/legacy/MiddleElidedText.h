#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace kestrov {

// One line of plain text that, when it does not fit, loses its middle to an ellipsis, so both its
// start and its end stay readable (a command's program and its last arguments).
class MiddleElidedText : public QWidget {
    Q_OBJECT

public:
    MiddleElidedText(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    // What is drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
};

} // namespace kestrov
