#pragma once

#include "design/paint/ODValueView.h"
#include "screens/terminal/ODTerminalRailFigures.h"

namespace kestrov {

struct ODTerminalCategoryHeaderValue {
    ODTerminalCategoryLook look;
    QString countText;

    bool operator==(const ODTerminalCategoryHeaderValue&) const = default;
};

// The 28-pixel header of one recipe category: its symbol, its title in upper case and the number of its recipes,
// on the rail's fill with a hairline along its bottom.
class ODTerminalCategoryHeader : public ODValueView<ODTerminalCategoryHeaderValue> {
    Q_OBJECT

public:
    using Value = ODTerminalCategoryHeaderValue;
    static constexpr int headerHeight = 28;

    explicit ODTerminalCategoryHeader(QWidget* parent = nullptr);

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
