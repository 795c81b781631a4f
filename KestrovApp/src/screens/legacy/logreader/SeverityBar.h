#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace kestrov {

// One kind of log line as a bar: its label, a track filled with `color` by the kind's share of the total, and its
// count.
class SeverityBar : public QWidget {
    Q_OBJECT

public:
    SeverityBar(const QString& label, int value, int total, const QColor& color, QWidget* parent = nullptr);

    // value / total, at most 1; 0 while the total is below 1.
    static double fillShare(int value, int total);

    // The track and its filled part, in this widget's coordinates.
    QRectF trackRect() const;
    QRectF fillRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QString m_label;
    const int m_value;
    const int m_total;
    const QColor m_color;
};

} // namespace kestrov
