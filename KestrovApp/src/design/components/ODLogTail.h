#pragma once

#include "design/motion/KeyedTransition.h"
#include "design/paint/ODValueView.h"

#include <QColor>
#include <QHash>
#include <QList>

namespace kestrov {

// One line of a log tail as a screen made it.
struct ODLogLine {
    QString id; // unique within one tail
    QString time; // as the caller formatted it
    QString text;
    QColor tint; // the message's colour, for example by level
    bool operator==(const ODLogLine&) const = default;
};

// The value ODLogTail is drawn from.
struct ODLogTailValue {
    QList<ODLogLine> lines;
    qreal height = 120;
    // Lines below the box can be scrolled to with the wheel, rather than being cut off.
    bool scrolls = false;
    bool operator==(const ODLogTailValue&) const = default;
};

// A short run of log lines in a box of fixed height, first line at the top: a dim time stamp, then the message in
// its own colour, cut with an ellipsis at its end. Lines that do not fit are cut off, unless the value asks for the
// scrolling form, where the wheel moves them into the box (new lines keep the place scrolled to).
// The time stamp is never cut: one wider than the row wraps. Given a motion (setMotion), new lines fade in from
// the top, lines that go fade out and lines that stay glide to their new rows, told apart by their ids.
class ODLogTail : public ODValueView<ODLogTailValue> {
    Q_OBJECT

public:
    using Value = ODLogTailValue;

    explicit ODLogTail(QWidget* parent = nullptr);
    explicit ODLogTail(Value value, QWidget* parent = nullptr);

    void setMotion(const Motion& motion) { m_motion = motion; }
    // The rows as drawn at `now`, those leaving included.
    QList<KeyedTransition::Item> rows(qint64 now) const { return m_rows.items(now); }

    QSize sizeHint() const override;

    // The height all the lines take, and how far the scrolling form is scrolled down (0 at the top).
    qreal contentHeight() const { return m_contentHeight; }
    qreal scrollOffset() const { return m_scroll; }
    void scrollTo(qreal offset);

protected:
    void valueChanged() override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;

private:
    // Hands the rows' places at the current width to the transition.
    void place(const Motion& motion);
    qreal rowHeight(const ODLogLine& line, qreal width) const;
    void paintRow(QPainter& painter, const QRectF& row, const ODLogLine& line) const;

    Motion m_motion = Motion::none();
    KeyedTransition m_rows;
    QHash<QString, ODLogLine> m_drawn; // by distinct key, the lines shown and still leaving
    int m_placedWidth = -1;
    qreal m_contentHeight = 0;
    qreal m_scroll = 0;
};

} // namespace kestrov
