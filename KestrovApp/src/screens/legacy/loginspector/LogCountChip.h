#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace kestrov {

// A count of a log's digest as a tile: its label above the figure in `color`, on a tint of that colour, as wide as
// it is offered and with its texts at the leading edge.
class InsightChip : public QWidget {
    Q_OBJECT

public:
    InsightChip(const QString& label, int value, const QColor& color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QColor m_color;
};

} // namespace kestrov
