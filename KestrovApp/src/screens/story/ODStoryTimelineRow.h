#pragma once

#include "design/paint/ODValueView.h"
#include "screens/story/LabStoryFigures.h"

namespace kestrov {

// The value ODStoryTimelineRow is drawn from.
struct ODStoryTimelineRowValue {
    ODStoryTimelineEntry item;
    bool isLast = false;
    bool operator==(const ODStoryTimelineRowValue&) const = default;
};

// One row of the lab story's timeline: a dot in the row's colour over a faint halo (the halo overhangs and takes no
// room), a connector down to the next row's dot unless it is the last, and beside them the time, the title on one
// line and the detail on at most two.
class ODStoryTimelineRow : public ODValueView<ODStoryTimelineRowValue> {
    Q_OBJECT

public:
    using Value = ODStoryTimelineRowValue;

    static constexpr qreal dotSide = 8;
    static constexpr qreal haloSide = 16;
    // How far the halo reaches past the dot on every side: the room a list of rows leaves around them.
    static constexpr int haloRoom = int((haloSide - dotSide) / 2);
    static constexpr qreal haloOpacity = 0.35;
    static constexpr qreal columnSpacing = 12;
    static constexpr qreal connectorMinimum = 24;
    static constexpr qreal spaceBelow = 12;
    static constexpr int detailLines = 2;

    explicit ODStoryTimelineRow(Value value = {}, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The detail as drawn in a text column `width` wide: at most two lines, the second cut when more is left.
    QStringList detailLinesFor(qreal width) const;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
