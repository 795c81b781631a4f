#pragma once

#include <QWidget>

namespace kestrov {

// A thin track in its tint with a segment sweeping along it while it is shown: work under way whose end is not
// known. While the transitions clock is held (reduced motion) the segment stands still in the middle.
class ODLoadingBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 3;
    static constexpr qint64 sweepMs = 1200;

    explicit ODLoadingBar(const QColor& tint, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // Where the segment starts, as a share of the track (-0.3 to 1), `elapsedMs` after the bar appeared.
    static qreal segmentStart(qint64 elapsedMs);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_tint;
    qint64 m_shownAt = 0;
};

} // namespace kestrov
