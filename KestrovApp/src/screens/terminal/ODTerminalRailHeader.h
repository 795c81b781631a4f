#pragma once

#include "design/paint/ODValueView.h"

#include <QColor>

namespace kestrov {

struct ODTerminalRailHeaderValue {
    QString note;
    QColor noteColor;

    bool operator==(const ODTerminalRailHeaderValue&) const = default;
};

// The rail's 34-pixel title row: "RECIPES" and, at the right, what a click does in the session's state.
class ODTerminalRailHeader : public ODValueView<ODTerminalRailHeaderValue> {
    Q_OBJECT

public:
    using Value = ODTerminalRailHeaderValue;
    static constexpr int headerHeight = 34;

    explicit ODTerminalRailHeader(QWidget* parent = nullptr);

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
