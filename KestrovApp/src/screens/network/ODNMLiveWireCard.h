#pragma once

#include "design/components/ODLogTail.h"
#include "design/motion/AnimatedValue.h"
#include "screens/network/ODNMCardLayout.h"
#include "screens/network/ODNMSlotCard.h"

#include <QList>

#include <optional>

namespace kestrov {

// The first card under the network map: the screen's ticker, newest line at the top, as many lines as fit. When
// the lines change, the ones still shown slide down from where they were over 0.3 s (a one-shot change, also with
// motion reduced) and the oldest shown leaves at the bottom. Texts are shown as they are.
class ODNMLiveWireCard : public ODNMSlotCard {
    Q_OBJECT

public:
    static constexpr qreal linePitch = 17;

    explicit ODNMLiveWireCard(QWidget* parent = nullptr);

    // The ticker lines, newest first.
    void setLines(QList<ODLogLine> lines);
    const QList<ODLogLine>& lines() const { return m_lines; }
    const ODNMCardLayout::LiveWirePlan& livePlan() const { return m_plan; }

    // How far the lines are drawn above their places now: from the height of the new lines to 0.
    qreal slide() const;
    // Where line `line` is drawn now (card coordinates), the glide included.
    qreal lineTop(int line) const;
    // The glides started so far.
    int slidesStarted() const { return m_slides; }

    // Which line a slot of the plan shows and which part of it; none for a line beyond the given lines.
    struct LinePart {
        int line = 0;
        QString part; // "time", "dot" or "text"
        bool operator==(const LinePart&) const = default;
    };
    static std::optional<LinePart> lineSlot(const ODNMSlot& slot, qsizetype lineCount);
    // A line's text as it fits `width`: cut at its end.
    static QString shownText(const QString& text, qreal width);

    QSize sizeHint() const override { return {320, 120}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    QList<ODNMSlot> plan(QSizeF size) const override;
    void drawSlot(QPainter& painter, const ODNMSlot& slot) const override;
    void drawSlots(QPainter& painter) const override;

private:
    QList<ODLogLine> m_lines;
    mutable ODNMCardLayout::LiveWirePlan m_plan;
    AnimatedValue m_slide;
    int m_slides = 0;
};

} // namespace kestrov
