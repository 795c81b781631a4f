#pragma once

#include "design/motion/AnimatedValue.h"
#include "design/paint/ODValueView.h"
#include "design/tokens/ODColor.h"

#include <optional>

namespace kestrov {

// The value ODScreenHeading is drawn from.
struct ODScreenHeadingValue {
    QString title;
    std::optional<QString> subtitle = {};
    std::optional<QString> trailing = {};
    QColor trailingColor = ODColor::textTertiary;
    bool operator==(const ODScreenHeadingValue&) const = default;
};

// The title block at the top of a screen: a bold title, an optional subtitle under it, and an optional trailing
// figure at the right edge on the title's baseline, followed by 18 pixels of room. When space is short the title
// is cut at its end; the trailing text always keeps its full width.
class ODScreenHeading : public ODValueView<ODScreenHeadingValue> {
    Q_OBJECT

public:
    using Value = ODScreenHeadingValue;

    explicit ODScreenHeading(QWidget* parent = nullptr);
    explicit ODScreenHeading(Value value, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Eases the trailing figure of the next value in from how it shows now: its colour turns over `motion` while
    // the old text fades out under the new one. Without motion (or while motion is reduced) it changes at once.
    void easeTrailing(const Motion& motion);
    // How far that easing has come at `now`: 0 (as before) to 1 (the value's own, also when none runs).
    double trailingShare(qint64 now) const { return m_trailingShare.value(now); }

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;

private:
    std::optional<QString> m_fromTrailing;
    QColor m_fromColor;
    AnimatedValue m_trailingShare{1};
};

} // namespace kestrov
