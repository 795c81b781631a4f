#pragma once

#include <QWidget>

namespace kestrov {

// A horizontal rule between rows: 1 pixel of the hairline colour at 40 %, as wide as offered.
class ODDivider : public QWidget {
    Q_OBJECT

public:
    explicit ODDivider(QWidget* parent = nullptr);

    static QColor color();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kestrov
