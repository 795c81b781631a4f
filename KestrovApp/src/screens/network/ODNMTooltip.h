#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace kestrov {

// The card beside the hovered node: the host on the first line, its details under it, outlined in the node's
// colour. Plain text; it takes the size of its texts and lets the pointer through.
class ODNMTooltip : public QWidget {
    Q_OBJECT

public:
    explicit ODNMTooltip(QWidget* parent = nullptr);

    void setContent(const QString& title, const QString& sub, const QColor& color);
    const QString& title() const { return m_title; }
    const QString& sub() const { return m_sub; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QString m_sub;
    QColor m_color;
};

} // namespace kestrov
